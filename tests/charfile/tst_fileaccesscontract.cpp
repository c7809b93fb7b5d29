// SPDX-License-Identifier: GPL-3.0-or-later
// What every FileAccess does, held against both the real one on files in a temporary folder and
// the in-memory one the fuzz targets and property tests use in its place, so that what those find
// holds for the real file too. Then what only the real one can show: the system refusing a sync
// or a close, reported with the system's own reason.
#include "charfile/fileaccess.h"
#include "tests/support/memoryfileaccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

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
    virtual QByteArray bytes() const = 0;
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
    QByteArray bytes() const override
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        return std::make_unique<MemoryFileAccess>(m_bytes);
    }
    QString path() const override { return QStringLiteral("hero.tpw"); }
    QByteArray bytes() const override { return m_bytes; }

private:
    QByteArray m_bytes;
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

} // namespace

Q_DECLARE_METATYPE(SubjectFactory)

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
    void realSyncRefusedByTheSystemFailsWithItsReason();
    void realCloseRefusedByTheSystemFailsWithItsReason();

private:
    static void addSubjects();
};

void TestFileAccessContract::addSubjects()
{
    QTest::addColumn<SubjectFactory>("subject");
    QTest::newRow("real file") << &realFile;
    QTest::newRow("memory") << &memoryFile;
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
    addSubjects();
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

QTEST_GUILESS_MAIN(TestFileAccessContract)
#include "tst_fileaccesscontract.moc"
