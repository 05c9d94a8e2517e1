// The export window's exports: the file name of a run, and the absences, working times,
// activity times and overtime written to it.

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>

#include "exchange/ExportNaming.h"
#include "exchange/ExportWindow.h"
#include "exchange/FlatFile.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/ProgramStateCommon.h"
#include "foundation/Texts.h"
#include "platform/DesktopOpen.h"

namespace
{

// 5 March 2024 becomes 20240305, and an invalid date gives an empty string. The fixed width makes
// names with such dates sort in date order.
QString day8(QDate d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// ---- the absence export ---------------------------------------------------------------------

QString ExportWindow::prepareFileName(Page p, const QString &name, bool &go)
{
    // Turns the run's name into a full path and settles whether it may be written. The caller must
    // test go, not the returned string: it becomes true only after the overwrite question and the
    // folder check have passed.
    TExportPage &pg = m_pages[p];
    go = false;
    pg.fnm->setText(QuotedIfBlank(pg.fnm->text()));
    ExportAffixes a{pg.edtPrefix->text(),  pg.cbxPreDatum->isChecked(),  pg.cbxPreZeitraum->isChecked(),
                    pg.edtPostfix->text(), pg.cbxPostDatum->isChecked(), pg.cbxPostZeitraum->isChecked()};
    QString file = ExportFileName(name, a, Today(), pg.dtpVon->date(), pg.dtpBis->date(), p == Overtime);
    // A name without a folder lands under UserDir in Export/. UserDir is joined without a
    // separator, so it has to end in one.
    if (QFileInfo(file).isRelative())
        file = UserDir + QStringLiteral("Export/") + file;
    // On a refusal the run ends without any message: markUsed has already hidden the last result,
    // and nothing replaces it.
    if (QFileInfo::exists(file) &&
        QMessageBox::question(this, windowTitle(), Format(text(109), {QFileInfo(file).fileName()}),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return QString();
    // mkpath also succeeds when the folder already exists, so text 110 stands for a folder that
    // could not be made.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        showResult(p, text(110));
        return QString();
    }
    go = true;
    return file;
}

void ExportWindow::showResult(Page p, const QString &t)
{
    m_pages[p].lblFertig->setText(t);
    m_pages[p].lblFertig->show();
}

// Returns the number of days written, 0 for a period without matching days, or -1 when the user
// declined or writing failed. The collected days pass through m_days, which the Write methods
// read, so it must be filled before the switch and is emptied at the end.
int ExportWindow::ExportAbsences(bool open)
{
    TExportPage &pg = m_pages[Absences];
    markUsed(Absences);
    const AbsenceFormat format = absenceFormat();
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    QString file;
    if (format != AbsenceFormat::MailProgram) {
        bool go = false;
        file = prepareFileName(Absences, WithFormatExtension(Unquoted(pg.fnm->text()), format), go);
        if (!go)
            return -1;
    }
    // Set after prepareFileName, so that its question appears with the normal cursor and its early
    // return leaves no override behind. Each setOverrideCursor needs its own
    // restoreOverrideCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AbsenceKindFilter kinds{QString()};
    // Letter and check box are paired by position: box 0 adds H, box 6 adds K. Reordering either
    // side alone would export the wrong kinds.
    for (int i = 0; i < 8; ++i)
        if (absenceKinds[i]->isChecked())
            kinds.letters += QStringLiteral("HUFRTSKO").at(i);
    m_days = CollectAbsences(from, to, kinds);
    int written = -1;
    switch (format) {
    case AbsenceFormat::VCalendar:
        written = WriteCalendarFile(1, file);
        break;
    case AbsenceFormat::ICalendar:
        written = WriteCalendarFile(2, file);
        break;
    case AbsenceFormat::FlatFile:
        written = WriteAbsenceFlatFile(file);
        break;
    case AbsenceFormat::MailProgram:
        written = WriteMailAppointments(open);
        break;
    }
    // Both end days count: 1 to 31 March is 30 days apart and gives a period of 31.
    const QString period = QString::number(from.daysTo(to) + 1);
    if (written >= 0) {
        showResult(Absences, Format(text(3880), {QString::number(written), period}));
        // WriteMailAppointments has opened its own file by now, and file is empty for that format.
        // A file without days is kept but not opened.
        if (open && written > 0 && format != AbsenceFormat::MailProgram)
            openWritten(file);
    } else {
        showResult(Absences, text(111));
    }
    m_days.clear();
    QApplication::restoreOverrideCursor();
    return written;
}

// Kind 1 writes vCalendar and any other kind iCalendar, from the days the caller left in m_days.
// With no days a file is still written and 0 returned, so a caller has to compare with -1 to
// detect failure.
int ExportWindow::WriteCalendarFile(int kind, const QString &fileName)
{
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QByteArray bytes = kind == 1 ? VCalendarBytes(m_days, names)
                                       : ICalendarBytes(m_days, names, {text(1300), text(2), CalendarOwner},
                                                        QDateTime::currentDateTime());
    return WriteExportFile(fileName, bytes) ? int(m_days.size()) : -1;
}

// One record per entry of m_days, with its cells in the order of the chosen columns. The same list
// from selectedColumns drives the records here and the titles in flatHeader.
int ExportWindow::WriteAbsenceFlatFile(const QString &fileName)
{
    const TExportPage &pg = m_pages[Absences];
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const AbsenceDay &d : m_days)
        records << AbsenceRecord(d, cols, pg.edtName->text(), names);
    return ExportFlatFile(fileName, flatHeader(Absences), records, pg.options()) ? int(m_days.size()) : -1;
}

QStringList ExportWindow::flatHeader(Page p) const
{
    const TExportPage &pg = m_pages[p];
    const QList<int> cols = pg.selectedColumns();
    QStringList header;
    // cols[i] belongs to item i of the chosen list, as selectedColumns walks that list in order. A
    // 0 marks a name that is no column of this page, and its title is left out.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i] > 0)
            header << pg.lbxAuswahl->item(i)->text();
    return header;
}

// Common end of the flat-file exports: the caller's result text appears only if the file was
// written, otherwise text 111, and a failed run opens nothing.
void ExportWindow::finishExport(Page p, bool written, bool open, const QString &file, const QString &result)
{
    showResult(p, written ? result : text(111));
    if (written && open)
        openWritten(file);
}

bool ExportWindow::openWritten(const QString &file)
{
    if (platform::desktopOpener().open(file, QString()))
        return true;
    // The desktop has no program for it or could not start one: the file is there all the
    // same, and the user is told where.
    ShowMessage(MessageKind::Warning, Format(text(3896), {QDir::toNativeSeparators(file)}));
    return false;
}

// ---- the work-time and overtime exports ------------------------------------------------------

int ExportWindow::ExportWorkTimes(bool open)
{
    // Writes one record per collected day line and returns their number, or -1 if the run was
    // stopped or the file not written.
    TExportPage &pg = m_pages[WorkTimes];
    markUsed(WorkTimes);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(WorkTimes, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const WorkTimeCollection collected = CollectWorkTimes(from, to, cbxMitArbeitszeit->isChecked());
    const AbsenceKindNameTable names = LoadAbsenceKindNames();
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const MonthDayLine &d : collected.days)
        records << WorkTimeRecord(d, cols, pg.edtName->text(), names);
    const bool written = ExportFlatFile(file, flatHeader(WorkTimes), records, pg.options());
    QString result =
        Format(text(3880), {QString::number(records.size()), QString::number(from.daysTo(to) + 1)});
    // A month that could not be read is no month without days: the user learns which.
    if (!collected.unreadable.isEmpty())
        result += u'\n' + Format(text(8050), {collected.unreadable.join(QStringLiteral(", "))});
    finishExport(WorkTimes, written, open, file, result);
    QApplication::restoreOverrideCursor();
    return written ? int(records.size()) : -1;
}

// Returns the days exported, not the records, because the count is taken from the collection and
// not from the list of records.
int ExportWindow::ExportActivities(bool open)
{
    TExportPage &pg = m_pages[Activities];
    markUsed(Activities);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(Activities, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AnalysisRequest request{rbtnUhrzeit->isChecked(), rbtnIndustrie->isChecked(), from, to,
                                  edtNachkomma->value()};
    // Without a valid period or a source for the analysis there is no table. The file is then
    // still written, with no records, and the result reports 0 days.
    const analysis::Table *table = from <= to && EnsureAnalysis ? EnsureAnalysis(request) : nullptr;
    ActivityExportOptions o;
    o.columns = pg.selectedColumns();
    o.nameColumn = pg.edtName->text();
    o.beginEndRows = cbxZeilenBeginnEnde->isChecked();
    o.workTimeRow = cbxArbeitszeitSumme->isChecked();
    o.look = {request.decimal ? analysis::Display::Decimal : analysis::Display::Clock, request.decimals};
    const ActivityExportRecords collected =
        table ? CollectActivityRecords(*table, Transformations, o) : ActivityExportRecords();
    const bool written = ExportFlatFile(file, flatHeader(Activities), collected.records, pg.options());
    // Unlike the work-time and overtime exports, a result without days is not opened.
    finishExport(Activities, written, open && collected.days > 0, file,
                 Format(text(3880), {QString::number(collected.days), QString::number(from.daysTo(to) + 1)}));
    QApplication::restoreOverrideCursor();
    return written ? collected.days : -1;
}

// The rows come through the OvertimeRows callback. If none is set, an empty list goes through the
// same path and the file holds no records.
int ExportWindow::ExportOvertime(bool open)
{
    TExportPage &pg = m_pages[Overtime];
    markUsed(Overtime);
    const QDate from = pg.dtpVon->date(), to = pg.dtpBis->date();
    bool go = false;
    const QString file = prepareFileName(Overtime, Unquoted(pg.fnm->text()), go);
    if (!go)
        return -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<OvertimeMonthRow> months =
        CollectOvertimeMonths(OvertimeRows ? OvertimeRows() : QList<OvertimeMonthRow>(), from, to);
    const QList<int> cols = pg.selectedColumns();
    QList<QStringList> records;
    for (const OvertimeMonthRow &m : months)
        records << OvertimeRecord(m, cols, pg.edtName->text());
    const bool written = ExportFlatFile(file, flatHeader(Overtime), records, pg.options());
    // The period is reported in months here, where the other exports count days.
    finishExport(Overtime, written, open, file,
                 Format(text(3891), {int(records.size()), PeriodInMonths(from, to)}));
    QApplication::restoreOverrideCursor();
    return written ? int(records.size()) : -1;
}

int ExportWindow::WriteMailAppointments(bool)
{
    // No mail program here takes appointments by automation: the days go into an
    // iCalendar file that the desktop hands to its calendar program, which imports them.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QDate from = m_pages[Absences].dtpVon->date(), to = m_pages[Absences].dtpBis->date();
    if (!QDir().mkpath(folder))
        return -1;
    // The year 2024 gives appointments_20240101-20241231.ics in the cache folder, so runs for
    // different periods do not share a file.
    const QString file = folder + QStringLiteral("/appointments_%1-%2.ics").arg(day8(from), day8(to));
    if (WriteCalendarFile(2, file) < 0)
        return -1;
    // Checked after writing: with no days the calendar program is not started, and 0 reports an
    // empty result instead of a failure.
    if (m_days.isEmpty())
        return 0;
    // A file the desktop does not open counts as a failure, since the days then reached no
    // calendar.
    return openWritten(file) ? int(m_days.size()) : -1;
}
