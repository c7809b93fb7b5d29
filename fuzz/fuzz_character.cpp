// SPDX-License-Identifier: GPL-3.0-or-later
// One game's character loads and saves, fed arbitrary bytes as the character file (for Quenfar 3,
// as the roster). The game comes from FUZZ_GAME (1 to GameCount) at compile time.
#include "fuzz/fuzzsupport.h"

#include <QLocale>

using namespace quenfar;

constexpr GameKind Kind = GameKind(FUZZ_GAME);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    std::mt19937_64 random = randomFromInput(data, size);
    const int recordNumber =
        expectedLayout(Kind).recordSize != 0 ? randomRecordNumber(qint64(size), random) : 0;

    QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    checkLoadAndSaveBack(Kind, recordNumber, file, locale);

    file = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    checkSave(Kind, recordNumber, file, randomValidSheet(Kind, random, locale), locale);
    return 0;
}
