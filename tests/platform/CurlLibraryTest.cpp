/*
 * Checks that libcurl is opened at run time through a table of functions rather than linked in,
 * and that an unusable library is refused with a message naming the file and the cause. The first
 * test rests on a value taken during static initialisation, so the order of the tests does not
 * matter to it.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/CurlLibrary.h"

namespace
{

// Taken when the test program is loaded, before any test can open the library.
const bool CurlMappedAtLoad = [] {
    // RTLD_NOLOAD yields a handle only if the library is already mapped, so asking does not load
    // it. That handle counts as a reference and is closed again.
    void *handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}();

TEST(CurlLibrary, IsNotPartOfTheProgramUntilATransferOpensIt)
{
    EXPECT_FALSE(CurlMappedAtLoad) << "something links libcurl again: its TLS libraries stay resident";
    QString error;
    const CurlApi *api = CurlLibrary(error);
    ASSERT_NE(api, nullptr) << error.toStdString();
    EXPECT_EQ(CurlLibrary(error), api) << "opened once for the process";
    EXPECT_GE(api->versionInfo(CURLVERSION_NOW)->version_num, 0x070000u);
    CURL *handle = api->easyInit();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(api->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "ftp"), CURLE_OK);
    EXPECT_STRNE(api->easyStrerror(CURLE_COULDNT_CONNECT), "");
    api->easyCleanup(handle);
}

TEST(CurlLibrary, AFileThatCannotServeSaysWhy)
{
    const struct {
        const char *file;
        const char *said;
    } cases[] = {
        {"libtym-absent-curl.so.4", "libtym-absent-curl.so.4 could not be loaded"},
        // A library that loads but is not libcurl.
        {"libc.so.6", "libc.so.6 has no function curl_global_init"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(OpenCurlLibrary(c.file, error).has_value()) << c.file;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.said))) << error.toStdString();
    }
}

} // namespace
