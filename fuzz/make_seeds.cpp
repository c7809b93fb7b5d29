// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus: for each game, character files of every length where the layout begins to
// fit (empty, one byte short, exact, one byte over), and rosters around whole numbers of records.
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
        bytes[i] = char((i * 37 + seed * 11 + 5) & 0xFF);
    const QByteArray name = QByteArray("Seed") + QByteArray::number(seed);
    for (qsizetype i = 0; i <= name.size() && i < length; ++i)
        bytes[i] = i < name.size() ? name[i] : '\0';
    return bytes;
}

QByteArray roster(qsizetype length)
{
    QByteArray bytes;
    for (int record = 0; bytes.size() < length; ++record)
        bytes += character(120, record + 1);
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool ok = true;

    const struct {
        const char *target;
        qsizetype span;
    } games[] = {{"qf1", 77}, {"qf2", 75}};
    for (const auto &game : games) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(game.target);
        for (const qsizetype length : {qsizetype(0), game.span - 1, game.span, game.span + 1})
            ok = ok && write(folder, QStringLiteral("length-%1").arg(length),
                             character(length, int(length)));
        ok = ok && write(folder, QStringLiteral("unended-name"), QByteArray(game.span + 40, 'N'));
    }

    // A record's character bytes end at 84; rosters of whole records, one byte either side, and
    // last pieces around half a record and around the end of the character bytes.
    for (const char *target : {"qf3", "roster"}) {
        const QString folder = root + QLatin1Char('/') + QLatin1String(target);
        for (const qsizetype records : {1, 2, 3, 273, 274}) {
            for (const qsizetype extra : {-1, 0, 1})
                ok = ok && write(folder, QStringLiteral("roster-%1").arg(120 * records + extra),
                                 roster(120 * records + extra));
        }
        for (const qsizetype length : {0, 59, 60, 61, 84, 85, 180, 300, 301, 240 + 84})
            ok = ok && write(folder, QStringLiteral("roster-%1").arg(length), roster(length));
    }
    if (!ok) {
        std::fprintf(stderr, "could not write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
