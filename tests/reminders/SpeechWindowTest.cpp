// The speech window: the language list from the synthesizer's voices, reading and saving
// through the speech queue with texts in files of their own, and files the editor refuses.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../common/QtPrinters.h"
#include "../common/TestFiles.h"
#include "../common/WaitFor.h"
#include "FakeSynth.h"
#include "foundation/ProgramState.h"
#include "foundation/Texts.h"
#include "reminders/EspeakVoices.h"
#include "reminders/Espeaker.h"
#include "reminders/SpeechQueue.h"

namespace
{

QString recordedVoices()
{
    return QString::fromUtf8(readFile(QStringLiteral(TYM_FIXTURES_DIR "/speech/espeak-ng-voices.txt")));
}

QStringList languageEntries()
{
    QStringList entries;
    for (int id = 900; id <= 965; ++id)
        entries << text(id);
    return entries;
}

QStringList codesOf(const QStringList &entries)
{
    QStringList codes;
    for (const QString &e : entries)
        codes << e.section(u' ', 0, 0);
    return codes;
}

TEST(EspeakVoices, TheListKeepsWhatTheSynthesizerSpeaks)
{
    LanguageOffset = LanguageGerman;
    const EspeakVoiceList voices = ParseEspeakVoices(recordedVoices());
    EXPECT_TRUE(voices.codes.contains("de"));
    EXPECT_TRUE(voices.codes.contains("en-gb-x-rp"));
    EXPECT_FALSE(voices.codes.contains("language"));
    EXPECT_TRUE(voices.others.contains("zh")); // "(zh-cmn 5)(zh 5)"
    const QStringList kept = codesOf(OfferedLanguageEntries(languageEntries(), voices));
    // Listed as such, a regional form listed ("en-gb" for "en", "fr-fr" for "fr"), or
    // named among another voice's languages ("(zh 5)").
    for (const char *code : {"de", "en", "en-us", "fr", "es", "zh", "af", "pt-pt"})
        EXPECT_TRUE(kept.contains(code)) << code;
    // Codes of older synthesizers that espeak-ng no longer knows go.
    for (const char *code : {"en-uk", "en-sc", "en-uk-rp", "en-wi", "jbo-x"})
        EXPECT_FALSE(kept.contains(code)) << code;

    // A header and only German and English voices: exactly those, regional English only
    // when listed.
    const EspeakVoiceList small = ParseEspeakVoices(
        " Pty Language       Age/Gender VoiceName          File                 Other Languages\n"
        " 5  de              --/M      German             gmw/de               \n"
        " 2  en-us           --/M      English_(America)  gmw/en-US            (en 3)\n");
    EXPECT_EQ(codesOf(OfferedLanguageEntries(languageEntries(), small)), QStringList({"de", "en", "en-us"}));

    // No synthesizer, a failed run or output without the header: all 66 entries.
    for (const EspeakVoiceList &none :
         {ReadEspeakVoices(QString()), ReadEspeakVoices("/no/such/espeak-ng"), ParseEspeakVoices("error\n")})
        EXPECT_EQ(OfferedLanguageEntries(languageEntries(), none).size(), 66);
}

class SpeechWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LanguageOffset = LanguageGerman;
        PresentationMode = false;
        Terminating = false;
        UserDir = dir.path() + u'/';
        UserIniFile = dir.filePath("tymclock.ini");
        program = dir.filePath("espeak-ng");
        writeFile(program, "#!/bin/sh\n");
        queue.setProgramOverride(program);
        queue.setVoices({"de", "en"});
        SpeechWindow::ShowMessageHook = [this](const QString &t) { messages << t; };
    }
    void TearDown() override
    {
        SpeechWindow::ShowMessageHook = nullptr;
        SpeechWindow::AskWaveFileHook = nullptr;
        UserDir.clear();
        UserIniFile.clear();
    }
    QStringList tempFiles() const { return QDir(dir.path()).entryList({"eSpeak-*.tmp"}, QDir::Files); }
    QTemporaryDir dir;
    QString program;
    FakeSynth synth;
    SpeechQueue queue{&synth, nullptr, dir.path() + u'/'};
    QStringList messages;
};

TEST_F(SpeechWindowTest, TheSelectionIsReadNextAndEachTextKeepsItsOwnFileUntilItHasRun)
{
    QPointer<SpeechWindow> w = new SpeechWindow(&queue, QString());
    w->show();
    w->memoDatei->setPlainText("Erster Satz. Zweiter Satz.");
    // Texts wait in the queue while something is spoken.
    queue.SpeakText({}, "eins", false, "de", 0);
    queue.SpeakText({}, "zwei", false, "de", 0);
    queue.tick(0);
    ASSERT_TRUE(synth.running);
    QTextCursor c = w->memoDatei->textCursor();
    c.setPosition(13);
    c.setPosition(26, QTextCursor::KeepAnchor);
    w->memoDatei->setTextCursor(c);
    w->btnVorlesenClick(false);
    // The running one is stopped, the selection goes first.
    EXPECT_GE(synth.stops, 1);
    ASSERT_EQ(queue.entries().size(), 2);
    EXPECT_EQ(queue.entries().first().kind, SpeechEntry::TextFile);
    // A second read does not overwrite the first one's file.
    w->btnVorlesenClick(true);
    EXPECT_EQ(tempFiles().size(), 2);
    // Closing the window keeps the queued texts.
    w->close();
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    for (int i = 0; i < 4; ++i) {
        synth.running = false;
        queue.tick(0);
    }
    // The later read went to the front too; the queued text follows.
    EXPECT_EQ(synth.started,
              QStringList({"<text>", "Erster Satz. Zweiter Satz.", "Zweiter Satz.", "<text>"}));
    // Once run, each file is gone.
    synth.running = false;
    queue.tick(0);
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SpeechWindowTest, AWindowClosedWhileItsEntryWaitsStillGetsItSaved)
{
    QPointer<SpeechWindow> w = new SpeechWindow(&queue, QString());
    w->show();
    w->rbtnZwischenablage->setChecked(true);
    w->memoZwischenablage->setPlainText(QString::fromUtf8("Grüße aus der Zwischenablage"));
    w->rbtnSpeichern->setChecked(true);
    EXPECT_EQ(w->btnAllesVorlesen->text(), text(5312));
    const QString wave = dir.filePath("gespeichert");
    SpeechWindow::AskWaveFileHook = [&](QWidget *) { return wave; };
    queue.SpeakText({}, "läuft", false, "de", 0);
    queue.tick(0);
    w->btnVorlesenClick(true);
    w->close();
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    synth.running = false;
    queue.tick(0);
    ASSERT_EQ(synth.runs.size(), 2);
    EXPECT_EQ(synth.runs[1].args.mid(0, 2), QStringList({"-w", wave + ".wav"}));
    EXPECT_EQ(synth.started[1], QString::fromUtf8("Grüße aus der Zwischenablage"));
    // A cancelled save dialog queues nothing.
    w = new SpeechWindow(&queue, QString());
    w->show();
    SpeechWindow::AskWaveFileHook = [](QWidget *) { return QString(); };
    w->rbtnSpeichern->setChecked(true);
    w->memoDatei->setPlainText("x");
    w->btnVorlesenClick(true);
    EXPECT_TRUE(queue.entries().isEmpty());
    w->close();
}

TEST_F(SpeechWindowTest, FilesTooLargeOrNotTextAreRefusedWithAMessage)
{
    QPointer<SpeechWindow> w = new SpeechWindow(&queue, QString());
    w->show();
    const QString text1252 = dir.filePath("alt.txt");
    writeFile(text1252, QByteArray("Gr\xfc\xdf"
                                   "e\r\n"));
    ASSERT_TRUE(w->LoadFile(text1252));
    EXPECT_EQ(w->memoDatei->toPlainText(), QString::fromUtf8("Grüße\n"));
    EXPECT_EQ(w->lblDatei->text(), text1252);
    // An edit marks the file; loading it again drops the edits and the mark.
    w->memoDatei->appendPlainText("mehr");
    EXPECT_EQ(w->lblDatei->text(), "* " + text1252);
    ASSERT_TRUE(w->LoadFile(text1252));
    EXPECT_EQ(w->lblDatei->text(), text1252);

    const QString binary = dir.filePath("bild.png");
    writeFile(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString large = dir.filePath("gross.txt");
    writeFile(large, QByteArray(SpeechWindow::MaxFileBytes + 1, 'a'));
    // A FIFO with no writer and a device that never ends are refused without reading.
    const QString fifo = dir.filePath("fifo.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(w->LoadFile(binary));
    EXPECT_FALSE(w->LoadFile(large));
    EXPECT_FALSE(w->LoadFile(fifo));
    EXPECT_FALSE(w->LoadFile("/dev/zero"));
    EXPECT_FALSE(w->LoadFile(dir.filePath("missing.txt")));
    ASSERT_EQ(messages.size(), 5);
    EXPECT_TRUE(messages[0].contains("keine Textdatei"));
    EXPECT_TRUE(messages[1].contains("zu groß"));
    EXPECT_TRUE(messages[2].contains("keine Textdatei"));
    EXPECT_TRUE(messages[3].contains("keine Textdatei"));
    EXPECT_TRUE(messages[4].contains("kann nicht gelesen werden"));
    // The shown text stays.
    EXPECT_EQ(w->lblDatei->text(), text1252);
    w->close();
}

TEST_F(SpeechWindowTest, ItsSettingsComeBackWithTheNextWindow)
{
    const QString file = dir.filePath("notiz.txt");
    writeFile(file, "Notiz");
    QPointer<SpeechWindow> w = new SpeechWindow(&queue, QString());
    w->show();
    ASSERT_TRUE(w->LoadFile(file));
    w->memoDatei->appendPlainText("geändert");
    w->rbtnSpeichern->setChecked(true);
    w->cbxZeilenumbruch->setChecked(false);
    w->cbbSprache->setCurrentIndex(11); // "en Englisch"
    w->close();
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    w = new SpeechWindow(&queue, QString());
    w->show();
    EXPECT_TRUE(w->rbtnSpeichern->isChecked());
    EXPECT_EQ(w->btnAllesVorlesen->text(), text(5312));
    EXPECT_FALSE(w->cbxZeilenumbruch->isChecked());
    EXPECT_EQ(w->ChosenVoice(), "en");
    // The file is shown again, without the edits and their mark.
    EXPECT_EQ(w->lblDatei->text(), file);
    EXPECT_EQ(w->memoDatei->toPlainText(), "Notiz");
    w->close();
    // A file that is gone is forgotten.
    ASSERT_TRUE(waitFor([&] { return w.isNull(); }));
    QFile::remove(file);
    w = new SpeechWindow(&queue, QString());
    EXPECT_TRUE(w->lblDatei->text().isEmpty());
    w->close();
}

TEST(SpeechWindowEspeak, SavingRendersARealWaveFile)
{
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    if (espeak.isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed";
    QTemporaryDir dir;
    LanguageOffset = LanguageGerman;
    PresentationMode = false;
    Terminating = false;
    UserDir = dir.path() + u'/';
    UserIniFile = dir.filePath("tymclock.ini");
    EspeakProcess synth;
    SpeechQueue queue(&synth, nullptr, UserDir);
    queue.setProgramOverride(espeak);
    QPointer<SpeechWindow> w = new SpeechWindow(&queue, espeak);
    w->show();
    // The installed voices: German and English stay offered.
    QStringList codes;
    for (int i = 0; i < w->cbbSprache->count(); ++i)
        codes << w->cbbSprache->itemText(i).section(' ', 0, 0);
    EXPECT_TRUE(codes.contains("de"));
    EXPECT_TRUE(codes.contains("en"));
    EXPECT_TRUE(codes.contains("fr"));
    w->cbbSprache->setCurrentIndex(int(codes.indexOf("de")));
    const QString wave = dir.filePath("satz.wav");
    SpeechWindow::AskWaveFileHook = [&](QWidget *) { return wave; };
    w->rbtnSpeichern->setChecked(true);
    w->memoDatei->setPlainText(QString::fromUtf8("Guten Morgen, schöne Grüße."));
    w->btnVorlesenClick(true);
    w->close();
    ASSERT_TRUE(waitFor(
        [&] {
            queue.tick(FromQDateTime(QDateTime::currentDateTime()));
            return QFileInfo(wave).size() > 44 && !synth.isRunning() && queue.entries().isEmpty();
        },
        30000));
    ASSERT_TRUE(synth.waitForFinished(30000));
    const QByteArray bytes = readFile(wave);
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
    // The RIFF length is the file's length less its first eight bytes; a second of speech
    // at least.
    const quint32 riff =
        quint8(bytes[4]) | quint8(bytes[5]) << 8 | quint8(bytes[6]) << 16 | quint32(quint8(bytes[7])) << 24;
    EXPECT_EQ(qint64(riff), bytes.size() - 8);
    EXPECT_GT(bytes.size(), 22050);
    queue.tick(0);
    EXPECT_TRUE(QDir(dir.path()).entryList({"eSpeak-*.tmp"}, QDir::Files).isEmpty());
    SpeechWindow::AskWaveFileHook = nullptr;
    UserDir.clear();
    UserIniFile.clear();
}

} // namespace
