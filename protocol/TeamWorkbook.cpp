/*
 * Turns a TeamCalendar into an .xlsx file through libxlsxwriter, which is bound at run time.
 * WriteTeamWorkbook takes the function table from XlsxLibrary, builds the book in a temporary
 * folder, cuts the grid's columns into sheets and writes the non-empty cells as text passed
 * through WorkbookCellText. The library has to close the book before the finished bytes are read
 * back and put in place of the target, so a failure before that last step leaves the target file
 * untouched.
 */
#include "protocol/TeamWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <xlsxwriter.h>

#include "foundation/SafeFile.h"
#include "platform/LateLibrary.h"
#include "protocol/TeamCalendar.h"

namespace
{

// libxlsxwriter, opened at the first workbook (it brings libcrypto along, which would stay
// resident for every run that never writes one).
struct XlsxApi {
    // decltype takes each signature from the library's header without evaluating the function, so
    // a pointer cannot drift from the declaration it stands for.
    decltype(&workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&workbook_add_format) workbookAddFormat = nullptr;
    decltype(&format_set_num_format) formatSetNumFormat = nullptr;
    decltype(&workbook_add_worksheet) workbookAddWorksheet = nullptr;
    decltype(&worksheet_write_string) worksheetWriteString = nullptr;
    decltype(&worksheet_set_column) worksheetSetColumn = nullptr;
    decltype(&worksheet_freeze_panes) worksheetFreezePanes = nullptr;
    decltype(&workbook_close) workbookClose = nullptr;
    decltype(&lxw_strerror) strerror = nullptr;
};

// Gives the function table, or null with the reason in error. The lambda returns nullopt both when
// the library does not open and when complete reports a failure.
const XlsxApi *XlsxLibrary(QString &error)
{
    return LoadedOnce<XlsxApi>(error, [](QString &failure) -> std::optional<XlsxApi> {
        TLateLibrary library;
        if (!library.open(WorkbookLibraryFile, failure))
            return std::nullopt;
        XlsxApi a;
        library.resolve("workbook_new_opt", a.workbookNewOpt);
        library.resolve("workbook_add_format", a.workbookAddFormat);
        library.resolve("format_set_num_format", a.formatSetNumFormat);
        library.resolve("workbook_add_worksheet", a.workbookAddWorksheet);
        library.resolve("worksheet_write_string", a.worksheetWriteString);
        library.resolve("worksheet_set_column", a.worksheetSetColumn);
        library.resolve("worksheet_freeze_panes", a.worksheetFreezePanes);
        library.resolve("workbook_close", a.workbookClose);
        library.resolve("lxw_strerror", a.strerror);
        // The names are resolved first and judged together here, so no table with a missing
        // function is handed out.
        if (!library.complete(failure))
            return std::nullopt;
        return a;
    });
}

} // namespace

// Cuts by code points, so a character that takes two UTF-16 units is never split. A text of 32768
// characters keeps its first 32766 and gains the mark, which makes 32767.
QString WorkbookCellText(const QString &text)
{
    // The workbook counts characters, not UTF-16 units.
    QList<uint> chars = text.toUcs4();
    if (chars.size() <= WorkbookCellLength)
        return text;
    chars.resize(WorkbookCellLength - 1);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size()) +
           WorkbookCutMark;
}

bool WriteTeamWorkbook(const TeamCalendar &grid, const QString &sheetName, const QString &fileName,
                       QString *error)
{
    // Stores the reason if the caller wants one and returns false, so an error exit is a single
    // return.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // libxlsxwriter writes to a path of its own choosing; the finished workbook then
    // replaces the target in one step.
    QString missing;
    const XlsxApi *x = XlsxLibrary(missing);
    if (!x)
        return fail(missing);
    // The folder and what is in it go away with this object, on the error exits too.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(work.errorString());
    const QByteArray tempPath = QFile::encodeName(work.filePath(QStringLiteral("book.xlsx")));
    // Held in a variable because options.tmpdir is a bare pointer into these bytes.
    const QByteArray tmpDir = QFile::encodeName(work.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    lxw_workbook *book = x->workbookNewOpt(tempPath.constData(), &options);
    if (!book)
        return fail(QStringLiteral("workbook"));
    lxw_format *textFormat = x->workbookAddFormat(book);
    // "@" is the spreadsheet format for text; it keeps numbers in cells from being shown as
    // numeric values.
    x->formatSetNumFormat(textFormat, "@");

    const int cols = grid.ColumnCount();
    const int rows = grid.RowCount();
    // Rounds up: 732 columns (365 + 366 + the label column) give (732 + 255) / 256 = 3 sheets, of
    // 256, 256 and 220 columns.
    const int sheets = (cols + WorkbookColumnsPerSheet - 1) / WorkbookColumnsPerSheet;
    const QString base = sheetName.isEmpty() ? QStringLiteral("Abwesenheiten") : sheetName;
    for (int s = 0; s < sheets; ++s) {
        // Sheet names are at most 31 characters and cannot hold []:*?/\.
        QString name = sheets == 1 ? base : base + QString::number(s + 1);
        for (QChar &c : name)
            if (QStringLiteral("[]:*?/\\").contains(c))
                c = u'_';
        const QByteArray utf8 = name.left(31).toUtf8();
        lxw_worksheet *sheet = x->workbookAddWorksheet(book, utf8.constData());
        if (!sheet) {
            // Closing also frees the book, so the early exits must do it once and not touch the
            // book afterwards.
            x->workbookClose(book);
            return fail(QStringLiteral("sheet %1").arg(name));
        }
        const int first = s * WorkbookColumnsPerSheet;
        const int count = std::min(WorkbookColumnsPerSheet, cols - first);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < count; ++c) {
                // The grid is read by its own column number, the sheet is written from column 0
                // again.
                const QString t = grid.Text(first + c, r);
                if (t.isEmpty())
                    continue;
                const lxw_error written = x->worksheetWriteString(
                    sheet, lxw_row_t(r), lxw_col_t(c), WorkbookCellText(t).toUtf8().constData(), textFormat);
                if (written != LXW_NO_ERROR) {
                    x->workbookClose(book);
                    // Row and column are reported counting from 1 and across the sheets: the first
                    // cell of the second sheet is (1, 257).
                    return fail(QStringLiteral("%1 (%2, %3)")
                                    .arg(QString::fromUtf8(x->strerror(written)))
                                    .arg(r + 1)
                                    .arg(first + c + 1));
                }
            }
        x->worksheetSetColumn(sheet, 0, lxw_col_t(count - 1), s == 0 ? 3.5 : 3.5, textFormat);
        // Has to follow the call for the whole range, which would otherwise set the label column
        // back to the narrow width.
        if (s == 0)
            x->worksheetSetColumn(sheet, 0, 0, 22, textFormat);
        x->worksheetFreezePanes(sheet, TeamCalendar::HeadingRows, s == 0 ? 1 : 0);
    }
    // The library puts the file together while closing, so a full disk, for example, shows up here
    // and not at the single cells.
    const lxw_error closed = x->workbookClose(book);
    if (closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(x->strerror(closed)));
    QFile f(QString::fromLocal8Bit(tempPath));
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.errorString());
    QString why;
    if (!WriteFileSafely(fileName, f.readAll(), &why))
        return fail(why);
    return true;
}
