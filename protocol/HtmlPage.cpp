/*
 * Builds web pages as strings and puts them on disk. A caller joins HtmlPageHead, its content
 * (such as a grid from HtmlTable) and HtmlPageFoot, then hands the result to WriteHtmlFile. The
 * head leaves body and center open and the foot closes them, so the two belong together.
 */
#include "protocol/HtmlPage.h"

#include "foundation/Codec1252.h"
#include "foundation/FileCopy.h"
#include "foundation/Format.h"
#include "foundation/MessageSink.h"
#include "foundation/ProgramState.h"
#include "foundation/SafeFile.h"
#include "foundation/Texts.h"

QString HtmlPageHead(const QString &title)
{
    const QString t = title.toHtmlEscaped();
    // The charset named here must match the cp1252 encoding in WriteHtmlFile, or umlauts would
    // show wrongly.
    return QStringLiteral("<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1252\"><title>") + t +
           QStringLiteral("</title></head><body><center>\r\n<b>") + t + QStringLiteral("</b><br>\r\n");
}

QString HtmlPageFoot()
{
    return QStringLiteral("<br><b>") + Format(text(1217), {ProgramTitle, ProgramVersion}).toHtmlEscaped() +
           QStringLiteral("</b>\r\n</center></body></html>");
}

QString WriteHtmlFile(const QString &fileName, const QString &html)
{
    QString dir = UserDir + QStringLiteral("HTML");
    const QString file = dir + u'/' + fileName;
    // The file is written only once the folder is there; a failure of either step ends in the same
    // message and an empty path.
    if (!EnsureDirectory(dir, false) || !WriteFileSafely(file, cp1252::encode(html))) {
        ShowMessage(MessageKind::Error, Format(text(107), {file}));
        return QString();
    }
    return file;
}

QString HtmlColour(const QColor &c)
{
    // QColor(255, 128, 0) gives "#ff8000", returned as "FF8000"; HtmlTable puts the "#" back.
    return c.name(QColor::HexRgb).mid(1).toUpper();
}

QString HtmlTable(const QList<HtmlRow> &rows)
{
    QString html = QStringLiteral("<table border=1 cellpadding=1 cellspacing=0>\r\n");
    for (const HtmlRow &row : rows) {
        html += QStringLiteral(" <tr>");
        for (const HtmlCell &cell : row) {
            const QString tag = cell.heading ? QStringLiteral("th") : QStringLiteral("td");
            html += u'<' + tag;
            if (cell.background.isValid())
                html += QStringLiteral(" bgcolor=#") + HtmlColour(cell.background);
            if (cell.right)
                html += QStringLiteral(" align=right");
            html += u'>';
            // Escaping comes first: done later, it would also escape the "&nbsp;" and the tags
            // added below.
            QString t = cell.text.toHtmlEscaped();
            if (t.isEmpty())
                t = QStringLiteral("&nbsp;");
            if (cell.font.isValid())
                t = QStringLiteral("<font color=#") + HtmlColour(cell.font) + u'>' + t +
                    QStringLiteral("</font>");
            // Browsers show a th cell in bold already.
            if (cell.bold && !cell.heading)
                t = QStringLiteral("<b>") + t + QStringLiteral("</b>");
            html += t + QStringLiteral("</") + tag + u'>';
        }
        html += QStringLiteral("</tr>\r\n");
    }
    return html + QStringLiteral("</table>\r\n");
}
