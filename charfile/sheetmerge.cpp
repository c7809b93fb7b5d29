// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/sheetmerge.h"

#include "charfile/fieldcodec.h"
#include "charfile/gamelayout.h"

namespace quenfar {

namespace {

// Merges two sheets that grew from a common base, field by field, and works out how a sheet looks
// once stored. The merge starts from theirs and lays over it each field that mine changed, so mine
// also wins where both changed.
void copyField(const CharacterSheet &from, CharacterSheet &to, SheetField field)
{
    if (field.kind == FieldKind::Item)
        to.Item[field.slot - 1] = from.Item[field.slot - 1];
    else
        *to.text(field) = *from.text(field);
}

} // namespace

SheetMerge mergeSheets(GameKind kind, const CharacterSheet &base, const CharacterSheet &mine,
                       const CharacterSheet &theirs)
{
    SheetMerge merge;
    merge.merged = theirs;
    merge.mine = differingFields(kind, base, mine);
    const QList<SheetField> changedInTheFile = differingFields(kind, base, theirs);
    const QList<SheetField> mineAgainstTheirs = differingFields(kind, mine, theirs);
    for (const SheetField field : std::as_const(merge.mine)) {
        copyField(mine, merge.merged, field);
        // Both sides must have changed the field, and to different values: from base 10, mine 20
        // and theirs 30 conflict, while 20 on both sides does not.
        if (changedInTheFile.contains(field) && mineAgainstTheirs.contains(field))
            merge.conflicts.append(field);
    }
    for (const SheetField field : changedInTheFile) {
        if (!merge.mine.contains(field))
            merge.theirs.append(field);
    }
    return merge;
}

std::optional<CharacterSheet> storedForm(GameKind kind, const CharacterSheet &sheet,
                                         const NumberReader &numbers)
{
    const GameLayout &layout = layoutOf(kind);
    QList<Patch> patches;
    if (encodeSheet(layout, sheet, numbers, patches))
        return std::nullopt;
    // Encoding and decoding again yields the values a load would show. Bytes that no patch covers
    // stay zero here.
    return sheetFromBytes(kind, withPatches(QByteArray(layout.span, '\0'), patches));
}

} // namespace quenfar
