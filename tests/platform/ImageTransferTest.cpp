#include <QByteArray>
#include <gtest/gtest.h>

#include "platform/Session.h"

namespace
{

// The variable as the process had it before the test, put back after each case.
class ImageTransfer : public ::testing::Test
{
protected:
    void SetUp() override { before = qgetenv(name); }
    void TearDown() override { before.isNull() ? qunsetenv(name) : qputenv(name, before); }

    static constexpr const char *name = "QT_XCB_NO_MITSHM";
    QByteArray before;
};

// Unset, the clock turns the shared-memory images off; whatever the user set stays,
// including an empty value (Qt looks only at whether the variable is there).
TEST_F(ImageTransfer, IsTurnedOffUnlessTheUserChoseAlready)
{
    struct Case {
        const char *given; // nullptr: not set
        QByteArray expected;
    };
    for (const Case &c : {Case{nullptr, "1"}, Case{"0", "0"}, Case{"", ""}, Case{"yes", "yes"}}) {
        SCOPED_TRACE(c.given ? c.given : "(not set)");
        c.given ? qputenv(name, c.given) : qunsetenv(name);
        platform::sendImagesOverTheXConnection();
        EXPECT_TRUE(qEnvironmentVariableIsSet(name));
        EXPECT_EQ(qgetenv(name), c.expected);
    }
}

} // namespace
