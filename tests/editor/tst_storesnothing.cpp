// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "app/storednothing.h"
#include "editor/frmmain.h"

#include <QDirIterator>
#include <QListView>
#include <QSettings>

#include <memory>

using namespace editorfixture;

namespace {

// The empty home folder the whole run uses, made before the application reads its environment.
QTemporaryDir *home = nullptr;

const char *const HomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME"};

// Every file and folder under the home folder, library caches under .cache aside.
QStringList writtenUnderHome()
{
    QStringList written;
    QDirIterator it(home->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(home->path()).relativeFilePath(it.next());
        if (relative != QStringLiteral(".cache") && !relative.startsWith(QStringLiteral(".cache/")))
            written << relative;
    }
    return written;
}

} // namespace

class TestStoresNothing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sessionWritesNothingUnderHome();
    void dialogReadsNoStoredState();
    void dialogStateIsPutBackWhereSettingsCanBeWritten_data();
    void dialogStateIsPutBackWhereSettingsCanBeWritten();
    void userSettingsOfEitherFormatWriteNothing_data();
    void userSettingsOfEitherFormatWriteNothing();

private:
    MainWindowSession m_session;
};

void TestStoresNothing::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestStoresNothing::cleanup()
{
    m_session.stop();
}

// A session of opens through the dialog (each game), edits, saves, a cancelled dialog, closes and
// Exit writes nothing under the home folder: not the dialog's history, folder or view either.
void TestStoresNothing::sessionWritesNothingUnderHome()
{
    for (const TestGame &game : testGames()) {
        frmMain *editor = editorfixture::openSample(m_session.mainWindow(), game.kind,
                                                    m_session.writeSample(game.kind));
        QVERIFY(editor);
        typeInto(textBox(editor, "txtGold"), "42");
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    }
    {
        ModalScript modals;
        modals.then("filedlg", pressEscape());
        QVERIFY(trigger(m_session.mainWindow(), "mnuOpen2"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QTRY_COMPARE(editors(m_session.mainWindow()).size(), qsizetype(testGames().size()) - 1);
    // Exit ends the event loop; run it to see it end.
    bool exited = false;
    QTimer::singleShot(0, m_session.mainWindow(),
                       [&] { exited = trigger(m_session.mainWindow(), "mnuExit"); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(exited);
    m_session.stop();
    QCoreApplication::processEvents();

    QCOMPARE(writtenUnderHome(), QStringList());
    m_session.start(MainWindowSession::Ready::Active);
}

// What another Qt program left in the user's settings for its open dialog (a list view, a
// history) does not reach this program's dialog, and stays as it was.
void TestStoresNothing::dialogReadsNoStoredState()
{
    const QString stored = home->filePath(QStringLiteral("QtProject.conf"));
    const QByteArray settings = "[FileDialog]\nviewMode=List\nhistory=file:///elsewhere\n";
    QVERIFY(QDir().mkpath(home->path()));
    QVERIFY(writeWhole(stored, settings));

    QFileDialog::ViewMode viewMode = QFileDialog::List;
    QStringList history;
    ModalScript modals;
    modals.then("filedlg", [&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        viewMode = dialog->viewMode();
        history = dialog->history();
        return pressEscape()(widget);
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen1"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(viewMode, QFileDialog::Detail);
    QVERIFY2(!history.contains(QStringLiteral("/elsewhere")), qPrintable(history.join(", ")));
    QCOMPARE(readWhole(stored), settings);
    QFile::remove(stored);
}

void TestStoresNothing::dialogStateIsPutBackWhereSettingsCanBeWritten_data()
{
    QTest::addColumn<QVariantMap>("before");

    QTest::newRow("nothing stored") << QVariantMap();
    QTest::newRow("another program's state")
        << QVariantMap{{"viewMode", "List"},
                       {"history", QStringList{"file:///elsewhere"}},
                       {"lastVisited", "file:///elsewhere"},
                       {"sidebarWidth", 90}};
}

// Where the user's settings cannot be pointed away (the registry on Windows; tried here on a
// settings folder that takes writes), an open command leaves the dialog's stored state as it found
// it.
void TestStoresNothing::dialogStateIsPutBackWhereSettingsCanBeWritten()
{
    QFETCH(QVariantMap, before);

    QTemporaryDir writable;
    QVERIFY(writable.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, writable.path());
    const auto storedState = [] {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.setFallbacksEnabled(false);
        settings.beginGroup(QStringLiteral("FileDialog"));
        QVariantMap state;
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            state.insert(key, settings.value(key));
        return state;
    };
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.beginGroup(QStringLiteral("FileDialog"));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }

    const QVariantMap stored = storedState();
    QCOMPARE(stored.keys(), before.keys());

    const QString path = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF1, path));
    const QVariantMap after = storedState();
    storeNoQtSettings();
    QCOMPARE(after, stored);
}

void TestStoresNothing::userSettingsOfEitherFormatWriteNothing_data()
{
    QTest::addColumn<QSettings::Format>("format");
    QTest::addColumn<bool>("asTheDefault");
    QTest::newRow("native") << QSettings::NativeFormat << false;
    QTest::newRow("INI") << QSettings::IniFormat << false;
    QTest::newRow("INI, made the default format") << QSettings::IniFormat << true;
}

// Whatever format Qt or a library asks for, a user-scope QSettings made once the program has
// started keeps nothing: its value is written nowhere under the home folder, and a fresh one reads
// it back as unset.
void TestStoresNothing::userSettingsOfEitherFormatWriteNothing()
{
    QFETCH(QSettings::Format, format);
    QFETCH(bool, asTheDefault);

    const QSettings::Format defaultFormat = QSettings::defaultFormat();
    if (asTheDefault)
        QSettings::setDefaultFormat(format);
    const auto settingsOfOneProgram = [&] {
        // The default format is the one QSettings takes for the application's own settings.
        return asTheDefault ? std::make_unique<QSettings>(QSettings::UserScope)
                            : std::make_unique<QSettings>(format, QSettings::UserScope,
                                                          QStringLiteral("Quenfar"),
                                                          QStringLiteral("probe"));
    };
    {
        const auto settings = settingsOfOneProgram();
        QCOMPARE(settings->format(), format);
        settings->setValue(QStringLiteral("window/size"), 42);
        settings->sync();
    }
    const bool readBack = settingsOfOneProgram()->contains(QStringLiteral("window/size"));
    QSettings::setDefaultFormat(defaultFormat);

    QCOMPARE(writtenUnderHome(), QStringList());
    QVERIFY(!readBack);
}

int main(int argc, char *argv[])
{
    // The user's folders all point into one empty folder before anything reads them.
    QTemporaryDir emptyHome;
    if (!emptyHome.isValid())
        return 1;
    home = &emptyHome;
    for (const char *name : HomeVariables)
        qputenv(name, emptyHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    storeNoQtSettings();
    TestStoresNothing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storesnothing.moc"
