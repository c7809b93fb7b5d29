// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/ansicodepage.h"

#include <array>

namespace quenfar {

namespace {

// Characters of the bytes 0x80 to 0x9F; 0xA0 to 0xFF are the Latin-1 characters of the same value.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t characterOf(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControlRange[byte - 0x80];
    return byte;
}

std::optional<char> byteOf(char16_t character)
{
    if (character == 0)
        return std::nullopt;
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return char(character);
    for (std::size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == character)
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString decodeAnsi(QByteArrayView bytes)
{
    // Latin-1 already gives each byte the character of the same value, which is right for every
    // byte outside 0x80 to 0x9F; only those are looked up.
    QString text = QString::fromLatin1(bytes);
    char16_t *characters = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (characters[i] >= 0x80 && characters[i] <= 0x9F)
            characters[i] = characterOf(static_cast<unsigned char>(characters[i]));
    }
    return text;
}

AnsiEncoding encodeAnsi(QStringView text)
{
    AnsiEncoding result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = byteOf(text[i].unicode());
        if (!byte) {
            result.bytes.clear();
            result.unencodableAt = i;
            return result;
        }
        result.bytes.append(*byte);
    }
    return result;
}

QString characterAt(QStringView text, qsizetype position)
{
    const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size() &&
                      text.at(position + 1).isLowSurrogate();
    return text.mid(position, pair ? 2 : 1).toString();
}

} // namespace quenfar
