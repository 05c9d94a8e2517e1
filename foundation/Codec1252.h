#pragma once
// The one codec of every data file: single-byte Windows-1252.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cp1252
{

// Every byte maps to one character (the five bytes Windows-1252 leaves unassigned map to
// the control characters of the same number, so any file reads and writes back unchanged).
QString decode(const QByteArray &bytes);

// The bytes of text. A character Windows-1252 cannot hold becomes "?" and *ok (when
// given) is set to false; callers that must not lose data check it first with canEncode.
QByteArray encode(const QString &text, bool *ok = nullptr);

// The bytes read as text (compared without decoding them).
bool equals(QByteArrayView bytes, QStringView text);

bool canEncode(QChar c);
bool canEncode(const QString &text);

} // namespace cp1252
