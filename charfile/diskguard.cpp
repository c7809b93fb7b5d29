// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/diskguard.h"

#include "charfile/fieldcodec.h"
#include "charfile/roster.h"

#include <QCryptographicHash>
#include <QMutex>

#include <algorithm>
#include <map>

namespace quenfar {

namespace {

// Holds one entry per place under one mutex, so saves and lookups may come from different threads.
// Entries are never removed.
class OwnWrites {
public:
    void remember(const WritePlace &place, const OwnWrite &write)
    {
        const QMutexLocker lock(&m_mutex);
        // A later save at the same place replaces the earlier one, so only the newest bytes count
        // as this program's own.
        m_written[place] = write;
    }

    std::optional<OwnWrite> last(const WritePlace &place)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_written.find(place);
        if (found == m_written.end())
            return std::nullopt;
        // Copied out while the lock is still held, so a later save cannot change what the caller
        // compares with.
        return found->second;
    }

private:
    QMutex m_mutex;
    std::map<WritePlace, OwnWrite> m_written;
};

OwnWrites &ownWrites()
{
    static OwnWrites writes;
    return writes;
}

} // namespace

qint64 comparedLength(const GameInfo &game, qint64 start, qint64 fileLength)
{
    const qint64 wanted = game.isRoster() ? game.recordSize : MaxComparedFileBytes;
    // With records of 100 bytes and a start of 300, a file of 350 bytes gives 50, and one of 250
    // gives 0, not -50.
    return qBound<qint64>(0, fileLength - start, wanted);
}

bool readCompared(FileAccess &file, const GameLayout &layout, qint64 start, qint64 fileLength,
                  CharacterBytes &bytes)
{
    const qint64 compared = comparedLength(layout.game, start, fileLength);
    if (layout.game.isRoster()) {
        QByteArray record(compared, Qt::Uninitialized);
        // A record wholly past the end of the file is no read error: it comes back as empty bytes,
        // which the caller sees as a cut-short character.
        if (compared > 0 && !file.readAt(start, record.data(), compared))
            return false;
        bytes = {std::move(record), {}};
        return true;
    }
    // The first read takes the character and, in a small file, all the rest with it.
    constexpr qint64 Piece = qint64(16) * 1024;
    // With a span of 200 and a file of 40000 bytes, the first read takes 16384 bytes, of which 200
    // are the character's; the loop then reads 16384 and 7232 more.
    const qint64 own = std::min<qint64>(compared, layout.span);
    QByteArray buffer(std::min(compared, std::max(own, Piece)), Qt::Uninitialized);
    if (!buffer.isEmpty() && !file.readAt(start, buffer.data(), buffer.size()))
        return false;
    QByteArray character = buffer.first(own);
    QCryptographicHash rest(QCryptographicHash::Blake2b_256);
    rest.addData(QByteArrayView(buffer).sliced(own));
    // The loop runs only where the first read was at least one Piece long, so the buffer has room
    // for each later piece.
    for (qint64 at = buffer.size(); at < compared; at += Piece) {
        const qint64 piece = std::min(Piece, compared - at);
        if (!file.readAt(start + at, buffer.data(), piece))
            return false;
        rest.addData(QByteArrayView(buffer).first(piece));
    }
    // Set only after the last read succeeded; a failed read leaves the caller's bytes as they
    // were.
    bytes = {std::move(character), rest.result()};
    return true;
}

bool stampOf(FileAccess &file, FileStamp &stamp)
{
    if (!file.identify(stamp.identity))
        return false;
    stamp.length = file.size();
    return stamp.length >= 0;
}

DiskChange diskChange(const GameLayout &layout, const QByteArray &base, const QByteArray &found,
                      const CharacterSheet &mine, int recordNumber)
{
    const GameKind kind = layout.game.kind;
    DiskChange change;
    change.was = sheetFromBytes(kind, base);
    change.now = sheetFromBytes(kind, found);
    change.fields = differingFields(kind, change.was, change.now);
    change.cutShort = found.size() < layout.span;
    // The decoded names are compared, so bytes after a name's ending zero do not make it another
    // character.
    change.otherCharacter = change.now.Name != change.was.Name;
    change.recordNumber = recordNumber;
    change.merge = mergeSheets(kind, change.was, mine, change.now);
    return change;
}

std::optional<int> recordHolding(const GameInfo &game, QByteArrayView roster,
                                 const QByteArray &bytes)
{
    std::optional<int> holding;
    const qint64 records = std::min(rosterRecordCount(roster.size()), MaxRosterRecords);
    for (qint64 record = 1; record <= records; ++record) {
        const qint64 start = (record - 1) * game.recordSize;
        if (roster.sliced(start, comparedLength(game, start, roster.size())) != bytes)
            continue;
        // Two records with the same bytes leave no way to tell which one is the window's
        // character, so neither is given.
        if (holding)
            return std::nullopt;
        holding = int(record);
    }
    return holding;
}

WritePlace writePlaceOf(const FileIdentity &identity, const QString &path, qint64 start)
{
    // The path is part of the key: one file reached by two paths has two separate entries.
    return {identity.device, identity.file, path, start};
}

void rememberOwnWrite(const WritePlace &place, const OwnWrite &write)
{
    ownWrites().remember(place, write);
}

std::optional<OwnWrite> lastOwnWrite(const WritePlace &place)
{
    return ownWrites().last(place);
}

StillThere stillThere(FileAccess &file, const QString &path, const FileStamp &found)
{
    FileIdentity named;
    if (!file.identifyPath(path, named))
        return StillThere::Unknown;
    // The length comes from the opened file and the identity from the path; together they show
    // both a file renamed over the path and a change of length.
    const qint64 length = file.size();
    if (length < 0)
        return StillThere::Unknown;
    return named == found.identity && length == found.length ? StillThere::Yes : StillThere::No;
}

} // namespace quenfar
