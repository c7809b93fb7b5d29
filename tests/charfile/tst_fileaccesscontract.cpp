// SPDX-License-Identifier: GPL-3.0-or-later
// What every FileAccess does, held against both the real one on files in a temporary folder and
// the in-memory one the fuzz targets and property tests use in its place, so that what those find
// holds for the real file too: reads, writes, cuts, and which file a path names. The one that
// loses a write after a read is held to all of it but the writes it drops, and shown to drop
// them. Then what only the real one can show: the system refusing a sync or a close, reported with
// the system's own reason.
#include "charfile/fileaccess.h"
#include "tests/support/lostwritefileaccess.h"
#include "tests/support/memoryfileaccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#endif

using quenfar::FileAccess;
using quenfar::FileIdentity;

namespace {

// One file with its bytes, reached through a FileAccess of the kind under test, and read apart from
// it to see what it really holds.
class Subject {
public:
    virtual ~Subject() = default;
    virtual std::unique_ptr<FileAccess> access() = 0;
    virtual QString path() const = 0;
    // A path beside the file that names nothing.
    virtual QString missingPath() const = 0;
    virtual QByteArray bytes() const = 0;
    // Another file, holding the bytes, takes the file's path, as a program that saves by writing a
    // new file and renaming it over the old one does.
    virtual void renameOver(const QByteArray &bytes) = 0;
};

class RealFile : public Subject {
public:
    explicit RealFile(const QByteArray &bytes)
    {
        m_path = m_folder.filePath(QStringLiteral("hero.tpw"));
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(m_path));
    }
    std::unique_ptr<FileAccess> access() override { return std::make_unique<FileAccess>(); }
    QString path() const override { return m_path; }
    QString missingPath() const override { return m_folder.filePath(QStringLiteral("gone.tpw")); }
    QByteArray bytes() const override
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void renameOver(const QByteArray &bytes) override
    {
        const QString other = m_folder.filePath(QStringLiteral("hero.new"));
        QFile file(other);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(other));
        file.close();
        if (std::rename(QFile::encodeName(other).constData(),
                        QFile::encodeName(m_path).constData()) != 0)
            qFatal("cannot rename %s over %s", qPrintable(other), qPrintable(m_path));
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

class MemoryFile : public Subject {
public:
    explicit MemoryFile(const QByteArray &bytes) : m_bytes(bytes) {}
    std::unique_ptr<FileAccess> access() override
    {
        return std::make_unique<MemoryFileAccess>(m_bytes, m_fileAtPath);
    }
    QString path() const override { return QStringLiteral("hero.tpw"); }
    QString missingPath() const override { return QStringLiteral("gone.tpw"); }
    QByteArray bytes() const override { return m_bytes; }
    void renameOver(const QByteArray &bytes) override
    {
        m_bytes = bytes;
        ++m_fileAtPath;
    }

private:
    QByteArray m_bytes;
    quint64 m_fileAtPath = 1;
};

// The real file, reached through the access that drops a write made after a read.
class LostWritesFile : public RealFile {
public:
    using RealFile::RealFile;
    std::unique_ptr<FileAccess> access() override
    {
        return std::make_unique<LostWriteFileAccess>();
    }
};

using SubjectFactory = std::unique_ptr<Subject> (*)(const QByteArray &);

std::unique_ptr<Subject> realFile(const QByteArray &bytes)
{
    return std::make_unique<RealFile>(bytes);
}

std::unique_ptr<Subject> memoryFile(const QByteArray &bytes)
{
    return std::make_unique<MemoryFile>(bytes);
}

std::unique_ptr<Subject> lostWritesFile(const QByteArray &bytes)
{
    return std::make_unique<LostWritesFile>(bytes);
}

// The accesses that keep every write, and the one that drops a write after a read.
const std::pair<const char *, SubjectFactory> KeepingEveryWrite[] = {{"real file", &realFile},
                                                                     {"memory", &memoryFile}};
const std::pair<const char *, SubjectFactory> Subjects[] = {
    {"real file", &realFile}, {"memory", &memoryFile}, {"losing writes", &lostWritesFile}};

const QByteArray Ten = QByteArrayLiteral("0123456789");

// The descriptor the process has open on the file at path: the real FileAccess keeps its own to
// itself, and the system is what the test wants to see refusing it.
int descriptorOn(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &entry : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(descriptors.filePath(entry)).symLinkTarget() == target)
            return entry.toInt();
    }
    return -1;
}

// Another program lengthens the file at the path, as the game appending to its roster does.
bool appendTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

#ifdef Q_OS_LINUX
// Which files of a folder were opened, by anyone, since it was made: the system's own record of
// opens, which a look at a path (stat) does not add to.
class OpenedInFolder {
public:
    explicit OpenedInFolder(const QString &folder) : m_events(::inotify_init1(IN_NONBLOCK))
    {
        if (m_events >= 0)
            ::inotify_add_watch(m_events, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenedInFolder()
    {
        if (m_events >= 0)
            ::close(m_events);
    }
    OpenedInFolder(const OpenedInFolder &) = delete;
    OpenedInFolder &operator=(const OpenedInFolder &) = delete;

    bool watching() const { return m_events >= 0; }

    QStringList names()
    {
        QStringList opened;
        alignas(inotify_event) char buffer[4096];
        ssize_t read;
        while ((read = ::read(m_events, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < read;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                opened << QFile::decodeName(event->len > 0 ? event->name : "");
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int m_events;
};
#endif

// Makes one call of the access on the file, by its name in the test tables: "look" at the file's
// path, "look elsewhere", its "length", a "read", a "write", a "sync", a "cut" to its length, its
// "close". False where the call fails.
bool make(FileAccess &access, const RealFile &file, const QString &call)
{
    FileIdentity named;
    char byte = 0;
    if (call == u"look")
        return access.identifyPath(file.path(), named);
    if (call == u"look elsewhere")
        return access.identifyPath(file.missingPath(), named);
    if (call == u"length")
        return access.size() == 10;
    if (call == u"read")
        return access.readAt(0, &byte, 1);
    if (call == u"write")
        return access.writeAt(0, "0", 1);
    if (call == u"sync")
        return access.sync();
    if (call == u"cut")
        return access.truncate(10);
    if (call == u"close")
        return access.close();
    return false;
}

} // namespace

Q_DECLARE_METATYPE(SubjectFactory)
Q_DECLARE_METATYPE(FileAccess::Mode)

class TestFileAccessContract : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheFileHoldsAndRefusesToReadPastItsEnd_data();
    void readsWhatTheFileHoldsAndRefusesToReadPastItsEnd();
    void writesInPlaceAndLengthensOnlyPastTheEnd_data();
    void writesInPlaceAndLengthensOnlyPastTheEnd();
    void keepsItsIdentityAcrossWritesAndOpens_data();
    void keepsItsIdentityAcrossWritesAndOpens();
    void refusesNegativeOffsets_data();
    void refusesNegativeOffsets();
    void truncatesToTheLengthAndFillsWithZerosPastTheEnd_data();
    void truncatesToTheLengthAndFillsWithZerosPastTheEnd();
    void refusesANegativeLength_data();
    void refusesANegativeLength();
    void thePathNamesTheOpenedFileAndAMissingPathNothing_data();
    void thePathNamesTheOpenedFileAndAMissingPathNothing();
    void aFileRenamedOverThePathHasAnotherIdentity_data();
    void aFileRenamedOverThePathHasAnotherIdentity();
    void writeAfterAReadIsDroppedAsItsFileSystemDropsIt();
    void realSyncRefusedByTheSystemFailsWithItsReason();
    void realCloseRefusedByTheSystemFailsWithItsReason();
    void realLengthAfterALookIsThatLooksOnceAndTheOpenedFiles();
    void realOpenLooksAtThePathBeforeOpeningUnlessItJustSawItsFileThere_data();
    void realOpenLooksAtThePathBeforeOpeningUnlessItJustSawItsFileThere();
    void realReadAgainOpensTheFileJustSeenForReading();

private:
    static void addSubjects();
};

void TestFileAccessContract::addSubjects()
{
    QTest::addColumn<SubjectFactory>("subject");
    for (const auto &[name, subject] : Subjects)
        QTest::newRow(name) << subject;
}

void TestFileAccessContract::readsWhatTheFileHoldsAndRefusesToReadPastItsEnd_data()
{
    addSubjects();
}

void TestFileAccessContract::readsWhatTheFileHoldsAndRefusesToReadPastItsEnd()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY2(access->open(file->path(), FileAccess::Mode::ReadOnly),
             qPrintable(access->errorString()));
    QCOMPARE(access->size(), 10);

    QByteArray read(4, '\0');
    QVERIFY(access->readAt(3, read.data(), read.size()));
    QCOMPARE(read, QByteArrayLiteral("3456"));
    QVERIFY(access->readAt(10, read.data(), 0));

    // One byte too many, and a read wholly past the end: both are a failure with the same words.
    QVERIFY(!access->readAt(7, read.data(), read.size()));
    QCOMPARE(access->errorString(),
             QStringLiteral("The file ended before all its bytes could be read."));
    QVERIFY(!access->readAt(20, read.data(), 1));
    QCOMPARE(access->errorString(),
             QStringLiteral("The file ended before all its bytes could be read."));
    QVERIFY(access->close());
    QCOMPARE(file->bytes(), Ten);
}

void TestFileAccessContract::writesInPlaceAndLengthensOnlyPastTheEnd_data()
{
    QTest::addColumn<SubjectFactory>("subject");
    for (const auto &[name, subject] : KeepingEveryWrite)
        QTest::newRow(name) << subject;
}

void TestFileAccessContract::writesInPlaceAndLengthensOnlyPastTheEnd()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));

    QVERIFY(access->writeAt(2, "ab", 2));
    QCOMPARE(access->size(), 10);
    QByteArray read(10, '\0');
    QVERIFY(access->readAt(0, read.data(), read.size()));
    QCOMPARE(read, QByteArrayLiteral("01ab456789"));

    QVERIFY(access->writeAt(8, "xyz", 3));
    QCOMPARE(access->size(), 11);
    QVERIFY(access->sync());
    QVERIFY(access->close());
    QCOMPARE(file->bytes(), QByteArrayLiteral("01ab4567xyz"));
}

void TestFileAccessContract::keepsItsIdentityAcrossWritesAndOpens_data()
{
    addSubjects();
}

void TestFileAccessContract::keepsItsIdentityAcrossWritesAndOpens()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    FileIdentity first;
    {
        const std::unique_ptr<FileAccess> access = file->access();
        QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));
        QVERIFY(access->identify(first));
        QVERIFY(access->writeAt(0, "z", 1));
        FileIdentity afterWrite;
        QVERIFY(access->identify(afterWrite));
        QCOMPARE(afterWrite, first);
        QVERIFY(access->close());
    }
    const std::unique_ptr<FileAccess> again = file->access();
    QVERIFY(again->open(file->path(), FileAccess::Mode::ReadOnly));
    FileIdentity second;
    QVERIFY(again->identify(second));
    QCOMPARE(second, first);
    QVERIFY(again->close());
}

void TestFileAccessContract::refusesNegativeOffsets_data()
{
    addSubjects();
}

void TestFileAccessContract::refusesNegativeOffsets()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));
    char byte = 0;
    QVERIFY(!access->readAt(-1, &byte, 1));
    QCOMPARE(access->errorString(), QStringLiteral("Invalid argument"));
    QVERIFY(!access->writeAt(-1, "q", 1));
    QCOMPARE(access->errorString(), QStringLiteral("Invalid argument"));
    QVERIFY(access->close());
    QCOMPARE(file->bytes(), Ten);
}

void TestFileAccessContract::truncatesToTheLengthAndFillsWithZerosPastTheEnd_data()
{
    QTest::addColumn<SubjectFactory>("subject");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("expected");
    for (const auto &[name, subject] : Subjects) {
        QTest::addRow("%s, shorter", name) << subject << qint64(4) << QByteArrayLiteral("0123");
        QTest::addRow("%s, to nothing", name) << subject << qint64(0) << QByteArray();
        QTest::addRow("%s, the same", name) << subject << qint64(10) << Ten;
        QTest::addRow("%s, longer", name) << subject << qint64(14) << Ten + QByteArray(4, '\0');
    }
}

void TestFileAccessContract::truncatesToTheLengthAndFillsWithZerosPastTheEnd()
{
    QFETCH(SubjectFactory, subject);
    QFETCH(qint64, length);
    QFETCH(QByteArray, expected);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));
    QVERIFY2(access->truncate(length), qPrintable(access->errorString()));
    QCOMPARE(access->size(), length);
    QByteArray read(expected.size(), 'x');
    QVERIFY(access->readAt(0, read.data(), read.size()));
    QCOMPARE(read, expected);
    QVERIFY(!access->readAt(length, read.data(), 1));
    QVERIFY(access->close());
    QCOMPARE(file->bytes(), expected);
}

void TestFileAccessContract::refusesANegativeLength_data()
{
    addSubjects();
}

void TestFileAccessContract::refusesANegativeLength()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));
    QVERIFY(!access->truncate(-1));
    QCOMPARE(access->errorString(), QStringLiteral("Invalid argument"));
    QCOMPARE(access->size(), 10);
    QVERIFY(access->close());
    QCOMPARE(file->bytes(), Ten);
}

void TestFileAccessContract::thePathNamesTheOpenedFileAndAMissingPathNothing_data()
{
    addSubjects();
}

void TestFileAccessContract::thePathNamesTheOpenedFileAndAMissingPathNothing()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadOnly));
    FileIdentity opened;
    QVERIFY(access->identify(opened));
    QVERIFY(opened != FileIdentity());

    FileIdentity named;
    QVERIFY2(access->identifyPath(file->path(), named), qPrintable(access->errorString()));
    QCOMPARE(named, opened);
    FileIdentity missing{7, 7};
    QVERIFY2(access->identifyPath(file->missingPath(), missing), qPrintable(access->errorString()));
    QCOMPARE(missing, FileIdentity());
    QVERIFY(access->close());
}

void TestFileAccessContract::aFileRenamedOverThePathHasAnotherIdentity_data()
{
    addSubjects();
}

void TestFileAccessContract::aFileRenamedOverThePathHasAnotherIdentity()
{
    QFETCH(SubjectFactory, subject);
    const std::unique_ptr<Subject> file = subject(Ten);
    const std::unique_ptr<FileAccess> access = file->access();
    QVERIFY(access->open(file->path(), FileAccess::Mode::ReadWrite));
    FileIdentity opened;
    QVERIFY(access->identify(opened));

    file->renameOver(QByteArrayLiteral("another"));
    FileIdentity named;
    QVERIFY2(access->identifyPath(file->path(), named), qPrintable(access->errorString()));
    QVERIFY(named != opened);
    QVERIFY(named != FileIdentity());
    // The opened file is still the one it was.
    FileIdentity stillOpened;
    QVERIFY(access->identify(stillOpened));
    QCOMPARE(stillOpened, opened);
    QVERIFY(access->close());

    const std::unique_ptr<FileAccess> again = file->access();
    QVERIFY(again->open(file->path(), FileAccess::Mode::ReadOnly));
    FileIdentity reopened;
    QVERIFY(again->identify(reopened));
    QCOMPARE(reopened, named);
    QVERIFY(again->close());
    QCOMPARE(file->bytes(), QByteArrayLiteral("another"));
}

// What the double claims of the file system it stands for: a write after a read through the same
// open file reports success and changes nothing, while a write with no read before it, and one
// after the file was opened again, go through.
void TestFileAccessContract::writeAfterAReadIsDroppedAsItsFileSystemDropsIt()
{
    RealFile file(Ten);
    LostWriteFileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    QVERIFY(access.writeAt(0, "a", 1));
    char byte = 0;
    QVERIFY(access.readAt(0, &byte, 1));
    QVERIFY(access.writeAt(1, "b", 1));
    QVERIFY(access.sync());
    QVERIFY(access.close());
    QCOMPARE(access.lostWrites(), 1);
    QCOMPARE(file.bytes(), QByteArrayLiteral("a123456789"));

    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    QVERIFY(access.writeAt(2, "c", 1));
    QVERIFY(access.close());
    QCOMPARE(file.bytes(), QByteArrayLiteral("a1c3456789"));
}

void TestFileAccessContract::realSyncRefusedByTheSystemFailsWithItsReason()
{
    RealFile file(Ten);
    FileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    QVERIFY(access.writeAt(0, "a", 1));
    const int descriptor = descriptorOn(file.path());
    QVERIFY(descriptor >= 0);

    // A pipe in the file's place under the same number: the system cannot sync a pipe.
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    QVERIFY(::dup2(pipeEnds[0], descriptor) == descriptor);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);

    QVERIFY(!access.sync());
    QCOMPARE(access.errorString(), qt_error_string(EINVAL));
}

void TestFileAccessContract::realCloseRefusedByTheSystemFailsWithItsReason()
{
    RealFile file(Ten);
    FileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    const int descriptor = descriptorOn(file.path());
    QVERIFY(descriptor >= 0);
    // Closed under it, so its own close finds a number the system no longer knows.
    QCOMPARE(::close(descriptor), 0);

    QVERIFY(!access.close());
    QCOMPARE(access.errorString(), qt_error_string(EBADF));
    // Closed is closed: the failure is not reported again.
    QVERIFY(access.close());
}

// The real access answers the first length asked right after a look at the opened file (its open,
// or the path found naming it) from that look, which saw the length as well, and asks the system
// for every other: a length another program changed is seen at the next length asked, and a file
// renamed over the path lends its length to nothing.
void TestFileAccessContract::realLengthAfterALookIsThatLooksOnceAndTheOpenedFiles()
{
    RealFile file(Ten);
    FileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    QCOMPARE(access.size(), 10);
    QVERIFY(appendTo(file.path(), "abc"));
    QCOMPARE(access.size(), 13);

    FileIdentity named;
    QVERIFY(access.identifyPath(file.path(), named));
    QCOMPARE(access.size(), 13);
    QVERIFY(appendTo(file.path(), "de"));
    QCOMPARE(access.size(), 15);

    file.renameOver(QByteArrayLiteral("xy"));
    QVERIFY(access.identifyPath(file.path(), named));
    QCOMPARE(access.size(), 15);
    QVERIFY(access.close());
}

void TestFileAccessContract::realOpenLooksAtThePathBeforeOpeningUnlessItJustSawItsFileThere_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<FileAccess::Mode>("mode");
    using Mode = FileAccess::Mode;
    QTest::newRow("read again with no look") << QStringList{"close"} << Mode::ReadAgain;
    QTest::newRow("read again after a look and a read")
        << QStringList{"look", "read", "close"} << Mode::ReadAgain;
    QTest::newRow("read again after a look and a write")
        << QStringList{"look", "write", "close"} << Mode::ReadAgain;
    QTest::newRow("read again after a look and a sync")
        << QStringList{"look", "sync", "close"} << Mode::ReadAgain;
    QTest::newRow("read again after a look and a cut")
        << QStringList{"look", "cut", "close"} << Mode::ReadAgain;
    QTest::newRow("read again after a look at another path")
        << QStringList{"look", "look elsewhere", "close"} << Mode::ReadAgain;
    QTest::newRow("read-only after a look")
        << QStringList{"look", "length", "close"} << Mode::ReadOnly;
    QTest::newRow("read-write after a look")
        << QStringList{"look", "length", "close"} << Mode::ReadWrite;
}

// Opening a device can do something of its own, so the real access looks at the path first and
// opens only a regular file. The one look it spares is for reading again the file it just found
// the path naming, with nothing asked since but that file's length and its close: after any other
// call, or in another mode, a pipe renamed over the path is looked at and never opened.
void TestFileAccessContract::realOpenLooksAtThePathBeforeOpeningUnlessItJustSawItsFileThere()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, calls);
    QFETCH(FileAccess::Mode, mode);

    RealFile file(Ten);
    FileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    for (const QString &call : std::as_const(calls))
        QVERIFY2(make(access, file, call),
                 qPrintable(call + QStringLiteral(": ") + access.errorString()));
    const QString pipe = QFileInfo(file.path()).dir().filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(std::rename(QFile::encodeName(pipe).constData(),
                         QFile::encodeName(file.path()).constData()),
             0);
    OpenedInFolder opens(QFileInfo(file.path()).path());
    QVERIFY(opens.watching());

    QVERIFY(!access.open(file.path(), mode));
    QCOMPARE(access.errorString(), QStringLiteral("This is not a regular file."));
    QCOMPARE(opens.names(), QStringList());
#else
    QSKIP("The system's record of opens is read through Linux's inotify.");
#endif
}

// Reading again the file the path was just seen naming opens it afresh, for reading only.
void TestFileAccessContract::realReadAgainOpensTheFileJustSeenForReading()
{
    RealFile file(Ten);
    FileAccess access;
    QVERIFY(access.open(file.path(), FileAccess::Mode::ReadWrite));
    FileIdentity named;
    QVERIFY(access.identifyPath(file.path(), named));
    QCOMPARE(access.size(), 10);
    QVERIFY(access.close());

    QVERIFY2(access.open(file.path(), FileAccess::Mode::ReadAgain),
             qPrintable(access.errorString()));
    FileIdentity opened;
    QVERIFY(access.identify(opened));
    QCOMPARE(opened, named);
    QByteArray read(10, '\0');
    QVERIFY(access.readAt(0, read.data(), read.size()));
    QCOMPARE(read, Ten);
    QVERIFY(!access.writeAt(0, "x", 1));
    QVERIFY(access.close());
    QCOMPARE(file.bytes(), Ten);
}

QTEST_GUILESS_MAIN(TestFileAccessContract)
#include "tst_fileaccesscontract.moc"
