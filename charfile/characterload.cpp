// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"

#include "charfile/characterplace.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"

namespace quenfar {

namespace {

// Why a load stopped at a field whose bytes the file does not hold whole: where the file ends, the
// field it ends inside or before, and the bytes that field takes in the file.
QString endsTooSoon(const GameInfo &game, const CharacterLocation &location,
                    const FieldPlace &place, qint64 length)
{
    // Both ends count from 0 and are inclusive. With records of 100 bytes, a two-byte field at
    // offset 10 of record 3 gives first = 2 * 100 + 10 = 210 and last = 211.
    const qint64 first = recordStart(game, location) + place.offset;
    const qint64 last = first + byteCountOf(place) - 1;
    const QString bytes =
        first == last
            ? CharacterFileText::tr("byte %1").arg(numberToText(first))
            : CharacterFileText::tr("bytes %1 to %2").arg(numberToText(first), numberToText(last));
    const QString size = length == 1 ? CharacterFileText::tr("1 byte")
                                     : CharacterFileText::tr("%1 bytes").arg(numberToText(length));
    const QString field = fieldLabel(place.field);
    // Since first counts from 0, a file of exactly first bytes stops just before the field. For a
    // field at bytes 210 to 211, a length of 211 is inside and a length of 210 is before.
    const bool inside = length > first;
    if (!game.isRoster())
        return inside ? CharacterFileText::tr("The file ends after %1, inside the %2, %3.")
                            .arg(size, field, bytes)
                      : CharacterFileText::tr("The file ends after %1, before the %2, %3.")
                            .arg(size, field, bytes);
    const QString record = numberToText(location.recordNumber);
    return inside
               ? CharacterFileText::tr("The roster ends after %1, inside the %2 of record %3, %4.")
                     .arg(size, field, record, bytes)
               : CharacterFileText::tr("The roster ends after %1, before the %2 of record %3, %4.")
                     .arg(size, field, record, bytes);
}

} // namespace

bool recordNumberFits(const GameInfo &game, const CharacterLocation &location)
{
    // A file of one character ignores the record number. In a roster the lower bound matters to
    // recordStart, which would turn record 0 into a negative offset.
    return !game.isRoster() ||
           (location.recordNumber >= 1 && location.recordNumber <= MaxRosterRecords);
}

QString noSuchRecord(const CharacterLocation &location)
{
    return CharacterFileText::tr("The roster has no record %1.").arg(location.recordNumber);
}

std::optional<CharacterOnDisk> LoadResult::onDisk() const
{
    // The stamp alone decides: a load that failed after stamping the file still returns a value,
    // with whatever bytes it had read.
    if (!stamp)
        return std::nullopt;
    return CharacterOnDisk{*stamp, bytes};
}

CharacterSheet sheetFromLoad(const LoadResult &result)
{
    CharacterSheet sheet;
    // After a failed load this fills just the fields ahead of the failure, so check ok before
    // treating the sheet as complete.
    for (const LoadStep &step : result.steps)
        applyLoadStep(sheet, step);
    return sheet;
}

LoadResult loadCharacter(const CharacterLocation &location)
{
    FileAccess file;
    return loadCharacter(location, file);
}

LoadResult loadCharacter(const CharacterLocation &location, FileAccess &file)
{
    const GameLayout &layout = layoutOf(location.kind);
    LoadResult result;
    // Checked before the open, so a bad record number leaves the file untouched and the stamp
    // empty.
    if (!recordNumberFits(layout.game, location)) {
        result.error = noSuchRecord(location);
        return result;
    }
    if (!file.open(location.path, FileAccess::Mode::ReadOnly)) {
        result.error =
            CharacterFileText::tr("The file could not be opened: %1").arg(file.errorString());
        return result;
    }
    const CloseOnExit closer(file);
    const qint64 start = recordStart(layout.game, location);
    FileStamp stamp;
    if (!stampOf(file, stamp)) {
        result.error =
            CharacterFileText::tr("The file could not be read: %1").arg(file.errorString());
        return result;
    }
    // Stored before the bytes are read, so that onDisk() has an answer even when the read or a
    // later decode fails.
    result.stamp = stamp;
    const qint64 length = stamp.length;
    if (!readCompared(file, layout, start, length, result.bytes)) {
        result.error =
            CharacterFileText::tr("The file could not be read: %1").arg(file.errorString());
        return result;
    }

    for (const FieldPlace &place : layout.fields) {
        // Zero places add no step, so steps can be shorter than layout.fields and must not be
        // matched to it by index.
        if (place.encoding == Encoding::Zero)
            continue;
        LoadStep step;
        // A file that is too short shows up here, at the first field whose bytes are incomplete.
        // The steps already appended stay in the result, while ok remains false.
        if (!decodeField(place, result.bytes.character, layout.game.highestItemCode, step)) {
            result.error = endsTooSoon(layout.game, location, place, length);
            return result;
        }
        result.steps.append(step);
    }
    result.ok = true;
    return result;
}

DiskCheck checkOnDisk(const CharacterLocation &location, const CharacterOnDisk &known,
                      FileAccess &file)
{
    const GameLayout &layout = layoutOf(location.kind);
    DiskCheck check;
    if (!file.open(location.path, FileAccess::Mode::ReadOnly)) {
        check.error =
            CharacterFileText::tr("The file could not be opened: %1").arg(file.errorString());
        return check;
    }
    const CloseOnExit closer(file);
    const qint64 start = recordStart(layout.game, location);
    // A negative size signals failure, and the test below catches it before the length is used for
    // reading.
    const qint64 length = file.size();
    CharacterBytes bytes;
    if (length < 0 || !readCompared(file, layout, start, length, bytes)) {
        check.error =
            CharacterFileText::tr("The file could not be read: %1").arg(file.errorString());
        return check;
    }
    // Set once the bytes are in hand. While readable is false, changed is false too and says
    // nothing about the file.
    check.readable = true;
    // Only the bytes are compared, not the stamp, so a file rewritten with the same content counts
    // as unchanged.
    check.changed = bytes != known.bytes;
    return check;
}

} // namespace quenfar
