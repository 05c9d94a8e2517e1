// The settings store against the whole catalogue: every stored key round-trips through
// a saved settings file, missing keys keep the design values, unreadable values keep
// them too without stopping the rest, and the load steps that follow a restore.

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/IniFile.h"
#include "settings/Catalogue.h"
#include "settings/SettingsStore.h"

using Catalogue::Group;
using Catalogue::Kind;
using Catalogue::Setting;

namespace
{

// 2024-03-15
const TDateTime Now = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15)) + 0.5;

QString nameOf(const Setting &s)
{
    return QString::fromLatin1(s.name);
}

// The save and restore loops run over these three groups, so a setting stored under any other
// group would never reach the file and would fail the round trip.
const Group StoredGroups[] = {Group::Options, Group::Crypt, Group::Undo};

// Gives every stored setting a value other than its design value.
void changeEverything(SettingsStore &store)
{
    // Names of the radio boxes that already had a button switched on, built from page, sub-page
    // and box name, so that equal box names on different pages stay apart.
    QSet<QString> boxesDone;
    for (const Setting &s : Catalogue::settings()) {
        if (!s.isStored())
            continue;
        const QString n = nameOf(s);
        // The new value is derived from the design value, not from the current one, because
        // switching on a radio button earlier in the loop also changes the current values of its
        // neighbours.
        const QVariant d = store.designValue(n);
        switch (s.kind) {
        case Kind::Check:
        case Kind::UndoFlag:
            store.setBool(n, !d.toBool());
            break;
        case Kind::Radio: {
            // Check the first button of the box that is off by design.
            const QString box =
                QStringLiteral("%1/%2/%3").arg(s.page).arg(s.subPage).arg(QLatin1String(s.box));
            // With A on by design and B and C off, A is skipped, B is switched on and C is
            // skipped. Switching on C as well would put B out again. A and B end up changed, while
            // C keeps its design value.
            if (!d.toBool() && !boxesDone.contains(box)) {
                boxesDone.insert(box);
                store.setBool(n, true);
            }
            break;
        }
        case Kind::Spin: {
            const double lo = store.minimum(n), hi = store.maximum(n);
            // Takes the upper limit, or the lower one where the design value already is the upper.
            // Both lie inside the range, so the store has no reason to adjust them.
            store.setFloat(n, d.toDouble() == hi ? lo : hi);
            break;
        }
        case Kind::Date:
            // A quarter of a day is exact in binary, so the stored text can be compared without
            // rounding, and the fraction shows that the time of day is kept too.
            store.setFloat(n, d.toDouble() + 3.25);
            break;
        case Kind::Combo:
        case Kind::RadioGroup:
            // Steps to the next item and wraps at the end: with 3 items, 2 becomes 0. The item
            // count must not be zero here, which the catalogue test below checks.
            store.setInt(n, (d.toInt() + 1) % s.itemCount);
            break;
        case Kind::HotKey:
            store.setInt(n, 0x6000 + 'Q');
            break;
        case Kind::Color:
            store.setInt(n, int(0x80000002u)); // a system colour: negative
            break;
        default:
            // Umlaut, euro sign, equals sign, quotes and semicolon are characters an INI file
            // could mangle. The setting's name at the end makes each text unique, so a value that
            // lands under the wrong key is noticed. There is no blank at either end because
            // loading trims those.
            store.setText(n, QStringLiteral("Wert ä€ = \"x\" ; %1").arg(n));
            break;
        }
    }
}

QString iniPath(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("tymclock.ini"));
}

} // namespace

// Uniqueness and page numbers are checked for the whole catalogue, while key, item count and group
// totals concern just the stored settings.
TEST(SettingsCatalogue, HasEveryStoredPropertyOnceWithAReadableDesignValue)
{
    QSet<QString> keys;
    int options = 0, crypt = 0, undo = 0;
    for (const Setting &s : Catalogue::settings()) {
        // These are assertions that end the test, because the page number is used as an index into
        // pages() two lines further down.
        ASSERT_GE(s.page, 0);
        ASSERT_LT(s.page, int(Catalogue::pages().size()));
        ASSERT_LT(s.subPage, Catalogue::pages()[s.page].subPageCount()) << s.name;
        EXPECT_FALSE(keys.contains(QString::fromLatin1(s.name))) << s.name;
        keys.insert(QString::fromLatin1(s.name));
        if (!s.isStored())
            continue;
        // The comparison adds 1 or 0, so each stored setting raises the counter of its own group.
        options += s.group == Group::Options;
        crypt += s.group == Group::Crypt;
        undo += s.group == Group::Undo;
        if (s.kind == Kind::Combo || s.kind == Kind::RadioGroup) {
            EXPECT_GT(s.itemCount, 0) << s.name;
        }
        EXPECT_FALSE(Catalogue::Setting(s).key().isEmpty());
    }
    // The totals are exact on purpose: a stored setting that is added, dropped or moved to another
    // group has to be entered here as well.
    EXPECT_EQ(options, 315); // with the synthesizer's download address (edtEspeakDownload)
    EXPECT_EQ(crypt, 53);
    EXPECT_EQ(undo, 2);
    EXPECT_EQ(Catalogue::pages().size(), 39u);
}

// One store is changed and saved, a second one starts from the design values and reads the file. A
// key that is not written or not read therefore shows up as a difference between the two.
TEST(SettingsStore, EveryKeyRoundTripsThroughASavedSettingsFile)
{
    QTemporaryDir dir;
    SettingsStore written(Now);
    changeEverything(written);
    {
        // The inner block ends the writing object before the file is opened again, so the second
        // store reads what UpdateFile put on disk and not what was held in memory.
        TMemIniFile ini(iniPath(dir));
        for (Group g : StoredGroups)
            written.save(ini, g);
        ASSERT_TRUE(ini.UpdateFile()) << ini.errorString().toStdString();
    }
    SettingsStore read(Now);
    TMemIniFile ini(iniPath(dir));
    // restore returns the settings whose stored text it could not read. An empty list means that
    // every form written by save is also understood on loading.
    for (Group g : StoredGroups)
        EXPECT_TRUE(read.restore(ini, g).isEmpty());
    int changed = 0;
    for (const Setting &s : Catalogue::settings()) {
        if (!s.isStored())
            continue;
        const QString n = nameOf(s);
        // The text comparison covers the form used in the file, the next one the typed value
        // behind it.
        EXPECT_EQ(read.storedText(n), written.storedText(n)) << s.name;
        EXPECT_EQ(read.value(n), written.value(n)) << s.name;
        changed += written.value(n) != written.designValue(n);
    }
    // Every setting but the radio buttons that went off with their box took a new value.
    EXPECT_GT(changed, 300);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Undo"), QStringLiteral("cbxUndoDaten_Enabled"), QString()),
              QStringLiteral("True"));
    // The colour 0x80000002 is kept as a signed 32-bit number: 2147483650 - 4294967296 =
    // -2147483646.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Optionen"), QStringLiteral("panStatus1_Color"), QString()),
              QStringLiteral("-2147483646"));
}

TEST(SettingsStore, AFileWithoutTheKeysGivesTheCatalogueDefaults)
{
    QTemporaryDir dir;
    TMemIniFile ini(iniPath(dir));
    // The key is that of a stored setting, but it stands in a foreign section. The check of
    // cbxUhrNachOben below fails if restore looks outside its own section.
    ini.WriteString(QStringLiteral("Hauptfenster"), QStringLiteral("cbxUhrNachOben_Checked"),
                    QStringLiteral("True"));
    SettingsStore store(Now);
    // Changing everything first gives resetToDesign something to undo; on a new store a reset
    // without effect would go unnoticed.
    changeEverything(store);
    store.resetToDesign();
    for (Group g : StoredGroups)
        EXPECT_TRUE(store.restore(ini, g).isEmpty());
    for (const Setting &s : Catalogue::settings()) {
        if (s.isStored()) {
            EXPECT_EQ(store.value(nameOf(s)), store.designValue(nameOf(s))) << s.name;
        }
    }
    // Some design values of the catalogue, as the dialog shows them with an empty file.
    EXPECT_FALSE(store.boolValue(QStringLiteral("cbxUhrNachOben")));
    EXPECT_EQ(store.textValue(QStringLiteral("edtMontag")), QStringLiteral(" 7:30"));
    EXPECT_EQ(store.intValue(QStringLiteral("cbbLonDir")), 1);
    EXPECT_EQ(store.intValue(QStringLiteral("HotKey1")), 0xC000 + 'W');
    EXPECT_EQ(store.intValue(QStringLiteral("panFeiertag")), 0x24A0EE);
    EXPECT_EQ(store.floatValue(QStringLiteral("edtErfassungsbeginn")), 2023.0);
    EXPECT_EQ(store.minimum(QStringLiteral("edtErfassungsbeginn")), 1994.0);
    // The expected year is that of the fixed Now handed to the constructor, so the result does not
    // depend on the day the test runs.
    EXPECT_EQ(store.floatValue(QStringLiteral("edtSunriseYear")), 2024.0);
    EXPECT_EQ(store.textValue(QStringLiteral("edtSunriseGrenze")), QStringLiteral("\""));
    EXPECT_EQ(store.textValue(QStringLiteral("cbeTCBackupDrive")), QStringLiteral("Y"));
    EXPECT_TRUE(store.boolValue(QStringLiteral("rbtnQorbBeenden")));
}

TEST(SettingsStore, UnreadableValuesKeepTheirDefaultAndTheRestLoads)
{
    struct Case {
        const char *name;
        const char *stored;
    };
    // The entries cover different kinds of setting, each with text that its kind cannot take.
    // 1e999 looks like a number but lies beyond the range of a double.
    const Case garbled[] = {
        {"cbxUhrNachOben", "yes please"}, {"edtTransparenz", "50%"},   {"cbbAnzeige", "two"},
        {"panFeiertag", "clRed"},         {"dtpBackup", "15.03.2024"}, {"grpInnen", ""},
        {"HotKey3", "Ctrl+Alt+S"},        {"rbnVeraCrypt", "maybe"},   {"edtMountTime", "1e999"},
        {"cbxUndoDaten", "enabled"},
    };
    TMemIniFile ini;
    for (const Case &c : garbled) {
        // A misspelt name in the table gives a null pointer, and the assertion stops the test
        // before it is used.
        const Setting *s = Catalogue::find(QString::fromLatin1(c.name));
        ASSERT_NE(s, nullptr) << c.name;
        // Section and key come from the catalogue, so each bad text lands exactly where restore
        // looks for that setting, whichever group it belongs to.
        ini.WriteString(SettingsStore::sectionOf(s->group), s->key(), QString::fromLatin1(c.stored));
    }
    // Good values around them, one with a decimal comma, one with its key in another case.
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("CBXHIDE_checked"), QStringLiteral("True"));
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtOffset_Value"), QStringLiteral("7,0"));
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtVoice_Value"), QStringLiteral("-2"));
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtName_Text"),
                    QStringLiteral("  Erika Muster  "));
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("edtKopien_Value"), QStringLiteral("250"));

    SettingsStore store(Now);
    QStringList bad;
    for (Group g : StoredGroups)
        bad += store.restore(ini, g);
    // The count must match exactly: each garbled entry is reported and none of the good ones. The
    // 250 for edtKopien is readable, so it is not reported but limited to 99.
    EXPECT_EQ(bad.size(), int(std::size(garbled)));
    for (const Case &c : garbled) {
        const QString n = QString::fromLatin1(c.name);
        EXPECT_EQ(store.value(n), store.designValue(n)) << c.name;
    }
    EXPECT_TRUE(store.boolValue(QStringLiteral("cbxHide")));
    EXPECT_EQ(store.floatValue(QStringLiteral("edtOffset")), 7.0);
    EXPECT_EQ(store.floatValue(QStringLiteral("edtVoice")), -2.0);
    EXPECT_EQ(store.textValue(QStringLiteral("edtName")), QStringLiteral("Erika Muster"));
    EXPECT_EQ(store.floatValue(QStringLiteral("edtKopien")), 99.0); // kept inside its range
}

// Numbers are written with a decimal point and without a fraction if they are whole. Reading is
// more tolerant: it also takes a decimal comma and colours written as unsigned numbers.
TEST(SettingsStore, StoredFormsOfNumbers)
{
    SettingsStore store(Now);
    store.setFloat(QStringLiteral("edtOffset"), 2.5);
    EXPECT_EQ(store.storedText(QStringLiteral("edtOffset")), QStringLiteral("2.5"));
    store.setFloat(QStringLiteral("edtErfassungsbeginn"), 2005);
    EXPECT_EQ(store.storedText(QStringLiteral("edtErfassungsbeginn")), QStringLiteral("2005"));
    // 4294967295 is 2^32 - 1, the unsigned spelling of the 32-bit pattern that reads as -1 when
    // signed.
    EXPECT_TRUE(store.setStoredText(QStringLiteral("panSonntag"), QStringLiteral("4294967295")));
    EXPECT_EQ(store.intValue(QStringLiteral("panSonntag")), -1);
    EXPECT_TRUE(store.setStoredText(QStringLiteral("dtpBackup"), QStringLiteral("45366,5")));
    EXPECT_EQ(store.storedText(QStringLiteral("dtpBackup")), QStringLiteral("45366.5"));
}

TEST(SettingsStore, RadioButtonsOfOneBoxExcludeEachOther)
{
    SettingsStore store(Now);
    QStringList changes;
    // The signal carries just the name of the setting. The list has to contain the button that was
    // switched off indirectly, since controls that follow the store learn of it in no other way
    // here.
    QObject::connect(&store, &SettingsStore::valueChanged, [&](const QString &n) { changes << n; });
    store.setBool(QStringLiteral("rbtnSoundEspeak"), true);
    EXPECT_FALSE(store.boolValue(QStringLiteral("rbtnSoundOn")));
    EXPECT_FALSE(store.boolValue(QStringLiteral("rbtnSoundOff")));
    EXPECT_TRUE(store.boolValue(QStringLiteral("rbtnSoundEspeak")));
    EXPECT_TRUE(changes.contains(QStringLiteral("rbtnSoundOn")));
    // Another box is left alone.
    EXPECT_TRUE(store.boolValue(QStringLiteral("rbtnNeueErinnerungOn")));

    // A file that switches the VeraCrypt button off after it was on gives TrueCrypt back.
    store.setBool(QStringLiteral("rbnVeraCrypt"), true);
    EXPECT_FALSE(store.boolValue(QStringLiteral("rbnTrueCrypt")));
    TMemIniFile ini;
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("rbnVeraCrypt_Checked"),
                    QStringLiteral("False"));
    // The file has no key for rbnTrueCrypt, so its True cannot have been read. It has to result
    // from restore and the load step together, which is why the check comes after both.
    store.restore(ini, Group::Crypt);
    store.afterOptionsRestore();
    EXPECT_TRUE(store.boolValue(QStringLiteral("rbnTrueCrypt")));
}

// The calls follow a fixed order: restore the Crypt group, hand over the drive rules, restore the
// options, then run the final step. The expected values hold after the last of these.
TEST(SettingsStore, LoadStepsQuotePathsPadPlanTimesAndFollowTheProgramDrive)
{
    TMemIniFile ini;
    auto put = [&](const char *key, const char *value) {
        ini.WriteString(QStringLiteral("Optionen"), QString::fromLatin1(key), QString::fromUtf8(value));
    };
    put("fnmProgrammStart_Text", "/media/stick/My Sounds/start.wav");
    put("fnmFeierabend_Text", "\"/media/stick/sounds/end.wav\"");
    put("fnmAnkuendigungProg_Text", "/media/stick/tools/notify");
    put("dirBackup_Text", "/media/stick/Backup");
    put("fnmAnkuendigungDesk_Text", "/home/u/Bilder/mein bild.bmp");
    put("edtMontag_Text", "7:30");
    put("edtDienstag_Text", "10:15");

    SettingsStore store(Now);
    store.restore(ini, Group::Crypt);
    SettingsStore::UsbPaths usb;
    // The switches apply to kinds of path. With sound on and backupDir off, the two sound files
    // move to STICK2 while dirBackup stays on /media/stick, although all of them start on the same
    // drive.
    usb.usbMode = true;
    usb.sound = true;
    usb.backupDir = false;
    store.afterCryptRestore(usb, [](const QString &p) {
        // QString::replace changes the string it is called on, so the mapping works on a copy. A
        // path without /media/stick/ comes back as it was.
        return QString(p).replace(QStringLiteral("/media/stick/"), QStringLiteral("/media/STICK2/"));
    });
    store.restore(ini, Group::Options);
    store.afterOptionsRestore();

    // The path is moved to the new drive and put in quotes because of the blank in "My Sounds".
    // pathValue gives the same path without the quotes.
    EXPECT_EQ(store.textValue(QStringLiteral("fnmProgrammStart")),
              QStringLiteral("\"/media/STICK2/My Sounds/start.wav\""));
    EXPECT_EQ(store.pathValue(QStringLiteral("fnmProgrammStart")),
              QStringLiteral("/media/STICK2/My Sounds/start.wav"));
    // Quoted without a blank stays as stored, apart from the drive.
    EXPECT_EQ(store.textValue(QStringLiteral("fnmFeierabend")),
              QStringLiteral("/media/STICK2/sounds/end.wav"));
    EXPECT_EQ(store.textValue(QStringLiteral("fnmAnkuendigungProg")),
              QStringLiteral("/media/stick/tools/notify"));
    EXPECT_EQ(store.textValue(QStringLiteral("dirBackup")), QStringLiteral("/media/stick/Backup"));
    EXPECT_EQ(store.textValue(QStringLiteral("fnmAnkuendigungDesk")),
              QStringLiteral("\"/home/u/Bilder/mein bild.bmp\""));
    // A time is filled up to five characters with a leading blank: "7:30" has four and gets one,
    // "10:15" already has five.
    EXPECT_EQ(store.textValue(QStringLiteral("edtMontag")), QStringLiteral(" 7:30"));
    EXPECT_EQ(store.textValue(QStringLiteral("edtDienstag")), QStringLiteral("10:15"));
}

TEST(SettingsStore, EmptyFoldersGetTheirDefaults)
{
    SettingsStore store(Now);
    store.setText(QStringLiteral("dirUpdate"), QStringLiteral("/data/upd"));
    // The backup folder is placed beside the user folder, the others inside it. dirUpdate was
    // filled before the call and must keep its value.
    store.applyDefaultFolders(QStringLiteral("/home/u/QORB/"), false, QString());
    EXPECT_EQ(store.textValue(QStringLiteral("dirBackup")), QStringLiteral("/home/u/Backup"));
    EXPECT_EQ(store.textValue(QStringLiteral("dirUpdate")), QStringLiteral("/data/upd"));
    EXPECT_EQ(store.textValue(QStringLiteral("dirAkku")), QStringLiteral("/home/u/QORB/Akku"));
    EXPECT_EQ(store.textValue(QStringLiteral("dirPublish1")), QStringLiteral("/home/u/QORB/Abwesenheit"));

    SettingsStore portable(Now);
    // In the portable case the backup goes below the given root, into Other/Backup. The Akku
    // folder still lies in the user folder and is quoted because of the blank in "My User".
    portable.applyDefaultFolders(QStringLiteral("/stick/Data/My User/"), true, QStringLiteral("/stick/"));
    EXPECT_EQ(portable.textValue(QStringLiteral("dirBackup")), QStringLiteral("/stick/Other/Backup"));
    EXPECT_EQ(portable.textValue(QStringLiteral("dirAkku")), QStringLiteral("\"/stick/Data/My User/Akku\""));
}
