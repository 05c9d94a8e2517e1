// The handlers of the eSpeak page.

#include "settings/SpeechPage.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QStandardPaths>

#include "foundation/DateTime.h"
#include "foundation/Format.h"
#include "foundation/SpeechTexts.h"
#include "foundation/Texts.h"
#include "foundation/Var_und_Const.h"
#include "settings/Optionen.h"

QString EspeakVariant(int value)
{
    static const char *const variants[] = {"+f4", "+f3", "+f2", "+f1", "",         "+m1",   "+m2",
                                           "+m3", "+m4", "+m5", "+m6", "+whisper", "+croak"};
    return value >= -4 && value <= 8 ? QString::fromLatin1(variants[value + 4]) : QString();
}

QString EspeakModify(int variant, int volume, int speed)
{
    return EspeakVariant(variant) + Format(QStringLiteral(" -a %d -s %d "), {volume, speed});
}

void TfrmOptionen::eSpeakModify()
{
    m_store.setText(QStringLiteral("edtEspeakModify"),
                    EspeakModify(m_store.intValue(QStringLiteral("edtVoice")),
                                 m_store.intValue(QStringLiteral("edtEspeakVolume")),
                                 m_store.intValue(QStringLiteral("edtWorteProMinute"))));
}

void TfrmOptionen::fnmEspeakChange()
{
    // An empty path means the espeak-ng of the system, as the speech queue runs it.
    const QString path = m_store.pathValue(QStringLiteral("fnmEspeak"));
    EspeakAvailable = path.isEmpty() ? !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
                                     : QFileInfo(path).isFile();
    for (const auto &[speech, sibling] : SpeechChoices) {
        const QString name = QLatin1String(speech);
        if (!EspeakAvailable && m_store.boolValue(name))
            m_store.setBool(QLatin1String(sibling), true);
        if (auto *b = findChild<QAbstractButton *>(name))
            b->setEnabled(EspeakAvailable);
    }
}

void TfrmOptionen::setupSpeechPage()
{
    const struct {
        const char *name;
        std::function<void()> run;
    } buttons[] = {
        {"btnEspeakDatum",
         [this] {
             if (OnSpeak)
                 OnSpeak({}, Format(text(1206), {DateToSpeechText(now())}));
         }},
        {"btnEspeakUhrzeit",
         [this] {
             if (OnSpeak)
                 OnSpeak({}, text(1207) + TimeToSpeechText(now()));
         }},
        {"btnEspeakVersion",
         [this] {
             if (OnSpeak)
                 OnSpeak({QStringLiteral("--punct")}, Format(text(1216), {ProgramVersion}));
         }},
    };
    for (const auto &b : buttons)
        if (auto *w = findChild<QAbstractButton *>(QLatin1String(b.name)))
            connect(w, &QAbstractButton::clicked, this, b.run);
}
