/*
 * Fills a table of libcurl function pointers at run time and keeps one initialised table for the
 * process. OpenCurlLibrary only opens and resolves; CurlLibrary adds the global initialisation
 * that libcurl needs before any transfer.
 */
#include "platform/CurlLibrary.h"

#include "platform/LateLibrary.h"

std::optional<CurlApi> OpenCurlLibrary(const char *file, QString &error)
{
    TLateLibrary library;
    if (!library.open(file, error))
        return std::nullopt;
    CurlApi api;
    library.resolve("curl_global_init", api.globalInit);
    library.resolve("curl_version_info", api.versionInfo);
    library.resolve("curl_easy_init", api.easyInit);
    library.resolve("curl_easy_cleanup", api.easyCleanup);
    library.resolve("curl_easy_setopt", api.easySetopt);
    library.resolve("curl_easy_perform", api.easyPerform);
    library.resolve("curl_easy_strerror", api.easyStrerror);
    library.resolve("curl_slist_append", api.slistAppend);
    library.resolve("curl_slist_free_all", api.slistFreeAll);
    // The single resolve calls go unchecked; this one verdict covers all nine, so a table with
    // gaps is not returned.
    if (!library.complete(error))
        return std::nullopt;
    return api;
}

const CurlApi *CurlLibrary(QString &error)
{
    return LoadedOnce<CurlApi>(error, [](QString &failure) {
        std::optional<CurlApi> api = OpenCurlLibrary("libcurl.so.4", failure);
        // api is tested first: when opening failed there is no globalInit to call, and failure
        // keeps that earlier text.
        if (api && api->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = QStringLiteral("libcurl could not be initialised");
            api.reset();
        }
        return api;
    });
}
