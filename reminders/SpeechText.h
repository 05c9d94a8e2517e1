#pragma once
// The text of a file the speech window reads aloud.

#include <QByteArray>
#include <QString>
#include <optional>

// The text of a file's bytes: nullopt when they hold a zero byte (a program, a picture, an
// archive: never a text); UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::optional<QString> SpeechTextOfBytes(const QByteArray &bytes);
