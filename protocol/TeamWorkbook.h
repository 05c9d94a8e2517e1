#pragma once
// The team grid as a spreadsheet workbook (".xlsx", written by libxlsxwriter; no
// spreadsheet program is needed). The grid is cut into sheets of at most 256 columns,
// named SheetName1, SheetName2, ... (SheetName alone when one sheet holds it); every cell
// is text, so year and day numbers stay as shown. The heading rows stay in view, on the
// first sheet the label column too.

#include <QString>

class TeamCalendar;

inline constexpr int WorkbookColumnsPerSheet = 256;
// The library that writes workbooks, opened at the first one.
inline constexpr const char *WorkbookLibraryFile = "libxlsxwriter.so.4";
// The most characters a workbook cell holds; a longer text is cut to fit and ends with
// WorkbookCutMark, so that nothing is dropped without a sign.
inline constexpr int WorkbookCellLength = 32767;
inline constexpr QChar WorkbookCutMark = QChar(0x2026); // "…"
QString WorkbookCellText(const QString &text);

// Writes the workbook to fileName (replacing it whole); false with *error set when it could
// not be written, a cell that could not be written included.
bool WriteTeamWorkbook(const TeamCalendar &grid, const QString &sheetName, const QString &fileName,
                       QString *error = nullptr);
