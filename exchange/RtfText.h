#pragma once
// The server's notes on a new version come as RTF. This reader understands the part of it
// such notes use: paragraphs and line breaks, bold and italic, "\'hh" characters of
// Windows-1252 and "\uN" characters; everything else (font and colour tables, pictures,
// other formatting) is skipped. The result is HTML with every character of the text
// escaped, so nothing from the file becomes markup of its own.

#include <QByteArray>
#include <QString>

QString RtfToHtml(const QByteArray &rtf);
