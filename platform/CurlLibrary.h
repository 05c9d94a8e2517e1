#pragma once
// libcurl, opened when the first transfer is made rather than linked: most users never
// publish, and the library brings TLS, Kerberos and LDAP libraries along that would stay
// resident for the whole run. Only the declarations of curl.h are used here.

#include <curl/curl.h>

#include <QString>
#include <memory>
#include <optional>

class FtpSession;

struct CurlApi {
    CURLcode (*globalInit)(long flags) = nullptr;
    curl_version_info_data *(*versionInfo)(CURLversion stamp) = nullptr;
    CURL *(*easyInit)() = nullptr;
    void (*easyCleanup)(CURL *handle) = nullptr;
    CURLcode (*easySetopt)(CURL *handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *handle) = nullptr;
    const char *(*easyStrerror)(CURLcode code) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *list, const char *text) = nullptr;
    void (*slistFreeAll)(curl_slist *list) = nullptr;
};

// Opens the library file and resolves every function the sessions call; on failure nothing
// stays open and error says which file or function is missing.
std::optional<CurlApi> OpenCurlLibrary(const char *file, QString &error);

// The system's libcurl, opened and initialised once for the whole process and kept open;
// nullptr with error set when it cannot be.
const CurlApi *CurlLibrary(QString &error);

// An FTP session over the given functions instead of the system's library; tests hand in
// functions that record what a session asks of libcurl.
std::unique_ptr<FtpSession> CreateCurlFtpSession(const CurlApi &api, const QString &caFile = QString());
