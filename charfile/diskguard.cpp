// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/diskguard.h"

#include "charfile/fieldcodec.h"

#include <QMutex>

#include <map>

namespace quenfar {

namespace {

class OwnWrites {
public:
    void remember(const WritePlace &place, const QByteArray &bytes)
    {
        const QMutexLocker lock(&m_mutex);
        m_written[place] = bytes;
    }

    bool wrote(const WritePlace &place, const QByteArray &bytes)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_written.find(place);
        return found != m_written.end() && found->second == bytes;
    }

private:
    QMutex m_mutex;
    std::map<WritePlace, QByteArray> m_written;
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

DiskChange diskChange(const GameLayout &layout, const QByteArray &expected, const QByteArray &found)
{
    DiskChange change;
    change.was = sheetFromBytes(layout.game.kind, expected);
    change.now = sheetFromBytes(layout.game.kind, found);
    change.fields = differingFields(layout.game.kind, change.was, change.now);
    change.cutShort = found.size() < layout.span;
    return change;
}

WritePlace writePlaceOf(const FileIdentity &identity, const QString &path, qint64 start)
{
    return {identity.device, identity.file, path, start};
}

void rememberOwnWrite(const WritePlace &place, const QByteArray &bytes)
{
    ownWrites().remember(place, bytes);
}

bool isOwnWrite(const WritePlace &place, const QByteArray &bytes)
{
    return ownWrites().wrote(place, bytes);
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
