// SPDX-License-Identifier: GPL-3.0-or-later
// The roster listing, fed arbitrary bytes as THIEVES.INF, and the records at its end that a
// player can pick from it.
#include "charfile/ansicodepage.h"
#include "charfile/gamelayout.h"
#include "charfile/roster.h"
#include "fuzz/fuzzsupport.h"
#include "tests/support/memoryfileaccess.h"

#include <cmath>

using namespace quenfar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    std::mt19937_64 random = randomFromInput(data, size);
    QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray before = file;

    RosterListing listing;
    {
        MemoryFileAccess access(file);
        listing = listRoster(QStringLiteral("fuzzed"), access);
        FUZZ_REQUIRE(!access.isOpen(), "the listing left the roster open");
        FUZZ_REQUIRE(access.writeCount() == 0 && file == before, "the listing changed the roster");
    }

    // Length over 120, to the nearest whole number with halves to the even neighbour (the rounding
    // mode a program starts in).
    const qint64 records = qint64(std::nearbyint(double(size) / 120.0));
    if (records > MaxRosterRecords) {
        FUZZ_REQUIRE(!listing.ok && !listing.error.isEmpty(), "a roster of %lld records listed",
                     qlonglong(records));
        return 0;
    }
    FUZZ_REQUIRE(listing.ok, "listing of %zu bytes failed: \"%s\"", size,
                 qPrintable(listing.error));
    FUZZ_REQUIRE(listing.names.size() == records, "%zu bytes listed %lld names, not %lld", size,
                 qlonglong(listing.names.size()), qlonglong(records));
    for (qint64 record = 0; record < records; ++record) {
        QByteArray area = file.mid(record * 120, 15);
        if (const qsizetype end = area.indexOf('\0'); end >= 0)
            area.truncate(end);
        FUZZ_REQUIRE(listing.names[record] == decodeAnsi(area), "name of record %lld is wrong",
                     qlonglong(record + 1));
    }

    // The last listed record may be a short last piece: it must load and save, or be refused,
    // without a byte of the file changing outside it.
    const int lastRecord = int(records);
    checkLoadAndSaveBack(GameKind::QF3, lastRecord, file, locale);
    file = before;
    checkSave(GameKind::QF3, lastRecord, file, randomValidSheet(GameKind::QF3, random, locale),
              locale);
    return 0;
}
