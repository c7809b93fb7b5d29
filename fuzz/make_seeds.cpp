// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus: for each game of the tests' table (tests/support/testgames.cpp),
// character files of every length where the layout begins to fit (empty, one byte short, exact, one
// byte over), and for a roster, rosters around whole numbers of records; the roster listing's
// target takes the roster game's.
#include "tests/support/testgames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

namespace {

// Bytes that look like a saved character: a name ended by a zero byte, then a varied pattern.
QByteArray character(qsizetype length, int seed)
{
    QByteArray bytes(length, '\0');
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char((i * 37 + qsizetype(seed) * 11 + 5) & 0xFF);
    const QByteArray name = QByteArray("Seed") + QByteArray::number(seed);
    for (qsizetype i = 0; i <= name.size() && i < length; ++i)
        bytes[i] = i < name.size() ? name[i] : '\0';
    return bytes;
}

QByteArray roster(qsizetype length, int recordSize)
{
    QByteArray bytes;
    for (int record = 0; bytes.size() < length; ++record)
        bytes += character(recordSize, record + 1);
    bytes.truncate(length);
    return bytes;
}

bool write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (!QDir().mkpath(folder))
        return false;
    QFile file(folder + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeCharacterFiles(const QString &folder, const fixture::TestGame &game)
{
    const qsizetype span = game.layout.end;
    bool ok = true;
    for (const qsizetype length : {qsizetype(0), span - 1, span, span + 1})
        ok = ok &&
             write(folder, QStringLiteral("length-%1").arg(length), character(length, int(length)));
    return ok && write(folder, QStringLiteral("unended-name"), QByteArray(span + 40, 'N'));
}

// Rosters of whole records (one, two, three, the most the game's roster holds and one more), one
// byte either side, and last pieces around half a record and around the end of the character
// bytes.
bool writeRosters(const QString &folder, const fixture::TestGame &game)
{
    const qsizetype size = game.recordSize;
    const qsizetype end = game.layout.end;
    bool ok = true;
    for (const qsizetype records : {1, 2, 3, 273, 274}) {
        for (const qsizetype extra : {-1, 0, 1})
            ok = ok && write(folder, QStringLiteral("roster-%1").arg(size * records + extra),
                             roster(size * records + extra, int(size)));
    }
    for (const qsizetype length :
         {qsizetype(0), size / 2 - 1, size / 2, size / 2 + 1, end, end + 1, size + size / 2,
          2 * size + size / 2, 2 * size + size / 2 + 1, 2 * size + end})
        ok =
            ok && write(folder, QStringLiteral("roster-%1").arg(length), roster(length, int(size)));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // One target for each game, qf1 to qfN as fuzz/CMakeLists.txt names them, and the roster
    // listing's.
    for (const fixture::TestGame &game : fixture::testGames()) {
        const QString folder = root + QStringLiteral("/qf%1").arg(quenfar::gameNumber(game.kind));
        ok = ok &&
             (game.isRoster() ? writeRosters(folder, game) : writeCharacterFiles(folder, game));
        if (game.isRoster())
            ok = ok && writeRosters(root + QStringLiteral("/roster"), game);
    }
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
