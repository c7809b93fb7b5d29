// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/diskguard.h"

#include "charfile/fieldcodec.h"
#include "charfile/roster.h"

#include <QMutex>

#include <algorithm>
#include <map>

namespace quenfar {

namespace {

class OwnWrites {
public:
    void remember(const WritePlace &place, const OwnWrite &write)
    {
        const QMutexLocker lock(&m_mutex);
        m_written[place] = write;
    }

    std::optional<OwnWrite> last(const WritePlace &place)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_written.find(place);
        if (found == m_written.end())
            return std::nullopt;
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
    return qBound<qint64>(0, fileLength - start, wanted);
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
        if (holding)
            return std::nullopt;
        holding = int(record);
    }
    return holding;
}

WritePlace writePlaceOf(const FileIdentity &identity, const QString &path, qint64 start)
{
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
    const qint64 length = file.size();
    if (length < 0)
        return StillThere::Unknown;
    return named == found.identity && length == found.length ? StillThere::Yes : StillThere::No;
}

} // namespace quenfar
