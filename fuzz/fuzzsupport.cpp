// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzzsupport.h"

#include "charfile/ansicodepage.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace quenfar;

// Holds the loading and saving of character files to rules worked out from the tests' own layouts,
// and ends the process at the first breach. Each game's layout becomes a table of byte roles,
// which tells whether a load or save must succeed and which bytes it may change. Draws seeded from
// the input supply record numbers and sheets. checkLoadAndSaveBack and checkSave then run the real
// load and save on bytes in memory and compare the outcome with the table. Both save into the
// caller's array, so a caller that wants the original input for another check must restore it
// first.
void fuzzFailure(const char *file, int line, const char *condition, const char *format, ...)
{
    std::fprintf(stderr, "%s:%d: property failed: %s\n  ", file, line, condition);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "\n");
    // Aborting makes the fuzzer keep the input as a crash. The checks count on control not coming
    // back here, since later steps use what earlier ones established.
    std::abort();
}

namespace {

// The roles of each byte, from the tests' own layouts (tests/support/testlayout.h), which are
// written out apart from the core's tables.
ExpectedLayout makeLayout(GameKind kind)
{
    const fixture::Layout tested = fixture::layoutFor(kind);
    ExpectedLayout layout{kind, tested.highestCode, fixture::testGame(kind).recordSize, tested.end,
                          {},   tested.loadOrder};
    auto mark = [&layout](int first, int count, ByteRole role) {
        for (int offset = first; offset < first + count; ++offset)
            layout.roles[offset] = role;
    };
    for (const fixture::Place &place : tested.loadOrder) {
        switch (place.width) {
        case fixture::Width::Name:
            mark(place.offset, fixture::byteCount(place.width), ByteRole::Name);
            break;
        case fixture::Width::Int16:
        case fixture::Width::Int32:
            mark(place.offset, fixture::byteCount(place.width), ByteRole::Number);
            break;
        case fixture::Width::Code:
            mark(place.offset, 1, ByteRole::ItemCode);
            break;
        case fixture::Width::Uses:
            mark(place.offset, 1, ByteRole::Uses);
            break;
        }
    }
    // Marked last, so a byte listed here ends up as Zero even if a field of the load order covers
    // it too.
    for (int zeroed : tested.zeroedBytes)
        mark(zeroed, 1, ByteRole::Zero);
    return layout;
}

// Up to 16 bytes from the offset as spaced hex, for failure messages; fewer near the end of the
// file.
QString bytesAt(const QByteArray &file, qint64 offset)
{
    return QString::fromLatin1(file.mid(offset, 16).toHex(' '));
}

// Both ends are included, and lowest must not exceed highest.
int pick(std::mt19937_64 &random, int lowest, int highest)
{
    return std::uniform_int_distribution<int>(lowest, highest)(random);
}

// A value of the range, often one of its edges.
qint64 randomValue(std::mt19937_64 &random, qint64 lowest, qint64 highest)
{
    // Each edge comes up in at least one draw of eight, and so does zero, or the edge nearest to
    // it when the range leaves zero out. The other five draws are uniform over the range.
    switch (pick(random, 0, 7)) {
    case 0:
        return lowest;
    case 1:
        return highest;
    case 2:
        return std::clamp<qint64>(0, lowest, highest);
    default:
        return std::uniform_int_distribution<qint64>(lowest, highest)(random);
    }
}

// The value written in one of the forms a player may type that all store it unchanged.
QString randomText(std::mt19937_64 &random, qint64 value, const QLocale &locale)
{
    // With the US English locale, 1234 may come out as " 1234  ", "1,234", "1234.0", "1234.4",
    // "+1234" or "1234". A negative value gets no plus sign, and -7 with a fraction is "-7.4",
    // which still rounds to -7.
    QString plain = QString::number(value);
    switch (pick(random, 0, 5)) {
    case 0:
        return QLatin1Char(' ') + plain + QLatin1String("  ");
    case 1:
        return locale.toString(value);
    case 2:
        return plain + locale.decimalPoint() + QLatin1Char('0');
    case 3:
        // A fraction below a half rounds back to the whole number, either side of zero.
        return plain + locale.decimalPoint() + QLatin1Char('4');
    case 4:
        return value >= 0 ? locale.positiveSign() + plain : plain;
    default:
        return plain;
    }
}

// A field's value in the sheet, as text: an item by its code.
QString valueOf(const CharacterSheet &sheet, SheetField field)
{
    // Slots count from 1 while the Item array counts from 0. Other fields are reached through the
    // pointer that text() gives.
    return field.kind == FieldKind::Item ? QString::number(sheet.Item[field.slot - 1])
                                         : *sheet.text(field);
}

// Compares only the fields this game keeps, and compares them as text: "5.0" and "5" differ. Both
// sheets must therefore hold numbers in the plain form a load gives.
bool sameFields(const ExpectedLayout &layout, const CharacterSheet &a, const CharacterSheet &b)
{
    return std::all_of(layout.fields.cbegin(), layout.fields.cend(),
                       [&](const fixture::Place &place) {
                           return valueOf(a, place.field) == valueOf(b, place.field);
                       });
}

// Every field of the sheet, the game's or not.
QByteArray describe(const CharacterSheet &sheet)
{
    QStringList parts;
    for (std::size_t kind = 0; kind < FieldKindCount; ++kind) {
        const bool perSlot =
            FieldKind(kind) == FieldKind::Item || FieldKind(kind) == FieldKind::ItemExtra;
        // Fields without slots make a single pass with slot 0; items and their extras run from
        // slot 1 to SlotCount.
        for (int slot = perSlot ? 1 : 0; slot <= (perSlot ? CharacterSheet::SlotCount : 0); ++slot)
            parts << valueOf(sheet, {FieldKind(kind), slot});
    }
    return parts.join(QLatin1Char('|')).toUtf8();
}

// The name is only a label, as the bytes come from the MemoryFileAccess passed beside it.
CharacterLocation locationOf(GameKind kind, int recordNumber)
{
    return {kind, QStringLiteral("fuzzed"), recordNumber};
}

// Loads one record and checks the outcome both ways: the load must succeed exactly when the layout
// says the file holds the character. A rightly refused load is returned too, so the caller must
// look at ok unless it already knows the record fits.
LoadResult loadChecked(const ExpectedLayout &layout, int recordNumber, QByteArray &file)
{
    const QByteArray before = file;
    MemoryFileAccess access(file);
    LoadResult result = loadCharacter(locationOf(layout.kind, recordNumber), access);
    FUZZ_REQUIRE(!access.isOpen(), "the load left the file open");
    FUZZ_REQUIRE(access.writeCount() == 0 && file == before, "the load changed the file");
    const bool holds = layout.holdsCharacter(file.size(), recordNumber);
    FUZZ_REQUIRE(result.ok == holds, "load of record %d of %lld bytes: ok %d, error \"%s\"",
                 recordNumber, qlonglong(file.size()), result.ok, qPrintable(result.error));
    FUZZ_REQUIRE(result.ok || !result.error.isEmpty(), "a failed load gave no reason");
    if (result.ok) {
        FUZZ_REQUIRE(result.steps.size() == layout.fields.size(),
                     "the load read %lld fields, not %lld", qlonglong(result.steps.size()),
                     qlonglong(layout.fields.size()));
        for (const LoadStep &step : result.steps) {
            if (step.field.kind == FieldKind::Item)
                FUZZ_REQUIRE(step.itemCode >= 0 && step.itemCode <= layout.highestItemCode,
                             "item code %d loaded", step.itemCode);
            // The name's area is 15 bytes, so a name with no zero byte in it can load with 15
            // characters.
            if (step.field.kind == FieldKind::Name)
                FUZZ_REQUIRE(step.text.size() <= 15, "a name of %lld characters loaded",
                             qlonglong(step.text.size()));
        }
    }
    return result;
}

// Every byte outside the character's own layout is as it was, and the file kept its length.
void requireOnlyOwnedChanged(const ExpectedLayout &layout, int recordNumber,
                             const QByteArray &before, const QByteArray &after)
{
    FUZZ_REQUIRE(after.size() == before.size(), "the save changed the length from %lld to %lld",
                 qlonglong(before.size()), qlonglong(after.size()));
    // Bytes ahead of the record give a negative offset into the layout, which roleAt reports as
    // Other, so neighbouring records on both sides are covered.
    const qint64 start = layout.start(recordNumber);
    for (qint64 offset = 0; offset < before.size(); ++offset) {
        if (after[offset] != before[offset])
            FUZZ_REQUIRE(layout.roleAt(offset - start) != ByteRole::Other,
                         "the save changed byte %lld, outside the layout of record %d: %s",
                         qlonglong(offset), recordNumber, qPrintable(bytesAt(after, offset)));
    }
}

} // namespace

ByteRole ExpectedLayout::roleAt(qint64 offset) const
{
    // Offsets outside the table are allowed and belong to nobody, which lets callers pass any file
    // offset less the record's start.
    if (offset < 0 || offset >= qint64(roles.size()))
        return ByteRole::Other;
    return roles[offset];
}

qint64 ExpectedLayout::start(int recordNumber) const
{
    // A record size of 0 means the file holds a single character, and the record number is
    // ignored. Otherwise records count from 1: with 120-byte records, record 3 starts at 240.
    // Numbers below 1 give a negative start, so holdsCharacter has to be asked first.
    return recordSize == 0 ? 0 : qint64(recordNumber - 1) * recordSize;
}

bool ExpectedLayout::holdsCharacter(qint64 fileSize, int recordNumber) const
{
    if (recordSize != 0 && (recordNumber < 1 || recordNumber > MaxRosterRecords))
        return false;
    // Only the bytes up to the layout's end are needed, not the whole record, so a short last
    // record still counts when its fields fit.
    return fileSize >= start(recordNumber) + end;
}

const ExpectedLayout &expectedLayout(GameKind kind)
{
    // Built once, on first use, and kept until the program ends, so the returned reference stays
    // valid. The lookup by game number needs gameKinds() to list the games in number order,
    // starting at 1.
    static const std::vector<ExpectedLayout> layouts = [] {
        std::vector<ExpectedLayout> all;
        for (const GameKind game : fixture::gameKinds())
            all.push_back(makeLayout(game));
        return all;
    }();
    return layouts.at(gameNumber(kind) - 1);
}

// The seed depends on nothing but the input's bytes, so replaying a saved input repeats the same
// record number and sheet. The multiplication wraps around at 64 bits, and an empty input simply
// keeps the starting value.
std::mt19937_64 randomFromInput(const uint8_t *data, size_t size)
{
    quint64 hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return std::mt19937_64(hash);
}

int randomRecordNumber(qint64 fileSize, std::mt19937_64 &random)
{
    // Whole records plus one, to reach a short last piece: 300 bytes give 3, and record 3 starts
    // at byte 240. With exactly 240 bytes, record 3 lies just past the end and must be refused.
    const int records = int(std::min<qint64>(fileSize / 120 + 1, MaxRosterRecords));
    switch (pick(random, 0, 9)) {
    case 0:
        return records + 1;
    case 1:
        return records;
    case 2:
        // Zero and negative numbers, which no roster holds; the next case tries the highest number
        // allowed and the one after it.
        return pick(random, -2, 0);
    case 3:
        return int(MaxRosterRecords) + pick(random, 0, 1);
    default:
        return pick(random, 1, std::max(1, records));
    }
}

ValidSheet randomValidSheet(GameKind kind, std::mt19937_64 &random, const QLocale &locale)
{
    const ExpectedLayout &layout = expectedLayout(kind);
    ValidSheet valid;
    const int nameLength = pick(random, 0, CharacterSheet::MaxNameLength);
    // Zero is left out because it would end the name early, and the stored bytes could then not be
    // compared with nameBytes.
    for (int i = 0; i < nameLength; ++i)
        valid.nameBytes.append(char(pick(random, 1, 255)));
    valid.sheet.Name = valid.asLoaded.Name = decodeAnsi(valid.nameBytes);

    // Fills a pair of fields from one value: the text as a player might type it, and the plain
    // digits a load must give back. For 1234 that may be "1,234" and "1234".
    auto number = [&](QString &text, QString &loaded, qint64 lowest, qint64 highest) {
        const qint64 value = randomValue(random, lowest, highest);
        text = randomText(random, value, locale);
        loaded = QString::number(value);
    };
    CharacterSheet &sheet = valid.sheet;
    CharacterSheet &loaded = valid.asLoaded;
    // Every field the game keeps, each within the range of its width.
    for (const fixture::Place &place : layout.fields) {
        const SheetField field = place.field;
        switch (place.width) {
        case fixture::Width::Name:
            break;
        case fixture::Width::Code:
            // Kept within the game's list, because a code above it would come back as 0 and not
            // match.
            sheet.Item[field.slot - 1] = loaded.Item[field.slot - 1] =
                pick(random, 0, layout.highestItemCode);
            break;
        case fixture::Width::Int16:
            number(*sheet.text(field), *loaded.text(field), INT16_MIN, INT16_MAX);
            break;
        case fixture::Width::Int32:
            number(*sheet.text(field), *loaded.text(field), INT32_MIN, INT32_MAX);
            break;
        case fixture::Width::Uses:
            number(*sheet.text(field), *loaded.text(field), 0, 255);
            break;
        }
    }
    return valid;
}

void checkSave(GameKind kind, int recordNumber, QByteArray &file, const ValidSheet &valid,
               const QLocale &locale)
{
    const ExpectedLayout &layout = expectedLayout(kind);
    const QByteArray before = file;
    // ValidateNumbers gets a copy, so the failure messages can still show the sheet as it was
    // generated.
    CharacterSheet sheet = valid.sheet;
    ValidateNumbers(sheet, locale);
    SaveResult result;
    {
        MemoryFileAccess access(file);
        result = saveCharacter(locationOf(kind, recordNumber), sheet, locale, access);
        FUZZ_REQUIRE(!access.isOpen(), "the save left the file open");
    }
    // The length before the save decides whether it must be refused. Past this point the whole
    // layout lies inside the file, so the offsets used below are in range.
    if (!layout.holdsCharacter(before.size(), recordNumber)) {
        FUZZ_REQUIRE(!result.ok && !result.error.isEmpty(),
                     "save into record %d of %lld bytes: ok %d, error \"%s\"", recordNumber,
                     qlonglong(before.size()), result.ok, qPrintable(result.error));
        FUZZ_REQUIRE(file == before, "a refused save changed the file");
        return;
    }
    FUZZ_REQUIRE(result.ok, "save of a valid sheet refused: \"%s\", sheet %s",
                 qPrintable(result.error), describe(valid.sheet).constData());
    requireOnlyOwnedChanged(layout, recordNumber, before, file);

    const qint64 start = layout.start(recordNumber);
    // One byte more than the name, to include its ending zero: a 5-byte name compares 6 bytes, and
    // an empty one just the zero.
    const QByteArray storedName = file.mid(start, valid.nameBytes.size() + 1);
    FUZZ_REQUIRE(storedName == valid.nameBytes + '\0', "the name was stored as %s",
                 qPrintable(bytesAt(file, start)));
    for (int offset = 0; offset < layout.end; ++offset) {
        if (layout.roleAt(offset) == ByteRole::Zero)
            FUZZ_REQUIRE(file[start + offset] == '\0', "byte %d not set to zero", offset);
    }

    const LoadResult reloaded = loadChecked(layout, recordNumber, file);
    const CharacterSheet back = sheetFromLoad(reloaded);
    // Compared with asLoaded rather than the typed sheet, since text such as "7.4" comes back as
    // "7".
    FUZZ_REQUIRE(sameFields(layout, back, valid.asLoaded), "saved %s, loaded back %s",
                 describe(valid.sheet).constData(), describe(back).constData());
}

void checkLoadAndSaveBack(GameKind kind, int recordNumber, QByteArray &file, const QLocale &locale)
{
    const ExpectedLayout &layout = expectedLayout(kind);
    const LoadResult first = loadChecked(layout, recordNumber, file);
    // Nothing more to check: loadChecked has already made sure that the refusal was due and came
    // with a reason.
    if (!first.ok)
        return;
    const CharacterSheet sheet = sheetFromLoad(first);
    const QByteArray before = file;
    {
        MemoryFileAccess access(file);
        const SaveResult saved =
            saveCharacter(locationOf(kind, recordNumber), sheet, locale, access);
        FUZZ_REQUIRE(saved.ok, "a loaded sheet could not be saved back: \"%s\"",
                     qPrintable(saved.error));
    }
    requireOnlyOwnedChanged(layout, recordNumber, before, file);

    // Within the layout, a save straight after a load changes only what the layouts say it does:
    // a name without its zero byte is cut to 14 characters, codes beyond the game's list become 0
    // and the Quenfar 2 slot bytes become 0. Every number is stored exactly as it was read.
    const qint64 start = layout.start(recordNumber);
    const QByteArray oldName = before.mid(start, 15);
    const bool nameWasEnded = oldName.contains('\0');
    for (int offset = 0; offset < layout.end; ++offset) {
        const char was = before[start + offset];
        const char now = file[start + offset];
        switch (layout.roleAt(offset)) {
        case ByteRole::Name:
            // A zero anywhere in the 15 bytes, the last included, means the whole area must stay
            // as it was, even the bytes behind the zero. Without one, bytes 0 to 13 stay and byte
            // 14 becomes zero.
            if (nameWasEnded || offset < 14)
                FUZZ_REQUIRE(now == was, "name byte %d changed", offset);
            else
                FUZZ_REQUIRE(now == '\0', "a 15-byte name was not ended at byte 14");
            break;
        case ByteRole::ItemCode:
            // Compared as unsigned, because char may be signed and a code of 200 would then read
            // as -56 and pass for a low one. The highest code itself is kept; the next one up
            // becomes 0.
            FUZZ_REQUIRE(now == (quint8(was) > layout.highestItemCode ? '\0' : was),
                         "item code at %d went from %d to %d", offset, quint8(was), quint8(now));
            break;
        case ByteRole::Zero:
            FUZZ_REQUIRE(now == '\0', "slot byte %d not set to zero", offset);
            break;
        case ByteRole::Number:
        case ByteRole::Uses:
        // Here these are bytes inside the layout's span that belong to no field; those outside it
        // were checked above.
        case ByteRole::Other:
            FUZZ_REQUIRE(now == was, "byte %d went from %02x to %02x", offset, quint8(was),
                         quint8(now));
            break;
        }
    }

    const LoadResult second = loadChecked(layout, recordNumber, file);
    // The first sheet must already have the name cut and the codes beyond the list at 0, or the
    // second load could not match it.
    FUZZ_REQUIRE(sameFields(layout, sheetFromLoad(second), sheet), "loaded %s, then %s",
                 describe(sheet).constData(), describe(sheetFromLoad(second)).constData());
}
