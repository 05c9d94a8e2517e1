#pragma once
// The frame of the protocol's web pages (month and year): Windows-1252 pages below
// UserDir + "HTML/", with the title above the content and the program's footer.

#include <QString>

// "<html>" up to the bold title above the content.
QString HtmlPageHead(const QString &title);
// The footer line "Erstellt mit der <program> <version>" and the closing tags.
QString HtmlPageFoot();
// Writes html as UserDir + "HTML/" + fileName, making the folder when missing. The path,
// or "" when it could not be written (text 107 was shown).
QString WriteHtmlFile(const QString &fileName, const QString &html);
