// Typing into a text field of another process through the X11 session.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "tools/ThreadSendKeys.h"
#include "tools/X11KeyOutput.h"

namespace
{

QString readUtf8(const QString &path)
{
    QFile f(path);
    // A file that does not exist yet reads as an empty string, the same as a field that was
    // emptied.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every test gets its own target process and its own directory, so no text or ready file carries
// over from one test to the next.
class Typing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        out = dir.filePath(QStringLiteral("typed.txt"));
        target.start(QStringLiteral(KEY_TARGET), {out});
        ASSERT_TRUE(target.waitForStarted());
        QDeadlineTimer deadline(60000);
        // The target writes the ready file only once its field has the focus; keys sent earlier
        // could land in another window.
        while (!QFile::exists(out + QStringLiteral(".ready")) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(out + QStringLiteral(".ready"))) << "the target window got no focus";
    }
    void TearDown() override
    {
        target.kill();
        target.waitForFinished();
    }

    // Types the texts with one playback and waits until the field shows expected.
    QString typeAndRead(const QStringList &texts, const QString &expected)
    {
        TThreadSendKeys thread(SessionKeyboard());
        for (const QString &t : texts)
            thread.AddText(t);
        thread.FinishWhenEmpty();
        // One deadline covers both the playback and the wait for the file, 60 seconds together.
        QDeadlineTimer deadline(60000);
        while (thread.IsRunning() && !deadline.hasExpired())
            QThread::msleep(10);
        EXPECT_TRUE(thread.OutputOpened());
        // The field fills in another process, so the end of the playback does not mean the text
        // has arrived. On a timeout the text found so far is returned, and the caller's comparison
        // shows the difference.
        while (readUtf8(out) != expected && !deadline.hasExpired())
            QThread::msleep(20);
        return readUtf8(out);
    }

    QTemporaryDir dir;
    QString out;
    QProcess target;
};

TEST_F(Typing, TextsArriveAsWrittenWithKeyNamesActing)
{
    struct Case {
        const char *text;
        const char *arrives;
    };
    // In the fourth case the backspace takes the b, giving "ac"; two steps left from the end of
    // "zwei" put the dash between w and e.
    const Case cases[] = {
        // Characters the keyboard map lacks arrive through lent keycodes.
        {"Grüße aus Köln: 5 € für Zoë & Ångström", "Grüße aus Köln: 5 € für Zoë & Ångström"},
        {"Hello, World! @#$%^&*()_+{}|:\"~?", "Hello, World! @#$%^&*()_+{}|:\"~?"},
        {"<FK_SHIFT_DOWN>abc<FK_SHIFT_UP>d", "ABCd"},
        {"ab<FK_BS>c\r\nzwei<FK_LEFT><FK_LEFT>-", "ac\nzw-ei"},
        {"<fk_enter>", "<fk_enter>"},
    };
    for (const Case &c : cases) {
        // Clear the field: select everything, delete.
        const QString clear = QStringLiteral("<FK_CTRL_DOWN>a<FK_CTRL_UP><FK_DEL>");
        const QString expected = QString::fromUtf8(c.arrives);
        EXPECT_EQ(typeAndRead({clear, QString::fromUtf8(c.text)}, expected), expected) << c.text;
    }
}

TEST_F(Typing, TheSameLentKeycodesServeSeveralTextsOfOnePlayback)
{
    const QString expected = QStringLiteral("äöü ÄÖÜ ß\näöü");
    EXPECT_EQ(typeAndRead({QStringLiteral("äöü ÄÖÜ ß"), QStringLiteral("\r\näöü")}, expected), expected);
}

} // namespace
