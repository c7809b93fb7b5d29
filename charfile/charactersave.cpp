// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"

#include "charfile/characterplace.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"
#include "charfile/terminationguard.h"

namespace quenfar {

namespace {

QString replacedWhileSaving()
{
    return CharacterFileText::tr("The file was replaced while the character was being saved; your "
                                 "edits are still in this window.");
}

QString tooShort(const GameInfo &game, const CharacterLocation &location, qint64 length)
{
    if (!game.isRoster())
        return CharacterFileText::tr("The file is only %1 bytes long, too short to hold a whole "
                                     "character; nothing was written.")
            .arg(length);
    return CharacterFileText::tr("The roster is only %1 bytes long, too short to hold all of "
                                 "record %2; nothing was written.")
        .arg(length)
        .arg(location.recordNumber);
}

QString notConfirmed()
{
    return CharacterFileText::tr("The character was written, but the system could not confirm "
                                 "that it reached the disk: %1");
}

// What a save writes: the character's own bytes as the file held them, and its compared bytes
// with the sheet's fields put in, of which the first spanLength go out, at start.
struct PlannedWrite {
    qint64 start;
    QByteArray original;
    CharacterBytes patched;
    qsizetype spanLength;
    WritePlace place;
    // The bytes the saving window first read its character from.
    CharacterBytes opened;
};

QString notKept()
{
    return CharacterFileText::tr("The file system did not keep the character: reading it back "
                                 "gives other bytes. Your edits are still in this window.");
}

// The one write of a save, in place, then the wait for the device and the checks that it went
// where the player thinks. Once the write has gone through, its bytes are this program's own, even
// where the device cannot confirm them.
SaveResult writeSpan(FileAccess &file, const QString &path, const FileStamp &found,
                     const PlannedWrite &planned)
{
    const qint64 start = planned.start;
    const QByteArrayView span = QByteArrayView(planned.patched.character).first(planned.spanLength);
    switch (stillThere(file, path, found)) {
    case StillThere::Yes:
        break;
    case StillThere::No:
        return SaveResult::failed(replacedWhileSaving());
    case StillThere::Unknown:
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    }
    // A termination signal waits until the bytes are on the device.
    const SaveInProgress saving;
    if (!file.writeAt(start, span.data(), span.size())) {
        SaveResult failed = SaveResult::fileFailed(
            CharacterFileText::tr("The character could not be written: %1"), file);
        // A write that stopped part way left new bytes among the old ones: put the old ones back.
        file.writeAt(start, planned.original.constData(), span.size());
        return failed;
    }
    rememberOwnWrite(planned.place, {planned.patched, planned.opened});
    if (!file.sync())
        return SaveResult::fileFailed(notConfirmed(), file);
    switch (stillThere(file, path, found)) {
    case StillThere::Yes:
        return SaveResult::saved(found, planned.patched);
    case StillThere::Unknown:
        return SaveResult::fileFailed(notConfirmed(), file);
    case StillThere::No:
        break;
    }
    // Cut while the save wrote, and lengthened again by the write: the record the write brought
    // back goes again. A file of one character is left as the write made it.
    if (start > 0 && file.size() == start + span.size()) {
        file.truncate(start);
        file.sync();
    }
    return SaveResult::failed(replacedWhileSaving());
}

// Whether the file keeps what the save wrote: its span read through a fresh open. A file system
// may report a write and its sync as done and still keep the old bytes. Closing a file only read
// loses nothing, so that close is not checked.
std::optional<SaveResult> readBackFailure(FileAccess &file, const QString &path,
                                          const PlannedWrite &planned)
{
    if (!file.open(path, FileAccess::Mode::ReadAgain))
        return SaveResult::fileFailed(notConfirmed(), file);
    const CloseOnExit closer(file);
    QByteArray kept(planned.spanLength, '\0');
    if (!file.readAt(planned.start, kept.data(), kept.size()))
        return SaveResult::fileFailed(notConfirmed(), file);
    if (QByteArrayView(kept) != QByteArrayView(planned.patched.character).first(planned.spanLength))
        return SaveResult::failed(notKept());
    return std::nullopt;
}

// The character is no longer where the window holds it: the record or the file holds another
// character, or ends before the character's end. In a roster, the one record that holds the
// character as opened or last saved is where it has gone; found nowhere, nothing of the window's
// can be saved.
SaveResult changedElsewhere(const GameLayout &layout, FileAccess &file, const FileStamp &found,
                            DiskChange change, const CharacterBytes &onDisk, const SaveGuard &guard,
                            const CharacterSheet &mine)
{
    const GameInfo &game = layout.game;
    if (!game.isRoster())
        return SaveResult::changedBy(std::move(change), found, onDisk);
    QByteArray roster(std::min(found.length, MaxRosterRecords * game.recordSize), '\0');
    if (!roster.isEmpty() && !file.readAt(0, roster.data(), roster.size()))
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    const QByteArray &base = guard.base.bytes.character;
    const std::optional<int> record = recordHolding(game, roster, base);
    if (!record)
        return SaveResult::changedBy(std::move(change), found, onDisk);
    const qint64 start = qint64(*record - 1) * game.recordSize;
    const QByteArray there = roster.sliced(start, comparedLength(game, start, roster.size()));
    return SaveResult::changedBy(diskChange(layout, base, there, mine, *record), found,
                                 {there, {}});
}

} // namespace

QString refusalMessage(const SaveRefusal &refusal)
{
    switch (refusal.rule) {
    case SaveRule::NameLength:
        return CharacterFileText::tr("Name can hold at most %1 characters.")
            .arg(refusal.limit.highest);
    case SaveRule::NameCharacter:
        return CharacterFileText::tr("Name cannot hold the character \u201C%1\u201D.")
            .arg(refusal.character);
    case SaveRule::NumberInRange:
        return CharacterFileText::tr("%1 must be a whole number from %2 to %3.")
            .arg(fieldLabel(refusal.field), numberToText(refusal.limit.lowest),
                 numberToText(refusal.limit.highest));
    case SaveRule::ItemChosen:
        return CharacterFileText::tr("%1 has no item chosen. Choose one, or \u201CNone\u201D for "
                                     "an empty slot.")
            .arg(fieldLabel(refusal.field));
    }
    return {};
}

std::optional<SaveRefusal> saveRefusal(GameKind kind, const CharacterSheet &sheet,
                                       const NumberReader &numbers)
{
    CharacterSheet tidied = sheet;
    ValidateNumbers(tidied, numbers);
    QList<Patch> unused;
    return encodeSheet(layoutOf(kind), tidied, numbers, unused);
}

SaveResult SaveResult::saved(const FileStamp &found, const CharacterBytes &written)
{
    SaveResult result;
    result.ok = true;
    result.stamp = found;
    result.bytes = written;
    return result;
}

SaveResult SaveResult::failed(const QString &why)
{
    SaveResult result;
    result.error = why;
    return result;
}

SaveResult SaveResult::fileFailed(const QString &what, const FileAccess &file)
{
    return failed(what.arg(file.errorString()));
}

SaveResult SaveResult::refused(const SaveRefusal &refusal)
{
    SaveResult result = failed(refusalMessage(refusal));
    result.field = refusal.field;
    return result;
}

SaveResult SaveResult::changedBy(DiskChange change, const FileStamp &found,
                                 const CharacterBytes &bytes)
{
    SaveResult result = failed(CharacterFileText::tr("Another program changed this character "
                                                     "after it was opened or last saved; nothing "
                                                     "was written."));
    result.changedOnDisk = true;
    result.change = std::move(change);
    result.stamp = found;
    result.bytes = bytes;
    return result;
}

SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const NumberReader &numbers)
{
    FileAccess file;
    return saveCharacter(location, sheet, numbers, file);
}

SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const NumberReader &numbers, FileAccess &file,
                         const std::optional<SaveGuard> &guard)
{
    const GameLayout &layout = layoutOf(location.kind);
    if (!recordNumberFits(layout.game, location))
        return SaveResult::failed(noSuchRecord(location));

    QList<Patch> patches;
    if (const std::optional<SaveRefusal> refusal = encodeSheet(layout, sheet, numbers, patches))
        return SaveResult::refused(*refusal);

    if (!file.open(location.path, FileAccess::Mode::ReadWrite))
        return SaveResult::fileFailed(
            CharacterFileText::tr("The file could not be opened for writing: %1"), file);
    CloseOnExit closer(file);

    // The file that was opened is the one written, so it is the one compared, whatever the path
    // names by now. Bytes between the fields are read back with the rest of what is compared and
    // written unchanged, so the span goes out in one write.
    FileStamp found;
    if (!stampOf(file, found))
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    const qint64 start = recordStart(layout.game, location);
    CharacterBytes onDisk;
    if (!readCompared(file, layout, start, found.length, onDisk))
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    const WritePlace place = writePlaceOf(found.identity, location.path, start);

    std::optional<CharacterSheet> merged;
    if (guard && onDisk != guard->base.bytes) {
        const QByteArray &base = guard->base.bytes.character;
        const CharacterSheet mine = sheetFromBytes(location.kind, withPatches(base, patches));
        DiskChange change = diskChange(layout, base, onDisk.character, mine, location.recordNumber);
        const std::optional<OwnWrite> own = lastOwnWrite(place);
        const bool ownBytes = own && own->written == onDisk;
        // Another window of this program that read the same character saved it under a new name.
        if (ownBytes && own->opened == guard->opened)
            change.otherCharacter = false;
        if (!change.canSave())
            return changedElsewhere(layout, file, found, std::move(change), onDisk, *guard, mine);
        const bool agreed = guard->agreed == onDisk;
        if (change.merge.anythingAtStake() && !agreed && !ownBytes)
            return SaveResult::changedBy(std::move(change), found, onDisk);
        // Over a file that changed, the save writes what the player changed: every other field
        // keeps the file's bytes.
        patches.removeIf([&change](const Patch &patch) {
            return patch.place.encoding != Encoding::Zero &&
                   !change.merge.mine.contains(patch.place.field);
        });
        if (!change.merge.theirs.isEmpty())
            merged = change.merge.merged;
    }
    if (found.length < start + layout.span)
        return SaveResult::failed(tooShort(layout.game, location, found.length));

    const PlannedWrite planned{start,
                               onDisk.character,
                               {withPatches(onDisk.character, patches), onDisk.restDigest},
                               layout.span,
                               place,
                               guard ? guard->opened : CharacterBytes()};
    SaveResult written = writeSpan(file, location.path, found, planned);
    if (!written.ok)
        return written;
    if (!closer.closeNow())
        return SaveResult::fileFailed(notConfirmed(), file);
    if (std::optional<SaveResult> lost = readBackFailure(file, location.path, planned))
        return *lost;
    written.merged = std::move(merged);
    return written;
}

} // namespace quenfar
