// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/roster.h"

#include "charfile/characterfile.h"
#include "charfile/gamelayout.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace quenfar {

namespace {

// The context the messages below are translated in.
struct RosterText {
    // Lists the character names of a roster file by reading it whole into memory. The file's
    // length alone decides how many records it has, and a count above the limit is refused before
    // a buffer is allocated. Each name is then decoded from its own record's position. A failure
    // at any step returns a listing with ok false and a message, never a partial list.
    Q_DECLARE_TR_FUNCTIONS(Roster)
};

// The layout of the game that keeps its characters in a roster (Quenfar 3 is the only one).
const GameLayout &rosterLayout()
{
    const std::span<const GameInfo> games = allGames();
    const auto roster = std::find_if(games.begin(), games.end(),
                                     [](const GameInfo &game) { return game.isRoster(); });
    Q_ASSERT(roster != games.end());
    return layoutOf(roster->kind);
}

RosterListing failed(const QString &why)
{
    RosterListing listing;
    listing.error = why;
    return listing;
}

} // namespace

qint64 rosterRecordCount(qint64 length)
{
    const qint64 recordSize = rosterLayout().game.recordSize;
    const qint64 whole = length / recordSize;
    const qint64 piece = length % recordSize;
    // Halves are compared in whole numbers, without floating point. With records of 100 bytes, 250
    // bytes give 2 records, 251 give 3 and 350 give 4.
    if (2 * piece > recordSize || (2 * piece == recordSize && whole % 2 == 1))
        return whole + 1;
    return whole;
}

RosterListing listRoster(const QString &path)
{
    FileAccess file;
    return listRoster(path, file);
}

RosterListing listRoster(const QString &path, FileAccess &file)
{
    if (!file.open(path, FileAccess::Mode::ReadOnly))
        return failed(RosterText::tr("The roster could not be opened: %1").arg(file.errorString()));
    // Created only once the file is open, to cover every return below; the error texts are built
    // before it goes out of scope.
    const CloseOnExit closer(file);
    const qint64 length = file.size();
    if (length < 0)
        return failed(RosterText::tr("The roster could not be read: %1").arg(file.errorString()));
    const qint64 count = rosterRecordCount(length);
    if (count > MaxRosterRecords) {
        const QLocale locale;
        return failed(RosterText::tr("The file holds %1 records, more than any real roster "
                                     "(at most %2); it is not a Quenfar 3 roster.")
                          .arg(locale.toString(count), locale.toString(MaxRosterRecords)));
    }

    // A counted last piece is more than half a record long, so every name area lies in the file.
    QByteArray bytes(length, Qt::Uninitialized);
    // An empty file skips the read and ends as a successful listing with no names.
    if (length > 0 && !file.readAt(0, bytes.data(), length))
        return failed(RosterText::tr("The roster could not be read: %1").arg(file.errorString()));

    const qsizetype recordSize = rosterLayout().game.recordSize;
    RosterListing listing;
    listing.ok = true;
    listing.names.reserve(count);
    for (qint64 record = 0; record < count; ++record) {
        // The slice runs to the end of the file, not of the record, since the last record may be
        // cut short. The result is dereferenced unchecked, which relies on the name area lying
        // within the slice.
        listing.names.append(*nameAt(QByteArrayView(bytes).sliced(record * recordSize)));
    }
    return listing;
}

} // namespace quenfar
