// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quenfar {

// Names are stored in Windows-1252, the Western ANSI code page, whatever the machine's own code
// page, so that a file reads the same everywhere. Each of the 255 non-zero bytes has a character of
// its own (the five bytes that code page leaves unassigned map to the control characters of the
// same value), so every stored name loads and saves back unchanged.
QString decodeAnsi(QByteArrayView bytes);

// The bytes of a text, or the position of the first character that has no byte (including U+0000,
// which would end the name early).
struct AnsiEncoding {
    QByteArray bytes;
    qsizetype unencodableAt = -1;
};
AnsiEncoding encodeAnsi(QStringView text);

// The character that starts at a position, whole: one beyond the first 65536 takes two places in a
// text, and a message that names it must show both.
QString characterAt(QStringView text, qsizetype position);

} // namespace quenfar
