/*
 * Moves the day's values between DayStateValues and the settings document and answers small
 * questions about their stored text. Load overlays what the document holds on the values passed
 * in, so the defaults of the struct survive missing keys, and Save writes the same keys back. The
 * two key lists have to stay in step: a key named in just one of them is either lost at the next
 * start or never refreshed. The mini-timer captions and the switcher list live in sections of
 * their own.
 */
#include "clock/DayState.h"

#include "foundation/DateTimeFormat.h"
#include "foundation/IniFile.h"
#include "foundation/StoredDates.h"

namespace
{

QString tf(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// A missing key leaves b as it was, while a key that is present decides it: any text other than
// "true", in whatever case, gives false, so a stored "1" reads as off.
void readBool(const TMemIniFile &ini, const QString &key, bool &b)
{
    if (const auto v = ini.value(daystate::Section, key))
        b = daystate::IsTrueText(*v);
}

// A key present with an empty value replaces the default by an empty text. Trimming also means
// that the default " 7:30", once saved, comes back as "7:30".
void readText(const TMemIniFile &ini, const QString &section, const QString &key, QString &s)
{
    if (const auto v = ini.value(section, key))
        s = v->trimmed();
}

const QString SwitcherSection = QStringLiteral("Hauptfenster.StrSwitcher_Strings");

} // namespace

namespace daystate
{

void Load(const TMemIniFile &ini, DayStateValues &v)
{
    readText(ini, Section, QStringLiteral("lblVersion_Caption"), v.lblVersion_Caption);
    readBool(ini, QStringLiteral("FirstStartDone_Checked"), v.FirstStartDone_Checked);
    readText(ini, Section, QStringLiteral("lblProgEnde_Caption"), v.lblProgEnde_Caption);
    readText(ini, Section, QStringLiteral("lblNichtGeschrieben_Caption"), v.lblNichtGeschrieben_Caption);
    readText(ini, Section, QStringLiteral("lblLetzterStart_Caption"), v.lblLetzterStart_Caption);
    // The current value serves as the fallback, so a missing number keeps v's value just as the
    // text and bool helpers do.
    v.lblLetzterStart_Tag =
        ini.ReadInteger(Section, QStringLiteral("lblLetzterStart_Tag"), v.lblLetzterStart_Tag);
    readBool(ini, QStringLiteral("cbxManuellePausenzeit_Checked"), v.cbxManuellePausenzeit_Checked);
    readBool(ini, QStringLiteral("mnuAktivitaetenErfassen1_Checked"), v.mnuAktivitaetenErfassen1_Checked);
    readText(ini, Section, QStringLiteral("lblVorletzteAktivitaet_Caption"),
             v.lblVorletzteAktivitaet_Caption);
    readText(ini, Section, QStringLiteral("lblLetzteAktivitaet_Caption"), v.lblLetzteAktivitaet_Caption);
    readText(ini, Section, QStringLiteral("lblAktuelleAktivitaet_Caption"), v.lblAktuelleAktivitaet_Caption);
    readText(ini, Section, QStringLiteral("lblAktBeginn_Caption"), v.lblAktBeginn_Caption);
    readText(ini, Section, QStringLiteral("edtArbeitsbeginn_Text"), v.edtArbeitsbeginn_Text);
    readText(ini, Section, QStringLiteral("edtPlanArbeitszeit_Text"), v.edtPlanArbeitszeit_Text);
    readText(ini, Section, QStringLiteral("edtPause_Text"), v.edtPause_Text);
    readText(ini, Section, QStringLiteral("lblErinnerung_Caption"), v.lblErinnerung_Caption);
    readBool(ini, QStringLiteral("cbxConvBackup_Checked"), v.cbxConvBackup_Checked);
    readBool(ini, QStringLiteral("cbxShortcutProgStarter_Checked"), v.cbxShortcutProgStarter_Checked);
    readBool(ini, QStringLiteral("mnuAbwesenheit_Checked"), v.mnuAbwesenheit_Checked);
    readBool(ini, QStringLiteral("mnuZeiten_Checked"), v.mnuZeiten_Checked);
    // Without the section v's list stays untouched; with it the list is rebuilt from nothing, so
    // loading twice does not double the entries.
    if (ini.SectionExists(SwitcherSection)) {
        v.StrSwitcher_Strings.clear();
        // A missing Count reads as 0 and yields an empty list. A missing item inside the count
        // becomes an empty string, which keeps the later entries at their index.
        const int n = ini.ReadInteger(SwitcherSection, QStringLiteral("Count"), 0);
        for (int i = 0; i < n; ++i)
            v.StrSwitcher_Strings << ini.ReadString(SwitcherSection, QStringLiteral("Item%1").arg(i),
                                                    QString());
    }
    readText(ini, TimerSection, QStringLiteral("lblTimer_Caption"), v.lblTimer_Caption);
    readText(ini, TimerSection, QStringLiteral("lblTimerMeldung_Caption"), v.lblTimerMeldung_Caption);
}

void Save(TMemIniFile &ini, const DayStateValues &v)
{
    auto w = [&](const QString &key, const QString &value) {
        // A value with a line break cannot be stored; keep what the file holds then.
        ini.WriteString(Section, key, value);
    };
    w(QStringLiteral("lblVersion_Caption"), v.lblVersion_Caption);
    w(QStringLiteral("FirstStartDone_Checked"), tf(v.FirstStartDone_Checked));
    w(QStringLiteral("lblProgEnde_Caption"), v.lblProgEnde_Caption);
    w(QStringLiteral("lblNichtGeschrieben_Caption"), v.lblNichtGeschrieben_Caption);
    w(QStringLiteral("lblLetzterStart_Caption"), v.lblLetzterStart_Caption);
    w(QStringLiteral("lblLetzterStart_Tag"), QString::number(v.lblLetzterStart_Tag));
    w(QStringLiteral("cbxManuellePausenzeit_Checked"), tf(v.cbxManuellePausenzeit_Checked));
    w(QStringLiteral("mnuAktivitaetenErfassen1_Checked"), tf(v.mnuAktivitaetenErfassen1_Checked));
    w(QStringLiteral("lblVorletzteAktivitaet_Caption"), v.lblVorletzteAktivitaet_Caption);
    w(QStringLiteral("lblLetzteAktivitaet_Caption"), v.lblLetzteAktivitaet_Caption);
    w(QStringLiteral("lblAktuelleAktivitaet_Caption"), v.lblAktuelleAktivitaet_Caption);
    w(QStringLiteral("lblAktBeginn_Caption"), v.lblAktBeginn_Caption);
    w(QStringLiteral("edtArbeitsbeginn_Text"), v.edtArbeitsbeginn_Text);
    w(QStringLiteral("edtPlanArbeitszeit_Text"), v.edtPlanArbeitszeit_Text);
    w(QStringLiteral("edtPause_Text"), v.edtPause_Text);
    w(QStringLiteral("lblErinnerung_Caption"), v.lblErinnerung_Caption);
    w(QStringLiteral("cbxConvBackup_Checked"), tf(v.cbxConvBackup_Checked));
    w(QStringLiteral("cbxShortcutProgStarter_Checked"), tf(v.cbxShortcutProgStarter_Checked));
    w(QStringLiteral("mnuAbwesenheit_Checked"), tf(v.mnuAbwesenheit_Checked));
    w(QStringLiteral("mnuZeiten_Checked"), tf(v.mnuZeiten_Checked));
    // The old section goes first, because a shorter list overwrites just its own keys: going from
    // five entries to three would otherwise leave Item3 and Item4 behind. An empty list ends up
    // with no section at all.
    ini.EraseSection(SwitcherSection);
    if (!v.StrSwitcher_Strings.isEmpty()) {
        ini.WriteInteger(SwitcherSection, QStringLiteral("Count"), int(v.StrSwitcher_Strings.size()));
        for (int i = 0; i < v.StrSwitcher_Strings.size(); ++i)
            ini.WriteString(SwitcherSection, QStringLiteral("Item%1").arg(i), v.StrSwitcher_Strings.at(i));
    }
    ini.WriteString(TimerSection, QStringLiteral("lblTimer_Caption"), v.lblTimer_Caption);
    ini.WriteString(TimerSection, QStringLiteral("lblTimerMeldung_Caption"), v.lblTimerMeldung_Caption);
}

bool IsNewDay(const DayStateValues &v, TDateTime today, const QString &dateFormat)
{
    // The cast cuts off the time of day, so 45000.75 compares as day 45000. A number of 0 or less
    // counts as not stored and leads to the date text below.
    if (v.lblLetzterStart_Tag > 0)
        return v.lblLetzterStart_Tag != int(today);
    TDateTime lastStart = 0;
    // A date text that cannot be read, as on a first start with nothing stored, counts as a new
    // day. Both sides are reduced to their date, so the time of day plays no part.
    return !ReadStoredDate(v.lblLetzterStart_Caption, dateFormat, lastStart) ||
           DateOf(lastStart) != DateOf(today);
}

bool IsTrueText(const QString &text)
{
    return text.trimmed().toUpper() == QLatin1String("TRUE");
}

bool IsBlankTime(const QString &text)
{
    QString t = text;
    // Removing the colon and the mask's underscores leaves just what was typed: "__:__" and "  :
    // " become blank, while " 7:30" leaves "730" and counts as filled. An empty text is blank too.
    t.remove(u':').remove(u'_');
    return t.trimmed().isEmpty();
}

} // namespace daystate
