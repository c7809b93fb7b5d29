// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/charfile/savingchild.h"

#include "charfile/characterfile.h"
#include "tests/charfile/savingsheets.h"
#include "tests/support/testlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

using quenfar::CharacterLocation;
using quenfar::GameKind;

namespace savingchild {

namespace {

// The longest a kill waits after the child's first save.
constexpr int LongestDelayUs = 3000;

// The roster's bytes after a save of the sheet into the record.
QByteArray savedRoster(const QString &path, const QByteArray &roster,
                       const quenfar::CharacterSheet &sheet)
{
    if (!fixture::writeWhole(path, roster))
        return {};
    const CharacterLocation location{GameKind::QF3, path, Record};
    if (!quenfar::saveCharacter(location, sheet, QLocale::c()).ok)
        return {};
    return fixture::readWhole(path);
}

} // namespace

QByteArray patternedRoster()
{
    QByteArray roster(qsizetype(Records) * fixture::RecordSize, '\0');
    for (qsizetype i = 0; i < roster.size(); ++i)
        roster[i] = char(1 + i % 97);
    return roster;
}

// Kills a saving child again and again at random moments with the signal and tallies what the
// record held.
KillTally killWhileSaving(const QString &path, int kills, bool guarded, int signal,
                          QString &problem)
{
    const QByteArray roster = patternedRoster();
    const QByteArray first = savedRoster(path, roster, savingsheets::first());
    const QByteArray second = savedRoster(path, roster, savingsheets::second());
    KillTally tally;
    if (first.isEmpty() || second.isEmpty() || !fixture::writeWhole(path, first)) {
        problem = QStringLiteral("could not prepare the roster");
        return tally;
    }

    QRandomGenerator random(0x7E57AB1E);
    QByteArray before = first;
    for (; tally.kills < kills; ++tally.kills) {
        SavingChild child(path, guarded ? QByteArrayList() : QByteArrayList{"unguarded"});
        if (!child.waitUntilSaving()) {
            problem = QStringLiteral("the saving child did not start");
            return tally;
        }
        ::usleep(useconds_t(random.bounded(LongestDelayUs)));
        if (child.terminate(signal) != signal)
            ++tally.endedOtherwise;
        const QByteArray after = fixture::readWhole(path);
        if (after != first && after != second) {
            ++tally.torn;
            // A torn record is put right, so that the next kill starts from a whole one.
            fixture::writeWhole(path, first);
        }
        tally.changes += after != before;
        before = fixture::readWhole(path);
    }
    return tally;
}

QList<std::pair<const char *, QString>> killFolders()
{
    QList<std::pair<const char *, QString>> folders{{"temporary folder", QDir::tempPath()}};
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        folders.append({"tmpfs", QStringLiteral("/dev/shm")});
    return folders;
}

} // namespace savingchild
