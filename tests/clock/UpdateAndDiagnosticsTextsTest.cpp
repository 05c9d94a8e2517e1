// The update window and the diagnostics window, opened as the program opens them, follow
// the clock's language switch in each of their states: no text of the other language is
// left, neither a fixed one nor one filled in with values (status lines, the diagnostics'
// lines), and the server's notes come in the new language.

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <functional>

#include "UpdateServerClock.h"
#include "exchange/DebugInfo.h"
#include "foundation/MyMd5.h"
#include "foundation/Texts.h"
#include "foundation/WindowTextCheck.h"
#include "tests/common/WaitUntil.h"

namespace
{

const QByteArray LargePackage = QByteArray("!<arch>\ndebian-binary   ").repeated(500); // 12.000 bytes

QByteArray notes(const char *text)
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\b ") + text + "\\b0\\par}";
}

// The texts of the table that take values, as patterns of the whole shown line, by language.
QList<QRegularExpression> patternsOf(int offset)
{
    static const QRegularExpression specifier(
        QStringLiteral("%(?:\\d+:)?-?(?:\\d+|\\*)?(?:\\.(?:\\d+|\\*))?[dDuUxXfFnNeEgGsS]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z\u00c0-\u00ff]{3}"));
    QList<QRegularExpression> out;
    for (int id = 1; id < LanguageEnglish; ++id) {
        const QString t = Texts().at(id + offset);
        if (!t.contains(specifier))
            continue;
        QString literal, pattern;
        qsizetype at = 0;
        for (const QRegularExpressionMatch &m : specifier.globalMatch(t)) {
            const QString part = t.mid(at, m.capturedStart() - at);
            literal += part;
            pattern +=
                QRegularExpression::escape(QString(part).replace(QLatin1String("%%"), QLatin1String("%"))) +
                QStringLiteral(".*");
            at = m.capturedEnd();
        }
        literal += t.mid(at);
        pattern += QRegularExpression::escape(t.mid(at));
        // Values alone, numbers and signs say nothing of a language.
        if (literal.contains(word))
            out << QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::DotMatchesEverythingOption);
    }
    return out;
}

bool matchesAny(const QList<QRegularExpression> &patterns, const QString &shown)
{
    for (const QRegularExpression &p : patterns)
        if (p.match(shown).hasMatch())
            return true;
    return false;
}

// What the window shows of the language not in use: the table's fixed texts, and lines
// filled in from a text of that language that the language in use cannot have given.
QStringList otherLanguageLeft(const QWidget *w)
{
    QStringList left = windowtexts::OtherLanguageTexts(w);
    const int other = LanguageOffset == LanguageGerman ? LanguageEnglish : LanguageGerman;
    const QList<QRegularExpression> theirs = patternsOf(other), mine = patternsOf(LanguageOffset);
    QStringList shown;
    for (const QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(w))
            continue;
        if (const auto *l = qobject_cast<const QLabel *>(c))
            shown << l->text();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(c))
            shown << b->text();
        else if (const auto *p = qobject_cast<const QPlainTextEdit *>(c))
            shown << p->toPlainText().split(u'\n');
    }
    for (const QString &s : std::as_const(shown))
        if (matchesAny(theirs, s) && !matchesAny(mine, s))
            left << w->objectName() + QStringLiteral(": '") + s + u'\'';
    return left;
}

class UpdateAndDiagnosticsTexts : public UpdateServerClock
{
protected:
    void SetUp() override
    {
        UpdateServerClock::SetUp();
        if (HasFatalFailure())
            return;
        server.set(QStringLiteral("/info_de.rtf"), {200, notes("Neu in 2.5.0.3")});
        server.set(QStringLiteral("/info_en.rtf"), {200, notes("New in 2.5.0.3")});
        // The watchdog's seconds stand still but where a case moves them.
        UpdateWindow::WatchdogClock = [this] { return watchdogMs; };
        // The windows are made in German (the clock starts in the language of the system).
        switchTo(LanguageGerman);
    }
    void TearDown() override
    {
        delete debugInfoWindow.data();
        LanguageOffset = LanguageGerman;
        UpdateServerClock::TearDown();
    }
    static void switchTo(int offset)
    {
        LanguageOffset = offset;
        clockWindow->SwitchLanguage();
    }
    // Switches to English and back; after each switch nothing of the other language is
    // left, and the texts in German are those of the start.
    static void expectBothWaysClean(QWidget *w)
    {
        const auto german = windowtexts::ShownTexts(w);
        for (const int offset : {LanguageEnglish, LanguageGerman}) {
            switchTo(offset);
            ASSERT_TRUE(w);
            EXPECT_EQ(otherLanguageLeft(w), QStringList()) << (offset ? "in English" : "in German");
            EXPECT_EQ(windowtexts::MnemonicClashes(w), QStringList())
                << (offset ? "in English" : "in German");
            if (offset == LanguageEnglish)
                EXPECT_NE(windowtexts::ShownTexts(w), german);
        }
        EXPECT_EQ(windowtexts::ShownTexts(w), german);
    }
    static QString notesShown(const UpdateWindow *w) { return w->edtRichEdit->toPlainText().trimmed(); }
    void offerNewer(const QString &md5)
    {
        server.set(QStringLiteral("/version.txt"),
                   {200, versionFile(QStringLiteral("2.5.0.3"), md5,
                                     "Download de\t2.5.0.3\r\nhttps://example.org/seite\r\n"
                                     "Download en\t2.5.0.3\r\nhttps://example.org/page\r\n")});
    }

    qint64 watchdogMs = 0;
};

TEST_F(UpdateAndDiagnosticsTexts, UpdateWindowInEachStateShowsOnlyTheNewLanguage)
{
    struct Case {
        const char *name;
        std::function<void()> serve;
        std::function<bool(UpdateWindow *)> reach; // brings the window to the state; false: not reached
    };
    LocalHttpServer::Answer silent;
    silent.silent = true;
    const Case cases[] = {
        {"checking", [&] { server.set(QStringLiteral("/version.txt"), silent); },
         [this](UpdateWindow *w) {
             watchdogMs = 3000;
             return waitUntil([w] { return w->StatusIs(3013) && w->aniUpdate->isVisible(); }, 5000);
         }},
        {"no answer", [&] { server.set(QStringLiteral("/version.txt"), silent); },
         [this](UpdateWindow *w) {
             watchdogMs = 61000;
             return waitUntil([w] { return w->panWiederholen->isVisible(); }, 5000);
         }},
        {"offered with notes", [&] { offerNewer(MD5OfBytes(LargePackage)); },
         [](UpdateWindow *w) {
             return waitUntil([w] { return w->panInfo->isVisible() && w->StatusIs(3007); }, 15000);
         }},
        {"downloading",
         [&] {
             offerNewer(MD5OfBytes(LargePackage));
             LocalHttpServer::Answer part(200, LargePackage.left(1000));
             part.announced = LargePackage.size();
             part.hold = true;
             server.set(packagePath(QStringLiteral("2.5.0.3")), part);
         },
         [](UpdateWindow *w) {
             if (!waitUntil([w] { return w->btnDownload->isEnabled() && w->panInfo->isVisible(); }, 15000))
                 return false;
             w->btnDownload->click();
             return waitUntil([w] { return w->BytesReceived == 1000; }, 15000);
         }},
        {"asking before the package is handed on", [&] { offerNewer(MD5OfBytes(LargePackage)); },
         [](UpdateWindow *w) {
             if (!waitUntil([w] { return w->btnDownload->isEnabled() && w->panInfo->isVisible(); }, 15000))
                 return false;
             w->btnDownload->click();
             if (!waitUntil([w] { return w->btnInstallieren->isEnabled(); }, 15000))
                 return false;
             w->btnInstallieren->click();
             return w->InstallQuestion() != nullptr;
         }},
        {"failed twice", [&] { offerNewer(MD5OfBytes("something else")); },
         [](UpdateWindow *w) {
             for (const auto failed :
                  {&UpdateWindow::FirstAttemptFailed, &UpdateWindow::SecondAttemptFailed}) {
                 if (!waitUntil([w] { return w->btnDownload->isEnabled(); }, 15000))
                     return false;
                 w->btnDownload->click();
                 if (!waitUntil([w, failed] { return w->*failed; }, 15000))
                     return false;
             }
             return w->btnDownload->isEnabled() && w->lblFehlerInfo->isVisible();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.set(packagePath(QStringLiteral("2.5.0.3")), {200, LargePackage});
        watchdogMs = 0;
        c.serve();
        const QPointer<UpdateWindow> w = ShowUpdateWindow();
        ASSERT_TRUE(c.reach(w));
        expectBothWaysClean(w);
        delete w.data();
    }
}

// The notes are the server's, in the language of the window: a switch fetches them anew,
// during a download once the package is there.
TEST_F(UpdateAndDiagnosticsTexts, UpdateNotesFollowTheLanguage)
{
    offerNewer(MD5OfBytes(LargePackage));
    LocalHttpServer::Answer late(200, LargePackage);
    late.delayMs = 1500;
    server.set(packagePath(QStringLiteral("2.5.0.3")), late);
    const QPointer<UpdateWindow> w = ShowUpdateWindow();
    ASSERT_TRUE(waitUntil([&] { return w->panInfo->isVisible(); }, 15000));
    EXPECT_EQ(notesShown(w), QStringLiteral("Neu in 2.5.0.3"));
    switchTo(LanguageEnglish);
    EXPECT_TRUE(waitUntil([&] { return notesShown(w) == QLatin1String("New in 2.5.0.3"); }, 15000))
        << notesShown(w).toStdString();

    w->btnDownload->click();
    ASSERT_TRUE(w->Downloading);
    switchTo(LanguageGerman);
    ASSERT_TRUE(waitUntil([&] { return w->btnInstallieren->isEnabled(); }, 15000));
    EXPECT_EQ(server.requests.count(QStringLiteral("GET ") + packagePath(QStringLiteral("2.5.0.3"))), 1)
        << "the download was not cut short for the notes";
    EXPECT_TRUE(waitUntil([&] { return notesShown(w) == QLatin1String("Neu in 2.5.0.3"); }, 15000))
        << notesShown(w).toStdString();
}

TEST_F(UpdateAndDiagnosticsTexts, DiagnosticsWindowShowsOnlyTheNewLanguage)
{
    const QPointer<DebugInfoWindow> w = ShowDebugInfoWindow(0);
    ASSERT_TRUE(w);
    const QString german = w->memInfo->toPlainText();
    expectBothWaysClean(w);
    switchTo(LanguageEnglish);
    // Every line is rewritten, but for those whose label both languages share.
    const QStringList before = german.split(u'\n'), after = w->memInfo->toPlainText().split(u'\n');
    ASSERT_EQ(after.size(), before.size());
    int same = 0;
    for (qsizetype i = 0; i < after.size(); ++i)
        same += after[i].section(u'\t', 0, 0) == before[i].section(u'\t', 0, 0);
    EXPECT_EQ(same, 2) << "Version and MD5";
}

} // namespace
