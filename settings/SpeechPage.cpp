// The handlers of the eSpeak page.

#include "settings/SpeechPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QUrl>

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SpeechTexts.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"
#include "settings/LinkClick.h"
#include "settings/OptionsWindow.h"

// The table covers -4 to 8, shifted by 4 to an index: -4 gives "+f4", 1 gives "+m1" and 8 gives
// "+croak". A value outside the range gives an empty string instead of reading past the table.
QString EspeakVariant(int value)
{
    static const char *const variants[] = {"+f4", "+f3", "+f2", "+f1", "",         "+m1",   "+m2",
                                           "+m3", "+m4", "+m5", "+m6", "+whisper", "+croak"};
    return value >= -4 && value <= 8 ? QString::fromLatin1(variants[value + 4]) : QString();
}

// The variant comes first so that it can follow a voice name directly: -4, 100 and 175 give "+f4
// -a 100 -s 175 ".
QString EspeakModify(int variant, int volume, int speed)
{
    return EspeakVariant(variant) + Format(QStringLiteral(" -a %d -s %d "), {volume, speed});
}

// Rebuilds the whole text from the three settings, so whatever stood in edtEspeakModify before is
// replaced.
void OptionsWindow::eSpeakModify()
{
    m_store.setText(QStringLiteral("edtEspeakModify"),
                    EspeakModify(m_store.intValue(QStringLiteral("edtVoice")),
                                 m_store.intValue(QStringLiteral("edtEspeakVolume")),
                                 m_store.intValue(QStringLiteral("edtWorteProMinute"))));
}

void OptionsWindow::fnmEspeakChange()
{
    // An empty path means the espeak-ng of the system, as the speech queue runs it.
    const QString path = m_store.pathValue(QStringLiteral("fnmEspeak"));
    EspeakAvailable = path.isEmpty() ? !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
                                     : QFileInfo(path).isFile();
    for (const auto &[speech, sibling] : SpeechChoices) {
        const QString name = QLatin1String(speech);
        // Moves a chosen speech option to its sibling, so that no disabled button stays selected.
        // When speech becomes usable again, the buttons are enabled but the former choice is not
        // restored.
        if (!EspeakAvailable && m_store.boolValue(name))
            m_store.setBool(QLatin1String(sibling), true);
        if (auto *b = findChild<QAbstractButton *>(name))
            b->setEnabled(EspeakAvailable);
    }
}

void OptionsWindow::SpeakTest(SpeechTest which)
{
    if (!OnSpeak)
        return;
    switch (which) {
    case SpeechTest::Date:
        OnSpeak({}, Format(text(1206), {DateToSpeechText(now())}));
        break;
    case SpeechTest::Time:
        OnSpeak({}, text(1207) + TimeToSpeechText(now()));
        break;
    case SpeechTest::Version:
        // With --punct the program also speaks punctuation, so the dots in a version number are
        // heard.
        OnSpeak({QStringLiteral("--punct")}, Format(text(1216), {ProgramVersion}));
        break;
    }
}

void OptionsWindow::setupSpeechPage()
{
    const struct {
        const char *name;
        SpeechTest test;
    } buttons[] = {
        {"btnEspeakDatum", SpeechTest::Date},
        {"btnEspeakUhrzeit", SpeechTest::Time},
        {"btnEspeakVersion", SpeechTest::Version},
    };
    // The handler copies the test value because the table is local and gone when a button is
    // clicked.
    for (const auto &b : buttons)
        if (auto *w = findChild<QAbstractButton *>(QLatin1String(b.name)))
            connect(w, &QAbstractButton::clicked, this, [this, test = b.test] { SpeakTest(test); });
    if (auto *w = findChild<QAbstractButton *>(QStringLiteral("btnSarchEspeak")))
        connect(w, &QAbstractButton::clicked, this, [this] { btnSarchEspeakClick(); });
    if (auto *l = findChild<QLabel *>(QStringLiteral("lblEspeakDownload")))
        new LinkClick(l, [this] { lblEspeakDownloadClick(); });
}

void OptionsWindow::btnSarchEspeakClick()
{
    if (Terminating)
        return;
    QString found = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    // The older name is only a second choice. It has to be stored as a path, because an empty
    // setting makes fnmEspeakChange look for espeak-ng alone.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(QStringLiteral("espeak"));
    if (found.isEmpty()) {
        // The setting keeps its old value when neither program is found.
        ShowMessage(MessageKind::Information, text(8150));
        return;
    }
    m_store.setText(QStringLiteral("fnmEspeak"), SettingsStore::quoteIfBlank(found));
}

void OptionsWindow::lblEspeakDownloadClick()
{
    // Only a web page: the address is a setting, and the opener would start whatever
    // program a local file or another scheme is associated with.
    const QUrl url(m_store.textValue(QStringLiteral("edtEspeakDownload")).trimmed(), QUrl::StrictMode);
    // The tests run from left to right, so the opener is reached only with a valid web address
    // that names a host. An address typed without a scheme fails here and beeps, as does an opener
    // that reports failure.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty() || !platform::desktopOpener().open(url.toString(), QString()))
        QApplication::beep();
}
