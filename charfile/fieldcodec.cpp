// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/fieldcodec.h"

#include "charfile/ansicodepage.h"

#include <QtEndian>

#include <algorithm>

namespace quenfar {

namespace {

// A stored number of the width at data, as a whole number.
qint64 readStored(const char *data, StoredWidth width)
{
    // The two wider forms are signed and the single byte is not: FF FF as Int16 is -1, while FF as
    // UInt8 is 255. The cast matters because plain char may be signed.
    switch (width) {
    case StoredWidth::Int16:
        return qFromLittleEndian<qint16>(data);
    case StoredWidth::Int32:
        return qFromLittleEndian<qint32>(data);
    case StoredWidth::UInt8:
        return static_cast<unsigned char>(*data);
    }
    return 0;
}

// A whole number within the width's range, in the width's bytes at data.
void putStored(qint64 value, StoredWidth width, char *data)
{
    // The value must already be within range, as checkedNumber is asked to ensure, because the
    // casts drop high bits: 300 as UInt8 would be stored as 44. Low byte first: 258 as Int16
    // becomes 02 01.
    switch (width) {
    case StoredWidth::Int16:
        qToLittleEndian<qint16>(qint16(value), data);
        return;
    case StoredWidth::Int32:
        qToLittleEndian<qint32>(qint32(value), data);
        return;
    case StoredWidth::UInt8:
        *data = char(value);
        return;
    }
}

// A field's bytes as a save stores them, put into the patch (for the name, the rest of its area
// keeps its bytes), or why the sheet's value cannot be stored.
std::optional<SaveRefusal> encodeField(const CharacterSheet &sheet, const GameInfo &game,
                                       const NumberReader &numbers, Patch &patch)
{
    const FieldPlace &place = patch.place;
    switch (place.encoding) {
    case Encoding::Name: {
        const Checked<QByteArray> name = checkedName(sheet.Name);
        if (name.refusal)
            return name.refusal;
        // Never cut: a name too long for its area is refused above.
        patch.size = std::min<qsizetype>(name.stored.size(), NameAreaSize);
        std::copy_n(name.stored.constData(), patch.size, patch.stored.data());
        return std::nullopt;
    }
    case Encoding::Number: {
        const Checked<qint64> number =
            checkedNumber(place.field, *sheet.text(place.field), numbers);
        if (number.refusal)
            return number.refusal;
        patch.size = byteCountOf(place);
        putStored(number.stored, *storedWidthOf(place.field.kind), patch.stored.data());
        return std::nullopt;
    }
    case Encoding::ItemCode: {
        // NoSelection is -1, below the lowest code, so an item slot with nothing chosen is
        // refused, while code 0 is accepted.
        const int code = sheet.Item[place.field.slot - 1];
        const NumberRange codes{0, game.highestItemCode};
        if (code < codes.lowest || code > codes.highest)
            return SaveRefusal{place.field, SaveRule::ItemChosen, codes, {}};
        patch.size = 1;
        // Codes above 127 may turn negative in a char, but the byte is the same, and decodeField
        // reads it back as unsigned.
        patch.stored[0] = char(code);
        return std::nullopt;
    }
    case Encoding::Zero:
        break;
    }
    // Only Zero gets here. Nothing is copied from the sheet: the patch keeps the stored bytes it
    // was created with and only gets its length.
    patch.size = byteCountOf(place);
    return std::nullopt;
}

} // namespace

std::optional<QString> nameAt(QByteArrayView bytes)
{
    const QByteArrayView area = bytes.first(std::min<qsizetype>(bytes.size(), NameAreaSize));
    const qsizetype end = area.indexOf('\0');
    // A name may fill its whole area with no ending zero. Without a zero in a shorter area the
    // file ended inside the name, so there is no name to give; a zero found before the cut still
    // makes the name whole.
    if (end < 0 && area.size() < NameAreaSize)
        return std::nullopt;
    return decodeAnsi(end < 0 ? area : area.first(end));
}

void applyLoadStep(CharacterSheet &sheet, const LoadStep &step)
{
    // The slot must be 1 to 12: it is used as an index here without a check, and for uses an
    // out-of-range slot would make text() return null below.
    if (step.field.kind == FieldKind::Item) {
        sheet.Item[step.field.slot - 1] = step.itemCode;
        return;
    }
    QString *text = sheet.text(step.field);
    *text = step.field.kind == FieldKind::Name ? step.text.left(CharacterSheet::MaxNameLength)
                                               : step.text;
}

// Puts one field's value into the step, in the form the sheet holds it. False means the bytes end
// before the field does; the step's field is set even then, so callers must test the result before
// applying it.
bool decodeField(const FieldPlace &place, QByteArrayView bytes, int highestItemCode, LoadStep &step)
{
    step.field = place.field;
    if (place.encoding == Encoding::Name) {
        const std::optional<QString> name = nameAt(bytes.sliced(place.offset));
        step.text = name.value_or(QString());
        return name.has_value();
    }
    // A two-byte field at offset 10 needs 12 bytes; with 11 there is 1 left, and the field is not
    // read.
    if (bytes.size() - place.offset < byteCountOf(place))
        return false;
    const char *data = bytes.data() + place.offset;
    switch (place.encoding) {
    case Encoding::Number:
        step.text = numberToText(readStored(data, *storedWidthOf(place.field.kind)));
        break;
    case Encoding::ItemCode: {
        const int code = static_cast<unsigned char>(*data);
        // A byte above the game's highest code loads as 0, so differingFields sees no difference
        // between such a byte and a real 0.
        step.itemCode = code > highestItemCode ? 0 : code;
        break;
    }
    case Encoding::Name:
    case Encoding::Zero:
        break;
    }
    return true;
}

CharacterSheet sheetFromBytes(GameKind kind, QByteArrayView bytes)
{
    const GameLayout &layout = layoutOf(kind);
    CharacterSheet sheet;
    // Fields the bytes do not reach keep the sheet's defaults, empty text or NoSelection, so a
    // cut-short character still gives a sheet. Zero places hold no value of the sheet and are
    // passed over.
    for (const FieldPlace &place : layout.fields) {
        LoadStep step;
        if (place.encoding != Encoding::Zero &&
            decodeField(place, bytes, layout.game.highestItemCode, step))
            applyLoadStep(sheet, step);
    }
    return sheet;
}

QList<SheetField> differingFields(GameKind kind, const CharacterSheet &was,
                                  const CharacterSheet &now)
{
    QList<SheetField> fields;
    for (const FieldPlace &place : layoutOf(kind).fields) {
        const SheetField field = place.field;
        if (place.encoding == Encoding::Zero)
            continue;
        // text() returns null for Item, so items must be compared through their array and never
        // reach the dereference.
        const bool differs = field.kind == FieldKind::Item
                                 ? was.Item[field.slot - 1] != now.Item[field.slot - 1]
                                 : *was.text(field) != *now.text(field);
        if (differs)
            fields.append(field);
    }
    // The name and the numbers first, then each item with its uses.
    const auto order = [](SheetField field) {
        // Slot 3 sorts as 6 and its uses as 7, ahead of slot 4 at 8. This relies on FieldKind
        // declaring the name and the numbers before Item.
        return field.kind < FieldKind::Item
                   ? std::pair(int(field.kind), 0)
                   : std::pair(int(FieldKind::Item),
                               2 * field.slot + (field.kind == FieldKind::ItemExtra));
    };
    std::stable_sort(fields.begin(), fields.end(),
                     [&order](SheetField a, SheetField b) { return order(a) < order(b); });
    return fields;
}

// Stops at the first field refused, in layout order. Patches made before it stay in the list, so
// after a refusal the list must not be written; saveCharacter encodes before it opens the file, so
// a refused sheet leaves the file untouched.
std::optional<SaveRefusal> encodeSheet(const GameLayout &layout, const CharacterSheet &sheet,
                                       const NumberReader &numbers, QList<Patch> &patches)
{
    patches.reserve(patches.size() + layout.fields.size());
    for (const FieldPlace &place : layout.fields) {
        Patch patch{place};
        if (std::optional<SaveRefusal> refusal = encodeField(sheet, layout.game, numbers, patch))
            return refusal;
        patches.append(patch);
    }
    return std::nullopt;
}

// Works on its own copy, so the caller's bytes stay as they were. Bytes no patch covers pass
// through unchanged, which is how a save keeps the fields whose patches it removed. The bytes
// should reach past each patched field; saveCharacter checks the file's length against the span
// before it builds what it writes.
QByteArray withPatches(QByteArray bytes, const QList<Patch> &patches)
{
    for (const Patch &patch : patches)
        bytes.replace(patch.place.offset, patch.size, patch.bytes());
    return bytes;
}

} // namespace quenfar
