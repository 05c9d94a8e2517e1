/*
 * Holds the settings dialog as constant tables of pages, group boxes and controls, and answers
 * questions about their rows. Rows refer to each other by position and by name: boxes and controls
 * give the index of their page, and a control names its box. Lookups scan the page table or use a
 * hash over the control rows, and both hand back positions or addresses in the tables rather than
 * copies. A control's kind decides which property holds its value, and name plus property give its
 * key. Two caches, a name index and a string table, are built on first use and never changed
 * afterwards.
 */
#include "settings/Catalogue.h"

#include <QHash>
#include <QList>
#include <functional>

#include "foundation/Texts.h"

namespace Catalogue
{

namespace
{

using K = Kind;
using G = Group;

// clang-format off

// The 39 pages in the order of the category list: sheet, caption, notebook, sub-pages.
const Page kPages[] = {
    {"tabCrypt", 1524, "OvcTrueCrypt", {7100, 7102, 7104}},
    {"tabPfade", 1501, nullptr, {}},
    {"tabUSB", 7200, nullptr, {}},
    {"tabStart", 1502, "OvcStartEnde", {7100, 7106, 7108, 7110}},
    {"tabDatumformat", 1534, nullptr, {}},
    {"tabHibernate", 1527, nullptr, {}},
    {"tabAllgemein", 1503, "OvcAllgemein", {7102, 7112}},
    {"tabAnzeigen", 1504, "OvcAnzeige", {7100, 7114, 7116}},
    {"tabAussehen", 1519, "OvcAussehen", {7118, 7120, 7122, 7124}},
    {"tabArbeitszeiten", 1505, "OvcArbeitszeit", {7126, 7128}},
    {"tabPausen", 1506, nullptr, {}},
    {"tabSound", 1507, nullptr, {}},
    {"tabGong", 1508, "OvcGong", {7130, 7132}},
    {"tabAnkuendigung", 1509, nullptr, {}},
    {"tabFeierabend", 1510, nullptr, {}},
    {"tabVorwarnung", 1511, nullptr, {}},
    {"tabWarnung", 1512, nullptr, {}},
    {"tabObergrenze", 1513, nullptr, {}},
    {"tabWochenstd", 1526, nullptr, {}},
    {"tabZeiterfassung", 1517, "OvcZeiterfassung", {7100, 7134}},
    {"tabAbwesenheiten", 1516, nullptr, {}},
    {"tabPublish", 1523, "OvcPublish", {7100, 7136, 7108}},
    {"tabAktivitaet", 1518, nullptr, {}},
    {"tabErinnerungsmodul", 1525, nullptr, {}},
    {"tabMikropause", 1514, "OvcMikropause", {7100, 7138}},
    {"tabRuhepause", 1515, "OvcRuhepause", {7100, 7138}},
    {"tabBackup", 1520, nullptr, {}},
    {"tabRestore", 1521, nullptr, {}},
    {"tabUpdate", 1522, "OvcUpdate", {7100, 7140}},
    {"tabEspeak", 7201, nullptr, {}},
    {"tabPasswortspeicher", 1535, nullptr, {}},
    {"tabProgrammStarter", 1528, nullptr, {}},
    {"tabMakroStarter", 1529, nullptr, {}},
    {"tabAbfragen", 1530, nullptr, {}},
    {"tabTextbausteine", 1531, nullptr, {}},
    {"tabClipboard", 1532, "OvcClipboard", {7102, 7142}},
    {"tabRecent", 1537, nullptr, {}},
    {"tabAkku", 1536, nullptr, {}},
    {"tabSunrise", 1533, "OvcSunrise", {7114, 7144, 7146}},
};

// Group boxes; rows with the same box on the same page sit inside it, radio buttons are
// exclusive within it.
const Box kBoxes[] = {
    {0, 0, "grpCryptProgramm", 7202},
    {2, -1, "grpUsb", 1828},
    {3, 0, "grpArbeitsbeginn", 7220},
    {3, 3, "grpStartNachfrage", 7236},
    {3, 3, "grpRestartNachfrage", 7239},
    {5, -1, "grpHibernate", 7252},
    {6, 0, "grpAktRemind", 7256},
    {6, 1, "grpUserIdSource", 7260},
    {7, 0, "grpMeldungen", 7268},
    {9, 1, "grpNieArbeitAktion", 7289},
    {10, -1, "grpPausenregel", 7292},
    {10, -1, "panFesteRegelung", 7293},
    {10, -1, "panFlexibleRegelung", 7294},
    {11, -1, "grpSound", 7300},
    {12, 0, "grpGong", 7307},
    {12, 1, "grpGlasen", 7312},
    {13, -1, "grpAnkuendigungSound", 7321},
    {14, -1, "grpFeierabendSound", 7321},
    {15, -1, "grpVorwarnungSound", 7321},
    {16, -1, "grpWarnungSound", 7321},
    {17, -1, "grpMaxArbeitSound", 7321},
    {18, -1, "grpWocheSound", 7321},
    {20, -1, "grpErinnernAn", 7335},
    {21, 0, "grpPublishKinds", 1762},
    {21, 1, "grpPublishDirs", 1771},
    {23, -1, "grpNeueErinnerung", 7341},
    {23, -1, "grpRepeat", 7343},
    {24, 0, "grpMikropauseErkennung", 7352},
    {24, 1, "grpMikropauseSignal", 7355},
    {24, 1, "grpMikropauseHinweis", 7356},
    {25, 0, "grpRuhepauseErkennung", 7352},
    {25, 1, "grpRuhepauseSignal", 7355},
    {25, 1, "grpRuhepauseHinweis", 7356},
    {26, -1, "grpBackupVolume", 1818},
    {27, -1, "grpRestore", 1741},
    {27, -1, "grpUndo", 1746},
    {28, 1, "grpProxy", 1753},
    {29, -1, "grpEspeakAufruf", 7369},
    {37, -1, "grpAkkuEntladen", 7388},
    {37, -1, "grpAkkuLaden", 7391},
    {38, 1, "grpStadt", 1952},
    {38, 1, "grpBreite", 7402},
    {38, 1, "grpLaenge", 7407},
    {38, 2, "grpSunriseCsv", 1960},
    {38, 2, "grpSunriseTrenn", 3732},
    {38, 2, "grpSunriseGrenze", 3735},
};

// Every control of the pages, in page order: page, sub-page, box, name, kind, group,
// design value, caption; then, where needed, minimum, maximum, flags, first item id,
// item count, literal items and the name of the caption label. The comment is the
// German caption.
const Setting kSettings[] = {
    {0, 0, "grpCryptProgramm", "rbnTrueCrypt", K::Radio, G::None, "True", 7203},  // &TrueCrypt
    {0, 0, "grpCryptProgramm", "rbnVeraCrypt", K::Radio, G::Crypt, "False", 7204},  // &VeraCrypt
    {0, 0, nullptr, "fnmCryptProgram", K::FileName, G::Crypt, "", 7205, 0, 0, F::QuoteAfterCrypt | F::UsbCryptProgram},  // &Programmdatei
    {0, 0, nullptr, "btnSearchCrypt", K::Button, G::None, "", 1155, 0, 0, F::SameRow},  // &Suchen
    {0, 0, nullptr, "lblVeraCryptHomepage", K::Label, G::None, "", 1794},  // VeraCrypt Homepage
    {0, 0, nullptr, "cbxWechselmedium", K::Check, G::Crypt, "True", 7206},  // Als We&chselmedium einbinden
    {0, 0, nullptr, "edtMountTime", K::Spin, G::Crypt, "1", 7207, 1, 10},  // Wartezeit beim &Einbinden (Minuten)
    {0, 0, nullptr, "edtDismountTime", K::Spin, G::Crypt, "1", 7208, 0, 10},  // Wartezeit &beim Trennen (Minuten)
    {0, 1, nullptr, "fnmTCDataVolume", K::FileName, G::Crypt, "", 7209, 0, 0, F::QuoteAfterCrypt | F::UsbDataVolume},  // &Volume-Datei
    {0, 1, nullptr, "cbeTCDataDrive", K::DriveEdit, G::Crypt, "X", 7210},  // Lau&fwerk
    {0, 1, nullptr, "edtCCDataPw", K::Edit, G::Crypt, "", 7211, 0, 0, F::ReadOnly | F::Masked},  // Passwort
    {0, 1, nullptr, "btnCCDataPasswort", K::Button, G::None, "", 7647, 0, 0, F::SameRow},  // &Passwort ...
    {0, 1, nullptr, "cbxTCDataUseKeyFiles", K::Check, G::Crypt, "False", 7212},  // &Schlüsseldateien verwenden
    {0, 1, nullptr, "btnCCDataKeyFiles", K::Button, G::None, "", 7648, 0, 0, F::SameRow},  // S&chlüsseldateien ...
    {0, 1, nullptr, "btnVCDataSettings", K::Button, G::None, "", 5339},  // Einstellungen bei&m Einbinden ...
    {0, 1, nullptr, "cbxDataTimestamp", K::Check, G::Crypt, "True", 7213},  // &Zeitstempel der Volume-Datei erhalten
    {0, 1, nullptr, "cbxTCDataMount", K::Check, G::Crypt, "False", 7214},  // Beim Programmstart ein&binden
    {0, 1, nullptr, "cbxCCDataDismount", K::Check, G::Crypt, "False", 7215},  // Beim Pro&grammende trennen
    {0, 1, nullptr, "cbbVCDataHashPRF", K::Combo, G::Crypt, "0", 7216, 0, 0, F::Hidden, 0, 5, "auto;sha512;whirlpool;sha256;ripemd160"},  // PKCS-5 PRF
    {0, 1, nullptr, "cbxVCDataTrueCryptModus", K::Check, G::Crypt, "False", 5340, 0, 0, F::Hidden},  // &TrueCrypt-Modus
    {0, 1, nullptr, "cbxVCDataPIM", K::Check, G::Crypt, "False", 5341, 0, 0, F::Hidden},  // &PIM verwenden
    {0, 1, nullptr, "edtVCDataPIM", K::Edit, G::Crypt, "", 7217, 0, 0, F::Hidden},  // PIM
    {0, 1, nullptr, "cbxVCDataWechselmedium", K::Check, G::Crypt, "False", 5342, 0, 0, F::Hidden},  // Als &Wechselmedium einbinden
    {0, 1, nullptr, "cbxVCDataHeaderSicherung", K::Check, G::Crypt, "False", 5343, 0, 0, F::Hidden},  // Wenn verfügbar, im Volume eingebettete &Header-Sicherung verwenden
    {0, 1, nullptr, "btnCCDataMount", K::Button, G::None, "", 7218},  // &Einbinden
    {0, 1, nullptr, "btnCCDataDismount", K::Button, G::None, "", 7219, 0, 0, F::SameRow},  // &Trennen
    {0, 2, nullptr, "fnmTCBackupVolume", K::FileName, G::Crypt, "", 7209, 0, 0, F::QuoteAfterCrypt | F::UsbBackupVolume},  // &Volume-Datei
    {0, 2, nullptr, "cbeTCBackupDrive", K::DriveEdit, G::Crypt, "Y", 7210},  // Lau&fwerk
    {0, 2, nullptr, "edtCCBackupPw", K::Edit, G::Crypt, "", 7211, 0, 0, F::ReadOnly | F::Masked},  // Passwort
    {0, 2, nullptr, "btnCCBackupPasswort", K::Button, G::None, "", 7647, 0, 0, F::SameRow},  // &Passwort ...
    {0, 2, nullptr, "cbxTCBackupUseKeyFiles", K::Check, G::Crypt, "False", 7212},  // &Schlüsseldateien verwenden
    {0, 2, nullptr, "btnCCBackupKeyFiles", K::Button, G::None, "", 7648, 0, 0, F::SameRow},  // S&chlüsseldateien ...
    {0, 2, nullptr, "btnVCBackupSettings", K::Button, G::None, "", 5339},  // Einstellungen bei&m Einbinden ...
    {0, 2, nullptr, "cbxBackupTimestamp", K::Check, G::Crypt, "True", 7213},  // &Zeitstempel der Volume-Datei erhalten
    {0, 2, nullptr, "cbxTCBackupMount", K::Check, G::Crypt, "False", 7214},  // Beim Programmstart ein&binden
    {0, 2, nullptr, "cbxCCBackupDismount", K::Check, G::Crypt, "False", 7215},  // Beim Pro&grammende trennen
    {0, 2, nullptr, "cbbVCBackupHashPRF", K::Combo, G::Crypt, "0", 7216, 0, 0, F::Hidden, 0, 5, "auto;sha512;whirlpool;sha256;ripemd160"},  // PKCS-5 PRF
    {0, 2, nullptr, "cbxVCBackupTrueCryptModus", K::Check, G::Crypt, "False", 5340, 0, 0, F::Hidden},  // &TrueCrypt-Modus
    {0, 2, nullptr, "cbxVCBackupPIM", K::Check, G::Crypt, "False", 5341, 0, 0, F::Hidden},  // &PIM verwenden
    {0, 2, nullptr, "edtVCBackupPIM", K::Edit, G::Crypt, "", 7217, 0, 0, F::Hidden},  // PIM
    {0, 2, nullptr, "cbxVCBackupWechselmedium", K::Check, G::Crypt, "False", 5342, 0, 0, F::Hidden},  // Als &Wechselmedium einbinden
    {0, 2, nullptr, "cbxVCBackupHeaderSicherung", K::Check, G::Crypt, "False", 5343, 0, 0, F::Hidden},  // Wenn verfügbar, im Volume eingebettete &Header-Sicherung verwenden
    {0, 2, nullptr, "btnCCBackupMount", K::Button, G::None, "", 7218},  // &Einbinden
    {0, 2, nullptr, "btnCCBackupDismount", K::Button, G::None, "", 7219, 0, 0, F::SameRow},  // &Trennen
    {1, -1, nullptr, "dirUserPath", K::Directory, G::None, "", 1588},  // &Benutzerverzeichnis
    {1, -1, nullptr, "btnUserPathVerwenden", K::Button, G::None, "", 1591},  // vorhandene &Daten verwenden
    {1, -1, nullptr, "btnUserPathKopieren", K::Button, G::None, "", 1592, 0, 0, F::SameRow},  // Daten dahi&n kopieren
    {1, -1, nullptr, "btnUserPathReset", K::Button, G::None, "", 1590, 0, 0, F::SameRow},  // Rese&t
    {1, -1, nullptr, "fnmIniPlace", K::FileName, G::None, "", 1593},  // &Einstellungsdatei
    {1, -1, nullptr, "btnIniPlaceVerwenden", K::Button, G::None, "", 1596},  // &vorhandene Datei verwenden
    {1, -1, nullptr, "btnIniPlaceKopieren", K::Button, G::None, "", 1597, 0, 0, F::SameRow},  // Datei dahin &kopieren
    {1, -1, nullptr, "btnIniPlaceReset", K::Button, G::None, "", 1595, 0, 0, F::SameRow},  // Re&set
    {2, -1, nullptr, "cbxUSBstick", K::Check, G::None, "False", 1827},  // KVX Stundenwerk startet vom &USB-Stick
    {2, -1, "grpUsb", "cbxUsbUserDir", K::Check, G::None, "True", 1588, 0, 0, F::Disabled},  // &Benutzerverzeichnis
    {2, -1, "grpUsb", "cbxUsbIni", K::Check, G::None, "True", 1593, 0, 0, F::Disabled},  // &Einstellungsdatei
    {2, -1, "grpUsb", "cbxUsbSoundDir", K::Check, G::None, "True", 1830, 0, 0, F::Disabled},  // &Sound-Dateien
    {2, -1, "grpUsb", "cbxUsbBackupDir", K::Check, G::None, "True", 1829, 0, 0, F::Disabled},  // Ba&ckup-Verzeichnis
    {2, -1, "grpUsb", "cbxUsbUpdateDir", K::Check, G::None, "True", 1831, 0, 0, F::Disabled},  // Update-Ver&zeichnis
    {2, -1, "grpUsb", "cbxUsbEventFiles", K::Check, G::None, "True", 1836, 0, 0, F::Disabled},  // Event-Dateie&n
    {2, -1, "grpUsb", "cbxUsbTrueCrypt", K::Check, G::None, "False", 7203, 0, 0, F::Disabled},  // &TrueCrypt
    {2, -1, "grpUsb", "cbxUsbTrueCryptData", K::Check, G::None, "False", 1833, 0, 0, F::Disabled},  // %s &Daten-Volume
    {2, -1, "grpUsb", "cbxUsbTrueCryptBackup", K::Check, G::None, "False", 1834, 0, 0, F::Disabled},  // %s Backup-&Volume
    {2, -1, "grpUsb", "cbxUsbDataKeyfiles", K::Check, G::None, "False", 1837, 0, 0, F::Disabled},  // Daten-Sch&lüsseldateien
    {2, -1, "grpUsb", "cbxUsbBackupKeyfiles", K::Check, G::None, "False", 1838, 0, 0, F::Disabled},  // Backup-Schl&üsseldateien
    {2, -1, "grpUsb", "cbxUsbEspeak", K::Check, G::None, "False", 1835, 0, 0, F::Disabled},  // eSpea&k
    {3, 0, "grpArbeitsbeginn", "rbtnSystemstart", K::Radio, G::Options, "False", 7221},  // mit dem &Systemstart
    {3, 0, "grpArbeitsbeginn", "edtSysOffset", K::Spin, G::Options, "2", 7222, 0, 15},  // Minuten &vor dem Systemstart
    {3, 0, "grpArbeitsbeginn", "rbtnProgrammstart", K::Radio, G::Options, "True", 7223},  // mit &dem Programmstart
    {3, 0, "grpArbeitsbeginn", "edtOffset", K::Spin, G::Options, "5", 7224, 0, 15},  // Minuten vor dem Pro&grammstart
    {3, 0, nullptr, "cbbAnzeige", K::Combo, G::Options, "0", 7225, 0, 0, 0, 1575, 9},  // Anzeige &beim Start
    {3, 0, nullptr, "edtNachlauf", K::Spin, G::Options, "3", 7226, 0, 15},  // Nachlauf nach dem Programmende (&Minuten)
    {3, 0, nullptr, "cbxClientStart", K::Check, G::Options, "True", 7227},  // &Client mitstarten
    {3, 0, nullptr, "cbxArbeitsende", K::Check, G::Options, "False", 7228},  // Beim Programmende "Arbeit beendet" se&tzen
    {3, 1, nullptr, "cbxNormalDesk", K::Check, G::Options, "False", 7229},  // Eigenes &Hintergrundbild
    {3, 1, nullptr, "fnmNormalDesk", K::FileName, G::Options, "", 7230},  // &Bilddatei
    {3, 1, nullptr, "btnTestNormalDesk", K::Button, G::None, "", 7231},  // &Test
    {3, 2, nullptr, "edtProgAltesPasswort", K::Edit, G::None, "", 7232, 0, 0, F::Masked},  // Al&tes Passwort
    {3, 2, nullptr, "edtProgPasswort", K::Edit, G::None, "", 7233, 0, 0, F::Masked},  // Ne&ues Passwort
    {3, 2, nullptr, "edtProgWiederholung", K::Edit, G::None, "", 7234, 0, 0, F::Masked},  // Wie&derholung
    {3, 2, nullptr, "btnProgPasswortSetzen", K::Button, G::None, "", 7235, 0, 0, F::Disabled},  // Passwort &setzen
    {3, 2, nullptr, "shpProgConfirmed", K::Shape, G::None, "", 0},
    {3, 2, nullptr, "lblProgConfirmed", K::Label, G::None, "", 1780, 0, 0, F::SameRow},  // = Bestätigung ist OK
    {3, 3, "grpStartNachfrage", "rbtnStartAutomatisch", K::Radio, G::Options, "True", 7237},  // automatis&ch
    {3, 3, "grpStartNachfrage", "rbtnStartNachfrage", K::Radio, G::Options, "False", 7238},  // nachfra&gen
    {3, 3, "grpRestartNachfrage", "rbtnRestartAutomatisch", K::Radio, G::Options, "True", 7240},  // a&utomatisch
    {3, 3, "grpRestartNachfrage", "rbtnRestartNachfrage", K::Radio, G::Options, "False", 7241},  // nach&fragen
    {3, 3, nullptr, "cbxRestartStillstand", K::Check, G::Options, "False", 7242},  // Nur nach einem &Stillstand länger als (hh:mm)
    {3, 3, nullptr, "edtRestartStillstand", K::Edit, G::Options, "00:30", 0, 0, 0, F::SameRow},
    {4, -1, nullptr, "cbxEigenesDatumsformat", K::Check, G::Options, "True", 1892},  // Da&tumsformat selber definieren
    {4, -1, nullptr, "grpDatumTrennung", K::RadioGroup, G::Options, "1", 7248, 0, 0, 0, 7243, 5},  // Trennzeichen
    {4, -1, nullptr, "grpDatumReihenfolge", K::RadioGroup, G::Options, "0", 7249, 0, 0, 0, 0, 3, "&DD MM YYYY;&MM DD YYYY;&YYYY MM DD"},  // Reihenfolge
    {4, -1, nullptr, "edtDatumFormat", K::Edit, G::None, "", 7250, 0, 0, F::ReadOnly},  // Format
    {4, -1, nullptr, "edtBeipieldatum", K::Edit, G::None, "", 7251, 0, 0, F::ReadOnly},  // Beispiel
    {4, -1, nullptr, "lblDateFormat", K::Holder, G::None, "", 0, 0, 0, F::Hidden},
    {4, -1, nullptr, "lblDayMonthFormat", K::Holder, G::None, "", 0, 0, 0, F::Hidden},
    {4, -1, nullptr, "lblDayFormat", K::Holder, G::None, "", 0, 0, 0, F::Hidden},
    {5, -1, "grpHibernate", "rbtnKeinHibernate", K::Radio, G::Options, "False", 1914},  // &Nichts
    {5, -1, "grpHibernate", "rbtnAbwesenheit", K::Radio, G::Options, "False", 1915},  // Abwesenheit &einschalten (nur bei Aktivitätenaufzeichnung)
    {5, -1, "grpHibernate", "rbtnQorbBeenden", K::Radio, G::Options, "True", 1917},  // &KVX Stundenwerk (QORB) beenden [empfohlen]
    {5, -1, nullptr, "cbxAbwesenheitAus", K::Check, G::Options, "True", 1916, 0, 0, F::Disabled},  // Nach dem Aufwecken die Abwesenheit a&bschalten
    {5, -1, nullptr, "cbxQorbStarten", K::Check, G::Options, "True", 1918, 0, 0, F::Disabled},  // &Versuche QORB nach dem Aufwecken zu starten
    {5, -1, nullptr, "cbxAutostart", K::Check, G::Options, "True", 1919, 0, 0, F::Disabled},  // Automatisch &starten
    {5, -1, nullptr, "btnShowStarter", K::Button, G::None, "", 1150},  // &Zeige Starter
    {6, 0, nullptr, "edtName", K::Edit, G::Options, "", 7253},  // &Name
    {6, 0, nullptr, "edtPNr", K::Edit, G::Options, "", 7254},  // &Personalnummer
    {6, 0, nullptr, "cbxAktRemind", K::Check, G::Options, "False", 7255},  // An die laufende Aktivität &erinnern alle (h:mm)
    {6, 0, nullptr, "edtAktRemind", K::Edit, G::Options, "1:00", 0, 0, 0, F::SameRow},
    {6, 0, nullptr, "btnTestAktRemind", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {6, 0, "grpAktRemind", "rbtnBalloon", K::Radio, G::Options, "True", 7257},  // &Sprechblase
    {6, 0, "grpAktRemind", "rbtnFenster", K::Radio, G::Options, "False", 7258},  // &Fenster
    {6, 0, "grpAktRemind", "rbtnRemAktEspeak", K::Radio, G::Options, "False", 7259},  // eSpea&k
    {6, 0, nullptr, "cbxHotkey1", K::Check, G::Options, "False", 1896},  // &Globaler Hotkey: QORB
    {6, 0, nullptr, "HotKey1", K::HotKey, G::Options, "49239", 0, 0, 0, F::SameRow},
    {6, 0, nullptr, "cbxHotkey2", K::Check, G::Options, "False", 1897},  // Globaler &Hotkey: Client
    {6, 0, nullptr, "HotKey2", K::HotKey, G::Options, "49217", 0, 0, 0, F::SameRow},
    {6, 1, nullptr, "cbxUserIdSource", K::Check, G::None, "False", 1986},  // &Quelle für Benutzer-ID (User-ID) definieren
    {6, 1, "grpUserIdSource", "rbtnProduktId", K::Radio, G::None, "False", 7261},  // &Produkt-ID
    {6, 1, "grpUserIdSource", "lblProduktId", K::ValueLabel, G::None, "", 0, 0, 0, F::SameRow},
    {6, 1, "grpUserIdSource", "rbtnMacAdresse", K::Radio, G::None, "False", 7262},  // &MAC-Adresse
    {6, 1, "grpUserIdSource", "lblMacAdresse", K::ValueLabel, G::None, "", 0, 0, 0, F::SameRow},
    {6, 1, "grpUserIdSource", "rbtnFestplattennummer", K::Radio, G::None, "False", 7263},  // &Festplattennummer
    {6, 1, "grpUserIdSource", "lblFestplattennummer", K::ValueLabel, G::None, "", 0, 0, 0, F::SameRow},
    {6, 1, "grpUserIdSource", "rbtnMaschinenName", K::Radio, G::None, "True", 7264},  // Mas&chinenname
    {6, 1, "grpUserIdSource", "lblMaschinenName", K::ValueLabel, G::None, "", 0, 0, 0, F::SameRow},
    {6, 1, "grpUserIdSource", "rbtnOwnSourceId", K::Radio, G::None, "False", 7265},  // &Selbstdefiniert
    {6, 1, nullptr, "edtUserId", K::Edit, G::None, "", 7266, 0, 0, F::ReadOnly},  // &User-ID
    {6, 1, nullptr, "btnNewUserId", K::Button, G::None, "", 7267, 0, 0, F::SameRow},  // &Neu
    {7, 0, "grpMeldungen", "rbtnMeldefenster", K::Radio, G::Options, "False", 7269},  // Mel&defenster
    {7, 0, "grpMeldungen", "rbtnErinnerungsmodul", K::Radio, G::Options, "True", 7270},  // &Erinnerungsmodul
    {7, 0, nullptr, "cbxHide", K::Check, G::Options, "False", 7271},  // Fenster beim Anklicken &verstecken
    {7, 0, nullptr, "cbxUhrNachOben", K::Check, G::Options, "False", 7272},  // &Uhr nach oben erweitern
    {7, 0, nullptr, "edtTransparenz", K::Spin, G::Options, "0", 7273, 0, 90},  // &Transparenz (%)
    {7, 0, nullptr, "cbxShowStatus", K::Check, G::Options, "True", 7274},  // Status anzei&gen
    {7, 0, nullptr, "cbxMinimizeToTry", K::Check, G::Options, "True", 1587},  // Minimiere das Fenster in den &Systemtray
    {7, 0, nullptr, "cbxHideWithinTaskbar", K::Check, G::Options, "True", 7275},  // In der Tas&kleiste verstecken
    {7, 1, nullptr, "panZeiten", K::Panel, G::None, "", 7276},  // Anzeigen im Wechsel
    {7, 1, nullptr, "tvwZeiten", K::Tree, G::None, "", 0, 0, 0, F::SameRow},
    {7, 1, nullptr, "btnMarkZeitenAll", K::Button, G::None, "", 8400},  // All&e
    {7, 1, nullptr, "btnMarkZeitenNone", K::Button, G::None, "", 8401, 0, 0, F::SameRow},  // &Keine
    {7, 2, nullptr, "tvwMenu", K::Tree, G::None, "", 0},
    {7, 2, nullptr, "btnShowMenu", K::Button, G::None, "", 8402},  // &Öffnen
    {7, 2, nullptr, "btnHideMenu", K::Button, G::None, "", 8403, 0, 0, F::SameRow},  // &Schließen
    {7, 2, nullptr, "btnMarkMenuAll", K::Button, G::None, "", 8400, 0, 0, F::SameRow},  // All&e
    {7, 2, nullptr, "btnMarkMenuNone", K::Button, G::None, "", 8401, 0, 0, F::SameRow},  // &Keine
    {8, 0, nullptr, "grpInnen", K::RadioGroup, G::Options, "0", 7277, 0, 0, 0, 1727, 3},  // &Innerer Rahmen
    {8, 0, nullptr, "grpAussen", K::RadioGroup, G::Options, "2", 7278, 0, 0, F::SameRow, 1727, 3},  // Ä&ußerer Rahmen
    {8, 0, nullptr, "panNormal", K::Panel, G::None, "", 7279},  // Normal
    {8, 0, nullptr, "panFeierabend", K::Panel, G::None, "", 1510, 0, 0, F::SameRow},  // Feierabend
    {8, 0, nullptr, "panAlarm", K::Panel, G::None, "", 7280, 0, 0, F::SameRow},  // Alarm
    {8, 0, nullptr, "lblNormalBackFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "lblNormalTextFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "lblFeierabendBackFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "lblFeierabendTextFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "lblAlarmBackFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "lblAlarmTextFarbe", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {8, 0, nullptr, "btnSwitch1", K::Button, G::None, "", 7768},  // w
    {8, 0, nullptr, "btnSwitch2", K::Button, G::None, "", 7768, 0, 0, F::SameRow},  // w
    {8, 0, nullptr, "btnSwitch3", K::Button, G::None, "", 7768, 0, 0, F::SameRow},  // w
    {8, 0, nullptr, "lblSchema", K::Label, G::None, "", 7767},  // Farbschema:
    {8, 0, nullptr, "btnSchema1", K::Button, G::None, "", 7763, 0, 0, F::SameRow},  // &1
    {8, 0, nullptr, "btnSchema2", K::Button, G::None, "", 7764, 0, 0, F::SameRow},  // &2
    {8, 0, nullptr, "btnSchema3", K::Button, G::None, "", 7765, 0, 0, F::SameRow},  // &3
    {8, 0, nullptr, "btnSchema4", K::Button, G::None, "", 7766, 0, 0, F::SameRow},  // &4
    {8, 1, nullptr, "cbxUsePixelsPerInch", K::Check, G::None, "False", 2101},  // Automatische Skalierung
    {8, 1, nullptr, "edtScaleZ", K::Spin, G::None, "96", 7281, 96, 192},  // Zähler =
    {8, 1, nullptr, "edtScaleN", K::Spin, G::None, "96", 7282, 96, 192},  // Nenner =
    {8, 1, nullptr, "btnSkalierung", K::Button, G::None, "", 7929},  // Ska&lieren
    {8, 2, nullptr, "FontComboBox", K::FontCombo, G::None, "", 7283},  // Sc&hriftart
    {8, 2, nullptr, "edtFontSize", K::Spin, G::None, "9", 7284, 6, 18},  // &Größe
    // Above the sample, which grows with the size chosen: a second click finds it where it was.
    {8, 2, nullptr, "btnSchriftart", K::Button, G::None, "", 2111, 0, 0, F::SameRow},  // &Übernehmen
    {8, 2, nullptr, "panSchriftartTest", K::Label, G::None, "", 2110},  // So sieht die ausgewählte Schriftart aus
    {8, 2, nullptr, "edtSchriftartAktuell", K::Edit, G::None, "", 7285, 0, 0, F::ReadOnly},  // Aktuelle Schriftart
    {8, 2, nullptr, "edtSchriftartGroesse", K::Edit, G::None, "", 0, 0, 0, F::ReadOnly | F::SameRow},
    {8, 3, nullptr, "panStatus1", K::Color, G::Options, "65280", 1930},  // Hauptfenster fokusiert, kein Unterfenster offen
    {8, 3, nullptr, "panStatus2", K::Color, G::Options, "65535", 1931},  // Hauptfenster fokusiert, Unterfenster geöffnet
    {8, 3, nullptr, "panStatus3", K::Color, G::Options, "2400494", 1932},  // Unterfenster geöffnet und fokusiert
    {8, 3, nullptr, "panStatus4", K::Color, G::Options, "255", 1933},  // anderes Programm aktiv, Unterfenster geöffnet
    {8, 3, nullptr, "panStatus5", K::Color, G::Options, "128", 1934},  // anderes Programm aktiv, kein Unterfenster offen
    {8, 3, nullptr, "btnStatusColors", K::Button, G::None, "", 7286, 0, 0, F::Disabled},  // &Ändern
    {9, 0, nullptr, "edtMontag", K::Edit, G::Options, " 7:30", 157, 0, 0, F::PlanTime},  // Montag
    {9, 0, nullptr, "edtDienstag", K::Edit, G::Options, " 7:30", 158, 0, 0, F::PlanTime},  // Dienstag
    {9, 0, nullptr, "edtMittwoch", K::Edit, G::Options, " 7:30", 159, 0, 0, F::PlanTime},  // Mittwoch
    {9, 0, nullptr, "edtDonnerstag", K::Edit, G::Options, " 7:30", 160, 0, 0, F::PlanTime},  // Donnerstag
    {9, 0, nullptr, "edtFreitag", K::Edit, G::Options, " 7:30", 161, 0, 0, F::PlanTime},  // Freitag
    {9, 0, nullptr, "edtSamstag", K::Edit, G::Options, " 0:00", 162, 0, 0, F::PlanTime},  // Samstag
    {9, 0, nullptr, "edtSonntag", K::Edit, G::Options, " 0:00", 163, 0, 0, F::PlanTime},  // Sonntag
    {9, 0, nullptr, "edtWoche", K::Edit, G::None, "37:30", 7287, 0, 0, F::Disabled},  // Woche
    {9, 1, nullptr, "cbxHoechstArbeitszeit", K::Check, G::Options, "False", 7288},  // &Höchstarbeitszeit am Tag (hh:mm)
    {9, 1, nullptr, "edtHoechstArbeitszeit", K::Edit, G::Options, "10:30", 0, 0, 0, F::SameRow},
    {9, 1, nullptr, "cbxNieArbeitNach", K::Check, G::Options, "False", 1972},  // Nach x &Uhr wird nie gearbeitet
    {9, 1, nullptr, "edtNieArbeitNach", K::Edit, G::Options, "21:00", 0, 0, 0, F::SameRow},
    {9, 1, "grpNieArbeitAktion", "rbtnNieArbeitWarten", K::Radio, G::Options, "True", 1973},  // Nach&fragen und kurz warten
    {9, 1, "grpNieArbeitAktion", "edtNieArbeitWarten", K::Edit, G::Options, "02:30", 0, 0, 0, F::SameRow},
    {9, 1, "grpNieArbeitAktion", "rbtnNieArbeitAusfuehren", K::Radio, G::Options, "False", 1974},  // &Direkt ausführen
    {9, 1, nullptr, "edtNieArbeitMakro", K::Edit, G::Options, "", 0, 0, 0, F::Hidden},
    {9, 1, nullptr, "edtNieArbeitMakroAnzeige", K::Edit, G::None, "", 7290, 0, 0, F::ReadOnly},  // Makro
    {9, 1, nullptr, "btnNieArbeitMakro", K::Button, G::None, "", 7291},  // &Makro definieren
    {9, 1, nullptr, "btnTestNieArbeitMakro", K::Button, G::None, "", 7231, 0, 0, F::SameRow | F::Disabled},  // &Test
    {9, 1, nullptr, "lblLetzteErinnerungArbeitszeitende", K::Holder, G::Options, "", 0, 0, 0, F::Hidden},
    {10, -1, "grpPausenregel", "rbtnVollzeitmitarbeiter", K::Radio, G::Options, "False", 1623},  // &Vollzeit
    {10, -1, "grpPausenregel", "rbtnTeilzeitmitarbeiter", K::Radio, G::Options, "False", 1624, 0, 0, F::SameRow},  // &Teilzeit
    {10, -1, "grpPausenregel", "rbtnFlexibleRegelung", K::Radio, G::Options, "False", 1625},  // Fle&xibel
    {10, -1, "grpPausenregel", "rbtnFesteRegelung", K::Radio, G::Options, "True", 1626, 0, 0, F::SameRow},  // F&est
    {10, -1, "panFesteRegelung", "edtMoPause", K::Edit, G::Options, "0:45", 157},  // Montag
    {10, -1, "panFesteRegelung", "edtDiPause", K::Edit, G::Options, "0:45", 158},  // Dienstag
    {10, -1, "panFesteRegelung", "edtMiPause", K::Edit, G::Options, "0:45", 159},  // Mittwoch
    {10, -1, "panFesteRegelung", "edtDoPause", K::Edit, G::Options, "0:45", 160},  // Donnerstag
    {10, -1, "panFesteRegelung", "edtFrPause", K::Edit, G::Options, "0:45", 161},  // Freitag
    {10, -1, "panFesteRegelung", "edtSaPause", K::Edit, G::Options, "0:00", 162},  // Samstag
    {10, -1, "panFesteRegelung", "edtSoPause", K::Edit, G::Options, "0:00", 163},  // Sonntag
    {10, -1, "panFlexibleRegelung", "edtAbwesendVon1", K::Edit, G::None, "00:00", 0, 0, 0, F::Disabled},
    {10, -1, "panFlexibleRegelung", "edtAbwesendBis1", K::Edit, G::Options, "04:30", 7295, 0, 0, F::SameRow},  // Bereich &1
    {10, -1, "panFlexibleRegelung", "edtAbwesendPause1", K::Edit, G::Options, "0:15", 0, 0, 0, F::SameRow},
    {10, -1, "panFlexibleRegelung", "edtAbwesendVon2", K::Edit, G::None, "04:31", 0, 0, 0, F::Disabled},
    {10, -1, "panFlexibleRegelung", "edtAbwesendBis2", K::Edit, G::Options, "06:00", 7297, 0, 0, F::SameRow},  // Bereich &2
    {10, -1, "panFlexibleRegelung", "edtAbwesendPause2", K::Edit, G::Options, "0:30", 0, 0, 0, F::SameRow},
    {10, -1, "panFlexibleRegelung", "edtAbwesendVon3", K::Edit, G::None, "06:01", 0, 0, 0, F::Disabled},
    {10, -1, "panFlexibleRegelung", "edtAbwesendBis3", K::Edit, G::Options, "09:00", 7298, 0, 0, F::SameRow},  // Bereich &3
    {10, -1, "panFlexibleRegelung", "edtAbwesendPause3", K::Edit, G::Options, "0:45", 0, 0, 0, F::SameRow},
    {10, -1, "panFlexibleRegelung", "edtAbwesendVon4", K::Edit, G::None, "09:01", 0, 0, 0, F::Disabled},
    {10, -1, "panFlexibleRegelung", "edtAbwesendBis4", K::Edit, G::None, "24:00", 0, 0, 0, F::Disabled | F::SameRow},
    {10, -1, "panFlexibleRegelung", "edtAbwesendPause4", K::Edit, G::Options, "1:00", 7299, 0, 0, F::SameRow},  // Bereich &4
    {11, -1, "grpSound", "rbtnSoundOn", K::Radio, G::Options, "True", 7301},  // To&n
    {11, -1, "grpSound", "rbtnSoundOff", K::Radio, G::Options, "False", 7302, 0, 0, F::SameRow},  // Au&s
    {11, -1, "grpSound", "rbtnSoundEspeak", K::Radio, G::Options, "False", 7259, 0, 0, F::SameRow},  // eSpea&k
    {11, -1, nullptr, "cbxSoundProgrammstart", K::Check, G::Options, "True", 7303},  // &Programmstart
    {11, -1, nullptr, "fnmProgrammStart", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {11, -1, nullptr, "btnTestProgrammStart", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {11, -1, nullptr, "cbxSoundFeierabend", K::Check, G::Options, "True", 7304},  // &Feierabend
    {11, -1, nullptr, "fnmFeierabend", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {11, -1, nullptr, "btnTestFeierabend", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {11, -1, nullptr, "cbxSoundGehNachHause", K::Check, G::Options, "True", 7305},  // &Geh nach Hause
    {11, -1, nullptr, "fnmGehNachHause", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {11, -1, nullptr, "btnTestGehNachHause", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {11, -1, nullptr, "cbxSoundErinnerung", K::Check, G::Options, "True", 7306},  // Er&innerung
    {11, -1, nullptr, "fnmErinnerung", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {11, -1, nullptr, "btnTestErinnerung", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {12, 0, "grpGong", "rbtnStundengongOn", K::Radio, G::Options, "False", 7301},  // To&n
    {12, 0, "grpGong", "rbtnStundengongOff", K::Radio, G::Options, "True", 7302, 0, 0, F::SameRow},  // Au&s
    {12, 0, "grpGong", "rbtnStundengongEspeak", K::Radio, G::Options, "False", 7259, 0, 0, F::SameRow},  // eSpea&k
    {12, 0, nullptr, "cbxVolleStunde", K::Check, G::Options, "True", 7308},  // &Volle Stunde
    {12, 0, nullptr, "fnmVolleStunde", K::FileName, G::Options, "", 0, 0, 0, F::SameRow},
    {12, 0, nullptr, "btnTestVolleStunde", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {12, 0, nullptr, "cbxViertelNach", K::Check, G::Options, "False", 7309},  // Viertel na&ch
    {12, 0, nullptr, "fnmViertelNach", K::FileName, G::Options, "", 0, 0, 0, F::SameRow},
    {12, 0, nullptr, "btnTestViertelNach", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {12, 0, nullptr, "cbxHalbeStunde", K::Check, G::Options, "False", 7310},  // &Halbe Stunde
    {12, 0, nullptr, "fnmHalbeStunde", K::FileName, G::Options, "", 0, 0, 0, F::SameRow},
    {12, 0, nullptr, "btnTestHalbeStunde", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {12, 0, nullptr, "cbxViertelVor", K::Check, G::Options, "False", 7311},  // Vi&ertel vor
    {12, 0, nullptr, "fnmViertelVor", K::FileName, G::Options, "", 0, 0, 0, F::SameRow},
    {12, 0, nullptr, "btnTestViertelVor", K::Button, G::None, "", 1105, 0, 0, F::SameRow},  // Test
    {12, 1, "grpGlasen", "rbtnGlasenOn", K::Radio, G::Options, "False", 7313},  // Glasen &ein
    {12, 1, "grpGlasen", "rbtnGlasenOff", K::Radio, G::Options, "True", 7314},  // G&lasen aus
    {12, 1, nullptr, "btnGlasen", K::Button, G::None, "", 7771},  // Aktuelle &Uhrzeit glasen
    {12, 1, nullptr, "lblGlasenTest", K::Label, G::None, "", 7776},  // Glasen zum Testen:
    {12, 1, nullptr, "btn1Glasen", K::Button, G::None, "", 7763, 0, 0, F::SameRow},  // &1
    {12, 1, nullptr, "btn2Glasen", K::Button, G::None, "", 7764, 0, 0, F::SameRow},  // &2
    {12, 1, nullptr, "btn3Glasen", K::Button, G::None, "", 7765, 0, 0, F::SameRow},  // &3
    {12, 1, nullptr, "btn4Glasen", K::Button, G::None, "", 7766, 0, 0, F::SameRow},  // &4
    {12, 1, nullptr, "btn5Glasen", K::Button, G::None, "", 7772, 0, 0, F::SameRow},  // &5
    {12, 1, nullptr, "btn6Glasen", K::Button, G::None, "", 7773, 0, 0, F::SameRow},  // &6
    {12, 1, nullptr, "btn7Glasen", K::Button, G::None, "", 7774, 0, 0, F::SameRow},  // &7
    {12, 1, nullptr, "btn8Glasen", K::Button, G::None, "", 7775, 0, 0, F::SameRow},  // &8
    {13, -1, nullptr, "cbxAnkuendigung", K::Check, G::Options, "True", 7315},  // Mel&dung aktiv
    {13, -1, nullptr, "cbxAnkuendigungText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {13, -1, nullptr, "edtAnkuendigungText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {13, -1, nullptr, "btnTestAnkuendigungText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {13, -1, nullptr, "cbxAnkuendigungProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {13, -1, nullptr, "fnmAnkuendigungProg", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbEvent},
    {13, -1, nullptr, "btnTestAnkuendigungProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {13, -1, nullptr, "cbxAnkuendigungDesk", K::Check, G::Options, "False", 7319},  // &Hintergrundbild
    {13, -1, nullptr, "fnmAnkuendigungDesk", K::FileName, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {13, -1, nullptr, "btnTestAnkuendigungDesk", K::Button, G::None, "", 7320, 0, 0, F::SameRow},  // Te&st
    {13, -1, "grpAnkuendigungSound", "rbtnAnkuendigungErinnerungSound", K::Radio, G::Options, "False", 7306},  // Er&innerung
    {13, -1, "grpAnkuendigungSound", "rbtnAnkuendigungFeierabendSound", K::Radio, G::Options, "False", 7304, 0, 0, F::SameRow},  // &Feierabend
    {13, -1, "grpAnkuendigungSound", "rbtnAnkuendigungKeinenSound", K::Radio, G::Options, "True", 7322, 0, 0, F::SameRow},  // &Keinen
    {14, -1, nullptr, "cbxFeierabend", K::Check, G::Options, "True", 7315},  // Mel&dung aktiv
    {14, -1, nullptr, "cbxFeierabendText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {14, -1, nullptr, "edtFeierabendText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {14, -1, nullptr, "btnTestFeierabendText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {14, -1, nullptr, "cbxFeierabendProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {14, -1, nullptr, "fnmFeierabendProg", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbEvent},
    {14, -1, nullptr, "btnTestFeierabendProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {14, -1, nullptr, "cbxFeierabendDesk", K::Check, G::Options, "False", 7319},  // &Hintergrundbild
    {14, -1, nullptr, "fnmFeierabendDesk", K::FileName, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {14, -1, nullptr, "btnTestFeierabendDesk", K::Button, G::None, "", 7320, 0, 0, F::SameRow},  // Te&st
    {14, -1, "grpFeierabendSound", "rbtnFeierabendErinnerungSound", K::Radio, G::Options, "False", 7306},  // Er&innerung
    {14, -1, "grpFeierabendSound", "rbtnFeierabendFeierabendSound", K::Radio, G::Options, "True", 7304, 0, 0, F::SameRow},  // &Feierabend
    {14, -1, "grpFeierabendSound", "rbtnFeierabendKeinenSound", K::Radio, G::Options, "False", 7322, 0, 0, F::SameRow},  // &Keinen
    {15, -1, nullptr, "cbxVorwarnung", K::Check, G::Options, "True", 7315},  // Mel&dung aktiv
    {15, -1, nullptr, "cbxVorwarnungText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {15, -1, nullptr, "edtVorwarnungText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {15, -1, nullptr, "btnTestVorwarnungText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {15, -1, nullptr, "cbxVorwarnungProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {15, -1, nullptr, "fnmVorwarnungProg", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbEvent},
    {15, -1, nullptr, "btnTestVorwarnungProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {15, -1, nullptr, "cbxVorwarnungDesk", K::Check, G::Options, "False", 7319},  // &Hintergrundbild
    {15, -1, nullptr, "fnmVorwarnungDesk", K::FileName, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {15, -1, nullptr, "btnTestVorwarnungDesk", K::Button, G::None, "", 7320, 0, 0, F::SameRow},  // Te&st
    {15, -1, "grpVorwarnungSound", "rbtnVorwarnungErinnerungSound", K::Radio, G::Options, "False", 7306},  // Er&innerung
    {15, -1, "grpVorwarnungSound", "rbtnVorwarnungWarnungSound", K::Radio, G::Options, "False", 7323, 0, 0, F::SameRow},  // Warnun&g
    {15, -1, "grpVorwarnungSound", "rbtnVorwarnungKeinenSound", K::Radio, G::Options, "True", 7322, 0, 0, F::SameRow},  // &Keinen
    {16, -1, nullptr, "cbxWarnung", K::Check, G::Options, "True", 7315},  // Mel&dung aktiv
    {16, -1, nullptr, "cbxWarnungText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {16, -1, nullptr, "edtWarnungText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {16, -1, nullptr, "btnTestWarnungText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {16, -1, nullptr, "cbxWarnungProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {16, -1, nullptr, "fnmWarnungProg", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbEvent},
    {16, -1, nullptr, "btnTestWarnungProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {16, -1, nullptr, "cbxWarnungDesk", K::Check, G::Options, "False", 7319},  // &Hintergrundbild
    {16, -1, nullptr, "fnmWarnungDesk", K::FileName, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {16, -1, nullptr, "btnTestWarnungDesk", K::Button, G::None, "", 7320, 0, 0, F::SameRow},  // Te&st
    {16, -1, "grpWarnungSound", "rbtnWarnungErinnerungSound", K::Radio, G::Options, "False", 7306},  // Er&innerung
    {16, -1, "grpWarnungSound", "rbtnWarnungWarnungSound", K::Radio, G::Options, "True", 7323, 0, 0, F::SameRow},  // Warnun&g
    {16, -1, "grpWarnungSound", "rbtnWarnungKeinenSound", K::Radio, G::Options, "False", 7322, 0, 0, F::SameRow},  // &Keinen
    {17, -1, nullptr, "edtMaxArbeit", K::Edit, G::Options, "20:00", 7324},  // Keine Arbeit nach (hh:mm)
    {17, -1, nullptr, "cbxMaxZeit", K::Check, G::Options, "False", 7315},  // Mel&dung aktiv
    {17, -1, nullptr, "cbxMaxArbeitText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {17, -1, nullptr, "edtMaxArbeitText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {17, -1, nullptr, "btnTestMaxArbeitText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {17, -1, nullptr, "cbxMaxArbeitProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {17, -1, nullptr, "fnmMaxArbeitProg", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbEvent},
    {17, -1, nullptr, "btnTestMaxArbeitProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {17, -1, nullptr, "cbxMaxArbeitDesk", K::Check, G::Options, "False", 7319},  // &Hintergrundbild
    {17, -1, nullptr, "fnmMaxArbeitDesk", K::FileName, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {17, -1, nullptr, "btnTestMaxArbeitDesk", K::Button, G::None, "", 7320, 0, 0, F::SameRow},  // Te&st
    {17, -1, "grpMaxArbeitSound", "rbtnMaxArbeitFeierabendSound", K::Radio, G::Options, "False", 7304},  // &Feierabend
    {17, -1, "grpMaxArbeitSound", "rbtnMaxArbeitWarnungSound", K::Radio, G::Options, "True", 7323, 0, 0, F::SameRow},  // Warnun&g
    {17, -1, "grpMaxArbeitSound", "rbtnMaxArbeitKeinenSound", K::Radio, G::Options, "False", 7322, 0, 0, F::SameRow},  // &Keinen
    {18, -1, nullptr, "cbxWochenStunden", K::Check, G::Options, "False", 7325},  // Wochenar&beitszeit überwachen
    {18, -1, nullptr, "cbxWocheInVoraus", K::Check, G::Options, "False", 7326},  // &Vorher melden
    {18, -1, nullptr, "edtWochenstdVorher", K::Spin, G::Options, "2", 7327, 1, 4},  // &Stunden vorher
    {18, -1, nullptr, "cbxWocheText", K::Check, G::Options, "True", 7316},  // &Meldungstext
    {18, -1, nullptr, "edtWocheText", K::Edit, G::Options, "", 0, 0, 0, F::SameRow},
    {18, -1, nullptr, "btnTestWocheText", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {18, -1, nullptr, "cbxWocheProg", K::Check, G::Options, "False", 7317},  // &Programm starten
    {18, -1, nullptr, "fnmWocheProg", K::FileName, G::Options, "", 0, 0, 0, F::SameRow},
    {18, -1, nullptr, "btnTestWocheProg", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {18, -1, "grpWocheSound", "rbtnWocheFeierabendSound", K::Radio, G::Options, "True", 7304},  // &Feierabend
    {18, -1, "grpWocheSound", "rbtnWocheWarnungSound", K::Radio, G::Options, "False", 7323, 0, 0, F::SameRow},  // Warnun&g
    {18, -1, "grpWocheSound", "rbtnWocheKeinenSound", K::Radio, G::Options, "False", 7322, 0, 0, F::SameRow},  // &Keinen
    {19, 0, nullptr, "cbxArbeitszeitImIndustrieformat", K::Check, G::Options, "False", 1895},  // Zeitdauer im &Industrieformat anzeigen
    {19, 0, nullptr, "edtErfassungsbeginn", K::Spin, G::Options, "@year-1", 7328, 0, 0, F::YearRange},  // &Erfassungsbeginn (Jahr)
    {19, 0, nullptr, "cbxKalenderwoche", K::Check, G::Options, "True", 7329},  // &Kalenderwochen in den Jahresübersichten
    {19, 0, nullptr, "cbxTage", K::Check, G::Options, "False", 7330},  // &Tage in den Jahresübersichten
    {19, 1, nullptr, "panSonntag", K::Color, G::Options, "12632319", 1704},  // Sonntag
    {19, 1, nullptr, "panSamstag", K::Color, G::Options, "14737632", 1705, 0, 0, F::SameRow},  // Samstag
    {19, 1, nullptr, "panHeute", K::Color, G::Options, "11148540", 1706, 0, 0, F::SameRow},  // Heute
    {19, 1, nullptr, "panKeinTag", K::Color, G::Options, "14215660", 1707},  // Kein Tag
    {19, 1, nullptr, "panFeiertag", K::Color, G::Options, "2400494", 1708, 0, 0, F::SameRow},  // Feiertag
    {19, 1, nullptr, "panUrlaub", K::Color, G::Options, "12187712", 1709, 0, 0, F::SameRow},  // Urlaub
    {19, 1, nullptr, "panFreierTag", K::Color, G::Options, "16367167", 1710},  // Freier Tag
    {19, 1, nullptr, "panDienstreise", K::Color, G::Options, "16777152", 1711, 0, 0, F::SameRow},  // Dienstreise
    {19, 1, nullptr, "panHeimarbeit", K::Color, G::Options, "8454096", 1712, 0, 0, F::SameRow},  // Heimarbeit
    {19, 1, nullptr, "panSchulung", K::Color, G::Options, "12648447", 1713},  // Schulung
    {19, 1, nullptr, "panKrank", K::Color, G::Options, "2470081", 1714, 0, 0, F::SameRow},  // Krank
    {19, 1, nullptr, "panSonstiges", K::Color, G::Options, "49288", 1715, 0, 0, F::SameRow},  // Sonstiges
    {19, 1, nullptr, "btnChangeColors", K::Button, G::None, "", 7286, 0, 0, F::Disabled},  // &Ändern
    {19, 1, nullptr, "btnDefaultColors", K::Button, G::None, "", 7331, 0, 0, F::SameRow},  // &Vorgabe
    {20, -1, nullptr, "edtErinnern", K::Spin, G::Options, "1", 7332, 1, 7},  // Tage &vorher erinnern
    {20, -1, nullptr, "edtErinnerungszeit", K::Edit, G::Options, "11:00", 7333},  // Erinnerungs&zeit (hh:mm)
    {20, -1, nullptr, "cbxSchonFreitag", K::Check, G::Options, "True", 7334},  // Schon am Freitag an den Montag &erinnern
    {20, -1, "grpErinnernAn", "cbxFeiertage", K::Check, G::Options, "True", 1763},  // &Feiertage
    {20, -1, "grpErinnernAn", "cbxUrlaub", K::Check, G::Options, "True", 1764, 0, 0, F::SameRow},  // &Urlaub
    {20, -1, "grpErinnernAn", "cbxFreierTag", K::Check, G::Options, "True", 1765, 0, 0, F::SameRow},  // freie &Tage
    {20, -1, "grpErinnernAn", "cbxSchulung", K::Check, G::Options, "True", 1768},  // &Schulungen
    {20, -1, "grpErinnernAn", "cbxReisen", K::Check, G::Options, "True", 1766, 0, 0, F::SameRow},  // &Dienstreise
    {20, -1, "grpErinnernAn", "cbxHeimarbeit", K::Check, G::None, "True", 1767, 0, 0, F::SameRow},  // &Heimarbeit
    {21, 0, nullptr, "cbxPublishAbsence", K::Check, G::Options, "False", 1760},  // Abwesenheiten ver&öffentlichen
    {21, 0, "grpPublishKinds", "cbxPublishFeiertage", K::Check, G::Options, "True", 1763},  // &Feiertage
    {21, 0, "grpPublishKinds", "cbxPublishUrlaub", K::Check, G::Options, "True", 1764, 0, 0, F::SameRow},  // &Urlaub
    {21, 0, "grpPublishKinds", "cbxPublishFreierTag", K::Check, G::Options, "True", 1765, 0, 0, F::SameRow},  // freie &Tage
    {21, 0, "grpPublishKinds", "cbxPublishSchulung", K::Check, G::Options, "True", 1768},  // &Schulungen
    {21, 0, "grpPublishKinds", "cbxPublishReisen", K::Check, G::Options, "True", 1766, 0, 0, F::SameRow},  // &Dienstreise
    {21, 0, "grpPublishKinds", "cbxPublishKrank", K::Check, G::Options, "False", 1770, 0, 0, F::SameRow},  // &Krank
    {21, 0, "grpPublishKinds", "cbxPublishHeimarbeit", K::Check, G::Options, "True", 1767},  // &Heimarbeit
    {21, 0, "grpPublishKinds", "cbxPublishSonst", K::Check, G::Options, "True", 1769, 0, 0, F::SameRow},  // So&nstiges
    {21, 0, nullptr, "btnOpenPublishImport", K::Button, G::None, "", 1761},  // &Import
    {21, 1, "grpPublishDirs", "cbxPublish1Aktiv", K::Check, G::Options, "True", 1772},  // &1. Aktiv
    {21, 1, "grpPublishDirs", "dirPublish1", K::Directory, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {21, 1, "grpPublishDirs", "cbxPublish2Aktiv", K::Check, G::Options, "False", 1773},  // &2. Aktiv
    {21, 1, "grpPublishDirs", "dirPublish2", K::Directory, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {21, 1, "grpPublishDirs", "cbxPublish3Aktiv", K::Check, G::Options, "False", 1774},  // &3. Aktiv
    {21, 1, "grpPublishDirs", "dirPublish3", K::Directory, G::Options, "", 0, 0, 0, F::SameRow | F::QuoteAfterOptions},
    {21, 1, nullptr, "cbxPublishFtp", K::Check, G::Options, "False", 1775},  // per &FTP veröffentlichen
    {21, 1, nullptr, "btnFtpClient", K::Button, G::None, "", 1776, 0, 0, F::SameRow},  // FTP-Client &öffnen
    {21, 2, nullptr, "edtPcId", K::Edit, G::None, "", 1779, 0, 0, F::ReadOnly},  // User-ID
    {21, 2, nullptr, "edtPubPw", K::Edit, G::Crypt, "", 7211, 0, 0, F::ReadOnly | F::Masked},  // Passwort
    {21, 2, nullptr, "btnPubPw", K::Button, G::None, "", 1777, 0, 0, F::SameRow},  // Passwor&t
    {21, 2, nullptr, "btnPublish", K::Button, G::None, "", 1782},  // &Jetzt veröffentlichen
    {22, -1, nullptr, "cbxDeAkt", K::Check, G::Options, "True", 7336},  // &Deaktivierte Aktivitäten auswerten
    {22, -1, nullptr, "cbxLeereAkt", K::Check, G::Options, "False", 7337},  // Aktivitäten ohne Zeit &behalten
    {22, -1, nullptr, "cbxDelDaysWithoutAkt", K::Check, G::Options, "False", 7338},  // Tage ohne Arbeitszeit &entfernen
    {22, -1, nullptr, "cbxAutoPausenausgleich", K::Check, G::Options, "False", 7339},  // Pausen und Abwesenheiten in das &Zeitprotokoll übernehmen
    {22, -1, nullptr, "cbxAuchFuerHeute", K::Check, G::Options, "False", 7340},  // Auch für &heute
    {23, -1, "grpNeueErinnerung", "rbtnNeueErinnerungOn", K::Radio, G::Options, "True", 7301},  // To&n
    {23, -1, "grpNeueErinnerung", "rbtnNeueErinnerungOff", K::Radio, G::Options, "False", 7302, 0, 0, F::SameRow},  // Au&s
    {23, -1, "grpNeueErinnerung", "rbtnNeueErinnerungEspeak", K::Radio, G::Options, "False", 7259, 0, 0, F::SameRow},  // eSpea&k
    {23, -1, "grpNeueErinnerung", "fnmNeueErinnerung", K::FileName, G::Crypt, "", 7342, 0, 0, F::QuoteAfterCrypt | F::UsbSound},  // Sound-&Datei
    {23, -1, "grpNeueErinnerung", "btnTestNeueErinnerung", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {23, -1, "grpRepeat", "rbtnRepeatOn", K::Radio, G::Options, "True", 7344},  // Ton
    {23, -1, "grpRepeat", "rbtnRepeatOff", K::Radio, G::Options, "False", 7345, 0, 0, F::SameRow},  // A&us
    {23, -1, "grpRepeat", "rbtnRepeatEspeak", K::Radio, G::Options, "False", 7346, 0, 0, F::SameRow},  // eS&peak
    {23, -1, "grpRepeat", "fnmRepeat", K::FileName, G::Crypt, "", 7347, 0, 0, F::QuoteAfterCrypt | F::UsbSound},  // Sound-Date&i
    {23, -1, "grpRepeat", "btnTestRepeat", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {24, 0, nullptr, "cbxMikropause", K::Check, G::Options, "False", 7348},  // &Mikropause einschalten
    {24, 0, nullptr, "edtMikropauseZeit", K::Spin, G::Options, "10", 7349, 5, 15},  // Alle (Mi&nuten)
    {24, 0, nullptr, "edtMikropauseDauer", K::Spin, G::Options, "30", 7350, 15, 60},  // &Dauer (Sekunden)
    {24, 0, nullptr, "cbxMikropauseUntaetig", K::Check, G::Options, "False", 7351},  // Bei &Untätigkeit anhalten
    {24, 0, nullptr, "pctNaechsteMikropause", K::Bar, G::None, "", 7760},  // Nächste ...
    {24, 0, nullptr, "pctMikropausendauer", K::Bar, G::None, "", 1496},  // Pausendauer
    {24, 0, nullptr, "shpMikropause", K::Shape, G::None, "", 7762, 0, 0, F::SameRow},  // Aktivität
    {24, 0, "grpMikropauseErkennung", "rbtnMikropauseIdleTime", K::Radio, G::Options, "True", 7353},  // Leerlaufzeit des &Systems
    {24, 0, "grpMikropauseErkennung", "rbtnMikropauseHook", K::Radio, G::Options, "False", 7354},  // &Tastatur und Maus
    {24, 1, "grpMikropauseSignal", "rbtnMikropauseOn", K::Radio, G::Options, "True", 7301},  // To&n
    {24, 1, "grpMikropauseSignal", "rbtnMikropauseOff", K::Radio, G::Options, "False", 7302, 0, 0, F::SameRow},  // Au&s
    {24, 1, "grpMikropauseSignal", "rbtnMikropauseEspeak", K::Radio, G::Options, "False", 7259, 0, 0, F::SameRow},  // eSpea&k
    {24, 1, "grpMikropauseHinweis", "rbtnMikropauseAlsFenster", K::Radio, G::Options, "True", 7357},  // als &Fenster
    {24, 1, "grpMikropauseHinweis", "rbtnMikropauseOhneFenster", K::Radio, G::Options, "False", 7358, 0, 0, F::SameRow},  // o&hne Fenster
    {24, 1, "grpMikropauseHinweis", "rbtnMikropauseAlsBalloon", K::Radio, G::Options, "False", 7359, 0, 0, F::SameRow},  // als Sprech&blase
    {24, 1, nullptr, "cbxMikropauseSoundBeginn", K::Check, G::Options, "True", 7360},  // Soun&d am Anfang
    {24, 1, nullptr, "fnmMikropauseBeginn", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {24, 1, nullptr, "btnTestMikropauseBeginn", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {24, 1, nullptr, "cbxMikropauseSoundEnde", K::Check, G::Options, "True", 7361},  // Sound a&m Ende
    {24, 1, nullptr, "fnmMikropauseEnde", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {24, 1, nullptr, "btnTestMikropauseEnde", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {25, 0, nullptr, "cbxRuhepause", K::Check, G::Options, "False", 7362},  // Ruhepause &einschalten
    {25, 0, nullptr, "edtRuhepauseZeit", K::Spin, G::Options, "60", 7349, 30, 120},  // Alle (Mi&nuten)
    {25, 0, nullptr, "edtRuhepauseDauer", K::Spin, G::Options, "5", 7363, 1, 15},  // &Dauer (Minuten)
    {25, 0, nullptr, "cbxRuhepauseUntaetig", K::Check, G::Options, "False", 7351},  // Bei &Untätigkeit anhalten
    {25, 0, nullptr, "pctNaechsteRuhepause", K::Bar, G::None, "", 7761},  // Nächste ...
    {25, 0, nullptr, "pctRuhepausendauer", K::Bar, G::None, "", 1496},  // Pausendauer
    {25, 0, nullptr, "shpRuhepause", K::Shape, G::None, "", 7762, 0, 0, F::SameRow},  // Aktivität
    {25, 0, "grpRuhepauseErkennung", "rbtnRuhepauseIdleTime", K::Radio, G::None, "True", 7353},  // Leerlaufzeit des &Systems
    {25, 0, "grpRuhepauseErkennung", "rbtnRuhepauseHook", K::Radio, G::None, "False", 7354},  // &Tastatur und Maus
    {25, 1, "grpRuhepauseSignal", "rbtnRuhepauseOn", K::Radio, G::Options, "True", 7301},  // To&n
    {25, 1, "grpRuhepauseSignal", "rbtnRuhepauseOff", K::Radio, G::Options, "False", 7302, 0, 0, F::SameRow},  // Au&s
    {25, 1, "grpRuhepauseSignal", "rbtnRuhepauseEspeak", K::Radio, G::Options, "False", 7259, 0, 0, F::SameRow},  // eSpea&k
    {25, 1, "grpRuhepauseHinweis", "rbtnRuhepauseAlsFenster", K::Radio, G::Options, "True", 7357},  // als &Fenster
    {25, 1, "grpRuhepauseHinweis", "rbtnRuhepauseOhneFenster", K::Radio, G::Options, "False", 7358, 0, 0, F::SameRow},  // o&hne Fenster
    {25, 1, "grpRuhepauseHinweis", "rbtnRuhepauseAlsBalloon", K::Radio, G::Options, "False", 7359, 0, 0, F::SameRow},  // als Sprech&blase
    {25, 1, nullptr, "cbxRuhepauseSoundBeginn", K::Check, G::Options, "True", 7360},  // Soun&d am Anfang
    {25, 1, nullptr, "fnmRuhepauseBeginn", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {25, 1, nullptr, "btnTestRuhepauseBeginn", K::Button, G::None, "", 7231, 0, 0, F::SameRow},  // &Test
    {25, 1, nullptr, "cbxRuhepauseSoundEnde", K::Check, G::Options, "True", 7361},  // Sound a&m Ende
    {25, 1, nullptr, "fnmRuhepauseEnde", K::FileName, G::Crypt, "", 0, 0, 0, F::SameRow | F::QuoteAfterCrypt | F::UsbSound},
    {25, 1, nullptr, "btnTestRuhepauseEnde", K::Button, G::None, "", 7318, 0, 0, F::SameRow},  // T&est
    {26, -1, nullptr, "cbxBackup", K::Check, G::Options, "False", 1731},  // &Backup erstellen am
    {26, -1, nullptr, "dtpBackup", K::Date, G::Options, "@today", 0, 0, 0, F::SameRow},
    {26, -1, nullptr, "edtBackup", K::Edit, G::Options, "06:45", 1690, 0, 0, F::SameRow, 0, 0, nullptr, "lblUm"},  // &um
    {26, -1, nullptr, "cbbRepeat", K::Combo, G::Options, "0", 1732, 0, 0, 0, 1733, 4},  // Wieder&holen
    {26, -1, nullptr, "edtKopien", K::Spin, G::Options, "5", 1737, 0, 99},  // &Kopien
    {26, -1, nullptr, "dirBackup", K::Directory, G::Crypt, "", 1738, 0, 0, F::QuoteAfterCrypt | F::UsbBackup},  // &Verzeichnis
    {26, -1, nullptr, "edtBackupWarnung", K::Spin, G::Options, "10", 2128, 2, 99},  // Warnen, wenn &Speicherplatz unter
    {26, -1, "grpBackupVolume", "cbxTCAutoBackupMount", K::Check, G::Crypt, "False", 7364},  // Vor dem Backup &einbinden
    {26, -1, "grpBackupVolume", "cbxTCAutoBackupDismount", K::Check, G::Crypt, "False", 7365},  // Nach dem Backup &trennen
    {26, -1, "grpBackupVolume", "btnCCBackupMount2", K::Button, G::None, "", 7366},  // E&inbinden
    {26, -1, "grpBackupVolume", "btnCCBackupDismount2", K::Button, G::None, "", 7367, 0, 0, F::SameRow},  // Tre&nnen
    {26, -1, nullptr, "btnBackup", K::Button, G::None, "", 1122},  // &Jetzt
    {27, -1, "grpRestore", "cbxRestoreDaten", K::Check, G::None, "False", 1742},  // &Daten
    {27, -1, "grpRestore", "cbxRestoreIniDatei", K::Check, G::None, "False", 1743, 0, 0, F::SameRow},  // &INI-Datei
    {27, -1, "grpRestore", "btnRestore", K::Button, G::None, "", 1745},  // Re&store
    {27, -1, "grpRestore", "btnRefreshRestoreList", K::Button, G::None, "", 1740, 0, 0, F::SameRow},  // Liste a&ktualisieren
    {27, -1, "grpUndo", "cbxUndoDaten", K::UndoFlag, G::Undo, "False", 1747},  // Date&n
    {27, -1, "grpUndo", "cbxUndoIniDatei", K::UndoFlag, G::Undo, "False", 1748, 0, 0, F::SameRow},  // INI-Dat&ei
    {27, -1, "grpUndo", "btnRestoreUndo", K::Button, G::None, "", 1750},  // &Undo
    {28, 0, nullptr, "cbxUpdate", K::Check, G::Options, "False", 1751},  // Up&date automatisch suchen
    {28, 0, nullptr, "cbbUpdate", K::Combo, G::Options, "0", 0, 0, 0, F::SameRow, 1734, 2},
    {28, 0, nullptr, "btnUpdate", K::Button, G::None, "", 1752},  // &Jetzt suchen
    {28, 0, nullptr, "dirUpdate", K::Directory, G::Crypt, "", 1738, 0, 0, F::QuoteAfterCrypt | F::UsbUpdate},  // &Verzeichnis
    {28, 0, nullptr, "lblLetzteSuche", K::ValueLabel, G::Options, "", 1850},  // Letzte Suche:
    {28, 0, nullptr, "lblGefundenesUpdate", K::ValueLabel, G::Options, "", 1851},  // Letztes gefundenes Update:
    {28, 0, nullptr, "lblAbgelehnteVersion", K::ValueLabel, G::Options, "", 7368},  // Abgelehnte Version:
    {28, 1, "grpProxy", "edtProxyHost", K::Edit, G::Options, "", 1754},  // &Server
    {28, 1, "grpProxy", "edtProxyPort", K::Edit, G::Options, "", 1755},  // Por&t
    {28, 1, "grpProxy", "edtProxyUser", K::Edit, G::Options, "", 1756},  // &User
    {28, 1, "grpProxy", "edtProxyPw", K::Edit, G::Crypt, "", 7211, 0, 0, F::ReadOnly | F::Masked},  // Passwort
    {28, 1, "grpProxy", "btnProxyPw", K::Button, G::None, "", 1797, 0, 0, F::SameRow},  // &Passwort
    {29, -1, "grpEspeakAufruf", "rbtnFensterHandle", K::Radio, G::Options, "False", 7370},  // über das &Fenster-Handle
    {29, -1, "grpEspeakAufruf", "rbtnExecuteWait", K::Radio, G::Options, "True", 7371, 0, 0, F::SameRow},  // Start&en und warten
    {29, -1, nullptr, "edtVoice", K::Spin, G::Options, "0", 7372, -4, 8},  // S&timme
    {29, -1, nullptr, "edtEspeakVolume", K::Spin, G::Options, "100", 7373, 0, 200},  // &Lautstärke
    {29, -1, nullptr, "edtWorteProMinute", K::Spin, G::Options, "170", 7374, 80, 390},  // Worte pro &Minute
    {29, -1, nullptr, "fnmEspeak", K::FileName, G::Crypt, "", 7205, 0, 0, F::QuoteAfterCrypt | F::UsbEspeak},  // &Programmdatei
    {29, -1, nullptr, "btnSarchEspeak", K::Button, G::None, "", 1155, 0, 0, F::SameRow},  // &Suchen
    {29, -1, nullptr, "lblEspeakDownload", K::Label, G::None, "", 1784},  // eSpeak herunterladen
    {29, -1, nullptr, "edtEspeakDownload", K::Edit, G::Options, "https://github.com/espeak-ng/espeak-ng", 0, 0, 0, F::Hidden},
    {29, -1, nullptr, "edtEspeakModify", K::Edit, G::None, " -a 100 -s 170 ", 7375, 0, 0, F::Hidden | F::ReadOnly},  // Optionen
    {29, -1, nullptr, "btnEspeakUhrzeit", K::Button, G::None, "", 7376},  // &Uhrzeit
    {29, -1, nullptr, "btnEspeakDatum", K::Button, G::None, "", 7377, 0, 0, F::SameRow},  // &Datum
    {29, -1, nullptr, "btnEspeakVersion", K::Button, G::None, "", 7378, 0, 0, F::SameRow},  // &Version
    {30, -1, nullptr, "cbxHotkey7", K::Check, G::Options, "False", 1992},  // &Globaler Hotkey: Passwortspeicher
    {30, -1, nullptr, "HotKey7", K::HotKey, G::Options, "49232", 0, 0, 0, F::SameRow},
    {31, -1, nullptr, "cbxHotkey3", K::Check, G::Options, "False", 1968},  // &Globaler Hotkey: Starter
    {31, -1, nullptr, "HotKey3", K::HotKey, G::Options, "49235", 0, 0, 0, F::SameRow},
    {32, -1, nullptr, "cbxHotkey4", K::Check, G::Options, "False", 1926},  // &Globaler Hotkey: Makro
    {32, -1, nullptr, "HotKey4", K::HotKey, G::Options, "49229", 0, 0, 0, F::SameRow},
    {34, -1, nullptr, "cbxHotkey5", K::Check, G::Options, "False", 7379},  // &Globaler Hotkey: Textbausteine
    {34, -1, nullptr, "HotKey5", K::HotKey, G::Options, "49236", 0, 0, 0, F::SameRow},
    {35, 0, nullptr, "cbxHotkey6", K::Check, G::Options, "False", 1975},  // &Globaler Hotkey: Zwischenablage
    {35, 0, nullptr, "HotKey6", K::HotKey, G::Options, "49238", 0, 0, 0, F::SameRow},
    {36, -1, nullptr, "edtRecentCount", K::Spin, G::Options, "10", 7380, 10, 40},  // Anzahl &der Einträge
    {36, -1, nullptr, "cbxRecentDirectories", K::Check, G::Options, "False", 7381},  // &Verzeichnisse anzeigen
    {36, -1, nullptr, "cbxRecentDelete", K::Check, G::Options, "False", 7382},  // Einträge lös&chen
    {36, -1, nullptr, "cbxRecentDeleteWithoutDrive", K::Check, G::Options, "False", 7383, 0, 0, F::Disabled},  // ohne &Laufwerk
    {36, -1, nullptr, "cbxRecentDeleteWithMedia", K::Check, G::Options, "True", 7384, 0, 0, F::SameRow | F::Disabled},  // au&f Wechselmedien
    {36, -1, nullptr, "grpRecent", K::RadioGroup, G::Options, "2", 7385, 0, 0, 0, 0, 3, "Crea&tion;LastAcces&s;LastWrit&e"},  // Sort&ierung
    {36, -1, nullptr, "cbxHotkey8", K::Check, G::Options, "False", 1977},  // &Globaler Hotkey: Zuletzt ausgeführt
    {36, -1, nullptr, "HotKey8", K::HotKey, G::Options, "49228", 0, 0, 0, F::SameRow},
    {37, -1, nullptr, "cbxAkku", K::Check, G::Options, "False", 1821},  // &Protokoll schreiben
    {37, -1, nullptr, "edtAkku", K::Spin, G::Options, "1", 7386, 1, 15},  // &Intervall (Minuten)
    {37, -1, nullptr, "dirAkku", K::Directory, G::Options, "", 7387, 0, 0, F::QuoteAfterCrypt | F::QuoteAfterOptions},  // &Verzeichnis
    {37, -1, "grpAkkuEntladen", "cbxAkkuEntladenMelden", K::Check, G::Options, "False", 7389},  // Mel&dung bei (%)
    {37, -1, "grpAkkuEntladen", "edtAkkuEntladenMelden", K::Spin, G::Options, "15", 0, 1, 40, F::SameRow},
    {37, -1, "grpAkkuEntladen", "cbxAkkuEntladenMakro", K::Check, G::Options, "False", 7390},  // Makro aus&führen
    {37, -1, "grpAkkuEntladen", "edtAkkuEntladenMakro", K::Edit, G::Options, "", 0, 0, 0, F::SameRow | F::ReadOnly},
    {37, -1, "grpAkkuEntladen", "btnAkkuEntladenMakro", K::Button, G::None, "", 7932, 0, 0, F::SameRow},  // &Makro definieren
    {37, -1, "grpAkkuLaden", "cbxAkkuLadenMelden", K::Check, G::Options, "False", 7392},  // Meldung &bei (%)
    {37, -1, "grpAkkuLaden", "edtAkkuLadenMelden", K::Spin, G::Options, "100", 0, 41, 100, F::SameRow},
    {37, -1, "grpAkkuLaden", "cbxAkkuLadenMakro", K::Check, G::Options, "False", 7393},  // Makro ausführe&n
    {37, -1, "grpAkkuLaden", "edtAkkuLadenMakro", K::Edit, G::Options, "", 0, 0, 0, F::SameRow | F::ReadOnly},
    {37, -1, "grpAkkuLaden", "btnAkkuLadenMakro", K::Button, G::None, "", 7933, 0, 0, F::SameRow},  // Ma&kro definieren
    {38, 0, nullptr, "cbxUseSysTimeZone", K::Check, G::Options, "True", 1951},  // Z&eitzone des Systems verwenden
    {38, 0, nullptr, "edtTimeZoneHours", K::Spin, G::Options, "0", 7394, -12, 14},  // Zeitzone: &Stunden
    {38, 0, nullptr, "edtTimeZoneMin", K::Spin, G::Options, "0", 7395, -59, 59},  // Zeitzone: &Minuten
    {38, 0, nullptr, "cbbZenith", K::Combo, G::Options, "0", 7396, 0, 0, 0, 0, 4, "90°50';96°;102°;108°"},  // Zenita&bstand
    {38, 0, nullptr, "dtpSunrise", K::Date, G::None, "@today", 7377},  // &Datum
    {38, 0, nullptr, "lblSunrise", K::ValueLabel, G::None, "--:--:--", 7397},  // Sonnenaufgang
    {38, 0, nullptr, "lblNoon", K::ValueLabel, G::None, "--:--:--", 7398},  // Mittag
    {38, 0, nullptr, "lblSunset", K::ValueLabel, G::None, "--:--:--", 7399},  // Sonnenuntergang
    {38, 0, nullptr, "lblDaylight", K::ValueLabel, G::None, "--:--:--", 7400},  // Tageslänge
    {38, 1, "grpStadt", "cbbStadt", K::ComboText, G::Options, "Frankfurt am Main, Deutschland", 7401},  // Or&t
    {38, 1, "grpStadt", "btnStadtSpeichern", K::Button, G::None, "", 1106},  // &Speichern
    {38, 1, "grpStadt", "btnStadtLoeschen", K::Button, G::None, "", 1115, 0, 0, F::SameRow},  // &Löschen
    {38, 1, "grpBreite", "edtLatDeg", K::Spin, G::Options, "50", 7403, 0, 90},  // &Grad
    {38, 1, "grpBreite", "edtLatMin", K::Spin, G::Options, "7", 7404, 0, 59},  // &Minuten
    {38, 1, "grpBreite", "edtLatSec", K::Spin, G::Options, "0", 7405, 0, 59},  // Se&kunden
    {38, 1, "grpBreite", "cbbLatDir", K::Combo, G::Options, "0", 7406, 0, 0, 0, 3, 2},  // Ri&chtung
    {38, 1, "grpLaenge", "edtLonDeg", K::Spin, G::Options, "8", 7408, 0, 180},  // Gra&d
    {38, 1, "grpLaenge", "edtLonMin", K::Spin, G::Options, "41", 7409, 0, 59},  // M&inuten
    {38, 1, "grpLaenge", "edtLonSec", K::Spin, G::Options, "0", 7410, 0, 59},  // S&ekunden
    {38, 1, "grpLaenge", "cbbLonDir", K::Combo, G::Options, "1", 7411, 0, 0, 0, 5, 2},  // Ric&htung
    {38, 2, "grpSunriseCsv", "fnmSunrise", K::FileName, G::Options, "", 3725, 0, 0, F::QuoteAfterOptions},  // &Datei:
    {38, 2, "grpSunriseCsv", "edtSunriseYear", K::Spin, G::Options, "@year", 1965, 1900, 2199},  // &Jahr
    {38, 2, "grpSunriseTrenn", "rbtnSunriseTab", K::Radio, G::Options, "True", 1961},  // &Tabstopp
    {38, 2, "grpSunriseTrenn", "rbtnSunriseTrenn", K::Radio, G::Options, "False", 1962, 0, 0, F::SameRow},  // Andere&s
    {38, 2, "grpSunriseTrenn", "edtSunriseTrenn", K::Edit, G::Options, ";", 0, 0, 0, F::SameRow},
    {38, 2, "grpSunriseGrenze", "rbtnSunriseKeine", K::Radio, G::Options, "True", 3736},  // &Keine
    {38, 2, "grpSunriseGrenze", "rbtnSunriseBegrenzung", K::Radio, G::Options, "False", 1963, 0, 0, F::SameRow},  // &Begrenzung
    {38, 2, "grpSunriseGrenze", "edtSunriseGrenze", K::Edit, G::Options, "\"", 0, 0, 0, F::SameRow},
    {38, 2, "grpSunriseCsv", "cbxSunriseTitle", K::Check, G::Options, "True", 1964},  // mit &Überschriften
    {38, 2, "grpSunriseCsv", "btnSunriseDateiErstellen", K::Button, G::None, "", 1138},  // &Erstellen
};

// clang-format on

} // namespace

// The position in this view is the page number that boxes and controls carry in their first field,
// so index 2 is tabUSB and index 38 is tabSunrise. A page inserted in the middle moves the ones
// after it, and the page numbers in the two other tables have to be raised with it. A page need
// not have controls: no control row names page 33, tabAbfragen. The sub-page list is read the same
// way: tabCrypt has three entries, so its rows use sub-pages 0 to 2, while pages with a null
// notebook use -1.
std::span<const Page> pages()
{
    // The span is a pointer and a length taken from the array itself, so nothing is copied and the
    // length follows the table when a row is added. The array lives as long as the program, which
    // is why callers may keep the view or the address of a page. Its elements are const and cannot
    // be changed through it.
    return kPages;
}

// A box is found by its name together with its page, not by its caption: grpVorwarnungSound and
// grpWarnungSound share caption 7321, and grpMikropauseSignal shares 7355 with grpRuhepauseSignal.
// Page and sub-page must agree with those of the controls that name the box, so a control moved to
// another sub-page needs its box moved as well. Names starting with pan, such as panFesteRegelung,
// are boxes here too. Controls with a null box belong directly to the page or sub-page.
std::span<const Box> boxes()
{
    // Box names here and in the control rows are separate string literals. C++ does not promise
    // that equal literals share one address, so a control is matched to its box by comparing the
    // characters; comparing the two pointers could miss a match that is there.
    return kBoxes;
}

// Gives the control rows in page order, which is the order to use when the sequence matters,
// because the name index has none. Rows of one box are not always next to each other: on the last
// page grpSunriseCsv holds fnmSunrise and edtSunriseYear, then rows of grpSunriseTrenn and
// grpSunriseGrenze follow, and after them grpSunriseCsv comes back with cbxSunriseTitle. Code that
// groups controls therefore has to go by the box name and must not open a new box whenever the
// name changes from one row to the next.
std::span<const Setting> settings()
{
    // Walk this view by reference. A row reached through it has an address inside the table, and
    // key(), nameString() and designString() use that address to find their ready-made strings. A
    // row copied out of the view still gives the same answers, but has its strings built again at
    // each call.
    return kSettings;
}

// Looks a control up by its bare name, without the property suffix: "edtOffset" finds a row, while
// the key "edtOffset_Value" gives nullptr. The comparison is case-sensitive. The result points
// into the constant table, so the caller does not own it, must not delete it and may keep it for
// the whole run. An unknown or empty name gives nullptr, which the caller has to test before using
// the row.
const Setting *find(const QString &name)
{
    // The index is built by the first call and then reused, so later calls cost one hash lookup
    // instead of a scan over the whole table. C++ runs the initialiser of a local static once,
    // even when two threads arrive together; the second waits for the first. Being const, the
    // index is only read after that, and no lock is needed around the lookup.
    static const QHash<QString, const Setting *> index = [] {
        QHash<QString, const Setting *> h;
        // The loop variable has to be a reference, since its address is stored in the hash. With a
        // copy, each entry would point to a loop variable that is gone after its pass. Names must
        // be unique over all pages, because inserting an existing key replaces its value: of two
        // rows with the same name the later one would be found and the earlier one would be out of
        // reach.
        for (const Setting &s : kSettings)
            h.insert(QString::fromLatin1(s.name), &s);
        // Handing back the finished hash copies no entries: it is built in place, moved or at most
        // shared. Filling a local hash first lets the static itself be const.
        return h;
    }();
    // Uses value() with an explicit default, so a miss yields nullptr and leaves the hash as it
    // is. Pointers that come from here lie inside the table, which means that key(), nameString()
    // and designString() called on them take the quick way through the cached strings.
    return index.value(name, nullptr);
}

// Turns a sheet name into the page number used in the first field of boxes and controls. For
// example "tabPfade" gives 1 and "tabSunrise" gives 38. The name has to match exactly, including
// case, so "tabusb" is not found although tabUSB exists. The caption and the notebook name are not
// looked at: "OvcGong" gives -1, while "tabGong" gives 12.
int pageIndex(const QString &sheet)
{
    // A plain scan is enough for 39 rows, so there is no index as there is for the controls. The
    // size is cast to int because std::size is unsigned, and the loop counter is signed to match
    // the return type, which needs room for -1. The first match ends the search.
    for (int i = 0; i < int(std::size(kPages)); ++i) {
        // Wrapping the table's characters in QLatin1String lets them be compared with the QString
        // directly, without making a temporary string for each row. Sheet names must therefore
        // stay within Latin-1, and plain ASCII meets that.
        if (sheet == QLatin1String(kPages[i].sheet))
            return i;
    }
    // Zero is a valid result, since it stands for tabCrypt, the first page. A miss is thus
    // reported as -1, and callers must check for a negative number before using the result as an
    // index; testing it for truth would mix the two up.
    return -1;
}

// Maps a kind of control to the name of the property that holds its value. The result becomes the
// second half of the key, so it is part of the stored format and not just a label. Changing a
// string here, or giving a row another kind, changes its key: cbbStadt as ComboText has the key
// cbbStadt_Text, and as Combo it would be cbbStadt_Tag, under which a value saved before would not
// be found. Kinds without a value give an empty string.
QString propertyOf(Kind kind)
{
    // The switch has no default branch on purpose of checking: compilers that warn about unhandled
    // enumerators can then point here when a kind is added. Without a case of its own, a new kind
    // would fall out of the switch, get the empty name and count as having no value.
    switch (kind) {
    // Check boxes and single radio buttons both hold a yes or no, with the design values "True"
    // and "False". Each radio button has a key of its own, so the box grpMeldungen gives
    // rbtnMeldefenster_Checked, False by design, and rbtnErinnerungsmodul_Checked, True by design.
    // When design values in a box are changed, one button should stay True, because the buttons
    // exclude each other.
    case Kind::Check:
    case Kind::Radio:
        return QStringLiteral("Checked");
    // These kinds share the property because their value is the text itself. That covers times as
    // well: edtAktRemind_Text has the design value "1:00", and edtMontag_Text has " 7:30" with a
    // leading space that belongs to the string. Nothing at this level checks or converts such
    // text, so whoever reads a time from it has to parse it.
    case Kind::Edit:
    case Kind::FileName:
    case Kind::Directory:
    // ComboText is kept apart from Combo because its design value is an entry's wording and not a
    // number: cbbStadt starts with "Frankfurt am Main, Deutschland", whereas cbbAnzeige starts
    // with "0". Treating one as the other would change both the key and the meaning of what is
    // stored under it.
    case Kind::ComboText:
    case Kind::DriveEdit:
        return QStringLiteral("Text");
    // Number fields such as edtOffset, whose key is edtOffset_Value and whose design value is "5".
    // The value is still a string in the table. Most such rows give a minimum and maximum, here 0
    // and 15, and a new design value should lie between them; negative limits occur too, as in
    // edtTimeZoneHours with -12 to 14.
    case Kind::Spin:
        return QStringLiteral("Value");
    // A Combo has its value under Tag, not under Text or ItemIndex, so cbbRepeat has the key
    // cbbRepeat_Tag with the design value "0". The wording of the entries is left out of the key
    // and the design value; it comes from itemTexts().
    case Kind::Combo:
        return QStringLiteral("Tag");
    // Colours are written as decimal numbers in the design value, for example "255" for
    // panStatus4, whose key is panStatus4_Color. The fields that merely keep a colour for the
    // dialog, such as lblNormalBackFarbe, are Holder rows instead and come under Caption.
    case Kind::Color:
        return QStringLiteral("Color");
    // One RadioGroup row stands for a whole set of choices and stores a single index, unlike
    // separate Radio rows with one key for each button. Thus grpRecent has three items and the
    // design value "2", kept under grpRecent_ItemIndex. Since the number is a position, putting
    // the items in another order would give a stored number another meaning.
    case Kind::RadioGroup:
        return QStringLiteral("ItemIndex");
    // Both Date rows, dtpBackup and dtpSunrise, have the design value "@today" instead of a fixed
    // day. Their keys are dtpBackup_Date and dtpSunrise_Date; the placeholder is not resolved
    // here.
    case Kind::Date:
        return QStringLiteral("Date");
    // Here the kind and its property have the same name, which gives keys such as HotKey1_HotKey.
    // The doubled word is right and part of the key. The check box next to it, cbxHotkey1, is a
    // row of its own with the key cbxHotkey1_Checked.
    case Kind::HotKey:
        return QStringLiteral("HotKey");
    // Neither kind is typed into, yet both carry a value in their caption. That is what separates
    // ValueLabel from Label: lblLetzteSuche has a value and the key lblLetzteSuche_Caption,
    // whereas lblSchema is fixed text without one. Holder rows carry the Hidden flag in the table.
    // Giving one of these rows the kind Label would take its value away.
    case Kind::Holder:
    case Kind::ValueLabel:
        return QStringLiteral("Caption");
    // For these two rows the value is whether the control is enabled, not whether it is ticked. So
    // cbxUndoDaten has the key cbxUndoDaten_Enabled, while cbxRestoreDaten on the same page, an
    // ordinary Check, has cbxRestoreDaten_Checked. The prefix cbx alone does not tell which
    // property applies.
    case Kind::UndoFlag:
        return QStringLiteral("Enabled");
    // Kinds without a stored value. They are listed one by one although they do nothing, so that
    // leaving them out was clearly a decision and a compiler can still report a kind that is named
    // nowhere. They leave the switch and reach the empty result below it. Rows of these kinds have
    // an empty design value in the table.
    case Kind::Button:
    case Kind::Tree:
    case Kind::Panel:
    case Kind::FontCombo:
    case Kind::Label:
    case Kind::Bar:
    case Kind::Shape:
        break;
    }
    // The empty string is the sign for having no value, and hasValue() tests for exactly that. Do
    // not put a made-up name here: buttons and labels would then count as controls with a value.
    // The line also gives a defined result for a number cast to Kind that matches no enumerator.
    return QString();
}

// Depends on the row's kind alone, not on its name, group or flags. Hidden, disabled and read-only
// rows therefore have a property like others of their kind: edtVCDataPIM is hidden and still gives
// "Text".
QString Setting::property() const
{
    // This must not use key() or the cached strings. The string table calls property() for each
    // row while it is being built, so a call back into the table from here would enter the
    // initialiser of a static that is still running, which C++ leaves undefined.
    return propertyOf(kind);
}

namespace
{

// The table's names, keys and design values as strings, made once: the settings file is
// read and written key by key, and strings made anew for every lookup were most of the cost
// of reading and writing it.
struct SettingStrings {
    // The order of the members matters, because the table fills them by position: name first, then
    // key, then design. All three are QString, so swapping two of them here without swapping the
    // initialisers would still compile and would silently give back the wrong text. For
    // rbnVeraCrypt the entry holds "rbnVeraCrypt", "rbnVeraCrypt_Checked" and "False". Copying a
    // QString shares its data, so callers get these strings by value without a new buffer.
    QString name, key, design;
};

// Finds the cached strings of a row from its address, with no search and no hashing. The cache has
// one entry for each control row in the same order, so the row's offset in its array is also the
// offset of its entry. A row that is not an element of the table, such as a local copy of one, has
// no entry and gives nullptr; the callers then build the string themselves. The result points into
// the cache and is not owned by the caller.
const SettingStrings *stringsOf(const Setting *s)
{
    // Built on the first call by any of the three string methods, and once only even with several
    // threads. The list is const and never grows afterwards, which keeps the addresses of its
    // entries valid; appending later could move them and leave pointers given out before dangling.
    // It is destroyed at program exit with the other statics, so destructors that run after it
    // must not ask for these strings.
    static const QList<SettingStrings> table = [] {
        QList<SettingStrings> t;
        // The final size is known, so room for the rows is set aside at once instead of growing
        // and moving the entries several times. The cast is there because std::size is unsigned
        // and Qt counts in the signed qsizetype.
        t.reserve(qsizetype(std::size(kSettings)));
        // Every row gets an entry, including buttons and labels without a value; skipping them
        // would shift the later entries and hand rows the strings of their neighbours. The strings
        // are made from the raw fields and property(), not through nameString() or key(), which
        // would come back to this table before it is ready. A button gets a key that ends in the
        // underscore, for example "btnBackup_".
        for (const Setting &row : kSettings)
            t.append({QString::fromLatin1(row.name),
                      QString::fromLatin1(row.name) + QLatin1Char('_') + row.property(),
                      QString::fromUtf8(row.design)});
        // The finished list is handed over without copying the strings one by one, and it becomes
        // const on the way into the static.
        return t;
    }();
    // Comparing pointers into different arrays with the built-in < has no specified result, and
    // the row asked about may well lie outside the table. std::less is required to give a
    // consistent total order for pointers, so the range test can be trusted for rows stored
    // elsewhere.
    const std::less<const Setting *> before;
    // Accepts addresses from the first row up to, but not including, the end. The second half says
    // "not before the end", which also turns away the address just past the last row. The test has
    // to come before the subtraction below, because the distance between pointers is defined just
    // within one array.
    if (before(s, std::begin(kSettings)) || !before(s, std::end(kSettings)))
        return nullptr;
    // Subtracting the start of the array gives the row number: 0 for rbnTrueCrypt, 1 for
    // rbnVeraCrypt, 2 for fnmCryptProgram, whose entry holds the key "fnmCryptProgram_Text". As
    // the list is const, indexing it does not detach it, and the address is that of the lasting
    // entry and not of a temporary.
    return &table[s - std::begin(kSettings)];
}

} // namespace

// Name and property joined by an underscore, for example cbxHide_Checked or edtNachlauf_Value.
// Page, sub-page and box are not part of it, so a control can move within the dialog and keep its
// key, while renaming it or changing its kind gives it a new one. For a kind without a value the
// key ends in a bare underscore, as in "btnUpdate_", so ask hasValue() before using the key to
// read or write.
QString Setting::key() const
{
    // Rows reached through settings() or find() get the ready string, and returning it just shares
    // its data. The pointer made exists inside this statement alone, so the null case cannot use
    // it by mistake.
    if (const SettingStrings *made = stringsOf(this))
        return made->key;
    // Reached for a Setting that lives outside the table. The expression has to stay the same as
    // the one that fills the cache: if the separator or the encoding changed in one place, a row
    // and its copy would have different keys.
    return QString::fromLatin1(name) + QLatin1Char('_') + property();
}

// The name as a QString, in the form that find() expects, so find(row.nameString()) leads back to
// a table row. It has no property suffix; for the key in full use key(). The raw field is a plain
// character pointer, and going through this method spares the conversion at each use.
QString Setting::nameString() const
{
    // Uses the same cache as the key, so the first of these calls fills the names, keys and design
    // values of all rows in one go, and later calls to any of the three methods find them ready.
    if (const SettingStrings *made = stringsOf(this))
        return made->name;
    // Names are read as Latin-1, as they are in the cache and in the index behind find(). The
    // three places have to agree, or a name with a character beyond ASCII would not be found again
    // under its own text.
    return QString::fromLatin1(name);
}

// The value a control starts with, exactly as written in the table. Placeholders come back
// unresolved: edtErfassungsbeginn gives "@year-1", edtSunriseYear gives "@year" and dtpBackup
// gives "@today", so the caller has to work out the actual year or day. Numbers and truth values
// are text as well, such as "30" or "True", and spaces are kept, as in " 7:30". An empty result
// can mean an empty default or a control that has no value; hasValue() tells the two apart.
QString Setting::designString() const
{
    // The cached text is shared with the caller. If the caller changes its copy, for instance to
    // replace a placeholder, QString detaches first, so the entry in the table keeps the original
    // wording.
    if (const SettingStrings *made = stringsOf(this))
        return made->design;
    // Design values are read as UTF-8, unlike names, because they may hold ordinary text. Plain
    // ASCII reads the same in both encodings, so a mix-up would not show until a value had an
    // umlaut or a similar character. The cache uses the same conversion.
    return QString::fromUtf8(design);
}

// Tells whether the control has a value that key() can stand for. This follows from the kind alone
// and is independent of the group: edtWoche is in G::None and still has a value, "37:30", while a
// button such as btnTestNormalDesk has none. It says nothing about whether a value is present or
// empty either; edtName starts out empty and gives true. Loops over settings() can use it to pass
// over buttons, labels, panels, trees, bars and shapes.
bool Setting::hasValue() const
{
    // Relies on propertyOf() returning the empty string for kinds without a value, so there is no
    // second list of kinds to keep in step. A kind that gains a property there counts as having a
    // value here without further change.
    return !property().isEmpty();
}

// Gives the entries of a choice control in display order, taken from one of two sources: literal
// text in the row, or a run of numbered texts. Literal text wins if both are present. The list is
// put together at each call and not cached, so numbered texts are fetched again each time. Rows
// that offer no choice, such as edtBackup with an item count of 0 and null items, give an empty
// list. Ampersands stay in the entries, as in "&DD MM YYYY".
QStringList Setting::itemTexts() const
{
    // Literal items are one string with semicolons between them, so an entry cannot contain a
    // semicolon itself. The string "auto;sha512;whirlpool;sha256;ripemd160" gives five entries.
    // The item count is not consulted here, so it must be kept equal to the number of pieces by
    // hand. Empty pieces are kept, and a semicolon at the end would add a blank entry. The text is
    // read as UTF-8 because of entries such as "96°", where the degree sign takes more than one
    // byte.
    if (items)
        return QString::fromUtf8(items).split(QLatin1Char(';'));
    // From here on the entries come from numbered texts. The list starts empty and stays so if the
    // item count is 0, which makes this path the right one for controls without choices as well;
    // no separate test is needed.
    QStringList list;
    // The texts must have consecutive numbers: cbbAnzeige starts at 1575 with 9 items and so uses
    // 1575 to 1583. Runs may overlap between controls: cbbRepeat uses 1733 to 1736 and cbbUpdate
    // just 1734 and 1735, so changing one of those texts changes both lists. The leading :: picks
    // the global function even if the class or the namespace has something called text.
    for (int i = 0; i < itemCount; ++i)
        list << ::text(itemsId + i);
    // The position in the list matches the offset from the first text number: for cbbLonDir, with
    // first number 5 and 2 items, entry 0 is text 5 and entry 1, its design value, is text 6.
    return list;
}

} // namespace Catalogue
