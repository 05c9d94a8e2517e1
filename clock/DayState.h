#pragma once
// The stored values of the running day, section "Hauptfenster" of the settings file.
// Keys follow the settings store's scheme: component name, "_", property name.

#include <QString>
#include <QStringList>

class TMemIniFile;
using TDateTime = double;

struct DayStateValues {
    QString lblVersion_Caption;
    bool FirstStartDone_Checked = false;
    // Dates and times in the stored form (StoredDates.h), whatever format is shown.
    QString lblProgEnde_Caption;         // the last program end "DD.MM.YYYY hh:nn", "" while running
    QString lblNichtGeschrieben_Caption; // the day the last end could not write, as shown (DateFormat)
    QString lblLetzterStart_Caption;     // date of the last start
    int lblLetzterStart_Tag = 0;         // the same date as a day number
    bool cbxManuellePausenzeit_Checked = false;
    bool mnuAktivitaetenErfassen1_Checked = false;
    QString lblVorletzteAktivitaet_Caption;
    QString lblLetzteAktivitaet_Caption;
    QString lblAktuelleAktivitaet_Caption;
    QString lblAktBeginn_Caption; // "DD.MM.YYYY hh:nn:00"
    QString edtArbeitsbeginn_Text = QStringLiteral("06:45");
    QString edtPlanArbeitszeit_Text = QStringLiteral(" 7:30");
    QString edtPause_Text = QStringLiteral("0:45");
    QString lblErinnerung_Caption;
    bool cbxConvBackup_Checked = false;
    bool cbxShortcutProgStarter_Checked = false;
    bool mnuAbwesenheit_Checked = false;
    bool mnuZeiten_Checked = false;
    QStringList StrSwitcher_Strings;

    // The mini-timer, section "Mini-Timer".
    QString lblTimer_Caption;
    QString lblTimerMeldung_Caption;
};

namespace daystate
{

inline const QString Section = QStringLiteral("Hauptfenster");
inline const QString TimerSection = QStringLiteral("Mini-Timer");

// Reads the values present in the file over v; missing or unreadable keys keep v's values.
void Load(const TMemIniFile &ini, DayStateValues &v);
// Writes the values into the document (not to disk).
void Save(TMemIniFile &ini, const DayStateValues &v);

// True when the stored start date is not today. The day number decides when it is
// stored; files written without it fall back to the date text, read in dateFormat (the
// stored form) or in the format an older build showed.
bool IsNewDay(const DayStateValues &v, TDateTime today, const QString &dateFormat);

// A stored check mark: true when its upper-cased text is "TRUE" (blanks ignored).
bool IsTrueText(const QString &text);

// True when a time edit holds only its mask's blank form (blanks around the ":").
bool IsBlankTime(const QString &text);

} // namespace daystate
