#pragma once
// The frame of the protocol's web pages (month and year): Windows-1252 pages below
// UserDir + "HTML/", with the title above the content and the program's footer.

#include <QColor>
#include <QList>
#include <QString>

// "<html>" up to the bold title above the content.
QString HtmlPageHead(const QString &title);
// The footer line "Erstellt mit der <program> <version>" and the closing tags.
QString HtmlPageFoot();
// Writes html as UserDir + "HTML/" + fileName, making the folder when missing. The path,
// or "" when it could not be written (text 107 was shown).
QString WriteHtmlFile(const QString &fileName, const QString &html);

// A grid as an HTML table (border 1, cell padding 1): heading cells as <th>, every cell
// with its own background, text colour and alignment; texts are escaped, an empty cell
// holds "&nbsp;".
struct HtmlCell {
    QString text;
    QColor background; // invalid: none
    QColor font;       // invalid: the default
    bool heading = false;
    bool right = false;
    bool bold = false;
};
using HtmlRow = QList<HtmlCell>;
QString HtmlTable(const QList<HtmlRow> &rows);
// Six upper-case hexadecimal digits, red first: the colours of the protocol's pages.
QString HtmlColour(const QColor &c);
