// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "charfile/gamelayout.h"
#include "editor/frmmain.h"

#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QScreen>

using namespace editorfixture;

namespace {

QString rosterTitle(int count)
{
    return QStringLiteral("You have %1 characters in your THIEVES.INF file.  Select which one "
                          "you'd like to edit.")
        .arg(count);
}

// What the picker showed when it came up.
struct SeenPicker {
    QString caption;
    QString title;
    QStringList names;
    bool anySelected = true;
    QString focused;
    QPoint offCentre;
};

void notePicker(QWidget *dialog, SeenPicker &seen)
{
    seen.caption = dialog->windowTitle();
    seen.title = dialog->findChild<QLabel *>(QStringLiteral("lblTitle"))->text();
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstChar"));
    seen.names.clear();
    for (int row = 0; row < list->count(); ++row)
        seen.names << list->item(row)->text();
    seen.anySelected = !list->selectedItems().isEmpty();
    seen.focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
    seen.offCentre = dialog->frameGeometry().center() - dialog->screen()->geometry().center();
}

} // namespace

class TestRosterPicker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsEveryRecordUnderItsCount_data();
    void listsEveryRecordUnderItsCount();
    void opensTheRecordChosenOrNone_data();
    void opensTheRecordChosenOrNone();
    void secondShowingStartsAfresh();
    void listKeysPickFromTheEnds_data();
    void listKeysPickFromTheEnds();
    void rosterThatCannotBeListedEndsWithAMessage_data();
    void rosterThatCannotBeListedEndsWithAMessage();

private:
    QString writeRoster(const QByteArray &bytes)
    {
        return m_session.write(QStringLiteral("THIEVES.INF"), bytes);
    }

    MainWindowSession m_session;
};

void TestRosterPicker::init()
{
    m_session.start(MainWindowSession::Ready::Exposed);
}

void TestRosterPicker::cleanup()
{
    m_session.stop();
}

void TestRosterPicker::listsEveryRecordUnderItsCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty roster") << QByteArray() << QStringList();
    QTest::newRow("one record") << roster({quenfar3Sample(1, "Solo")}) << QStringList{"Solo"};
    QTest::newRow("three records, one unnamed, two alike")
        << roster({quenfar3Sample(1, "Alpha"), quenfar3Sample(2, ""), quenfar3Sample(3, "Alpha")})
        << QStringList{"Alpha", "", "Alpha"};
}

// The picker comes up centred, captioned "Select a Character", with the record count in its title
// (the plural kept for one record), one entry per record in record order (empty and repeated names
// included), nothing selected and the focus on OK; OK with nothing selected opens nothing.
void TestRosterPicker::listsEveryRecordUnderItsCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);

    const QString path = writeRoster(bytes);
    SeenPicker seen;
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    modals.then("frmQF3Char", [&seen](QWidget *dialog) {
        notePicker(dialog, seen);
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOK"));
        later(ok, [ok] { ok->click(); });
        return true;
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(seen.caption, QStringLiteral("Select a Character"));
    QCOMPARE(seen.title, rosterTitle(int(names.size())));
    QCOMPARE(seen.names, names);
    QVERIFY(!seen.anySelected);
    QCOMPARE(seen.focused, QStringLiteral("btnOK"));
    QVERIFY2(seen.offCentre.manhattanLength() <= 2, "the picker is not centred on the screen");

    QVERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
    QVERIFY(!menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
}

void TestRosterPicker::opensTheRecordChosenOrNone_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("record");

    QTest::newRow("second name and OK") << "click OK" << 2;
    QTest::newRow("second name and Enter") << "Enter" << 2;
    QTest::newRow("double-click on the third name") << "double-click" << 3;
    QTest::newRow("second name and Cancel") << "click Cancel" << 0;
    QTest::newRow("second name and Escape") << "Escape" << 0;
    QTest::newRow("second name and the close button") << "close" << 0;
    QTest::newRow("OK with nothing selected") << "nothing, OK" << 0;
}

// The chosen position plus one is the record the editor window opens (shown in its caption and
// fields), whether chosen with OK, Enter or a double-click; Cancel, Escape, the close button and OK
// without a selection open nothing and leave the count, the menu and the pointer as they were.
void TestRosterPicker::opensTheRecordChosenOrNone()
{
    QFETCH(QString, how);
    QFETCH(int, record);

    // Records 1 and 3 share a name: only the position tells them apart.
    const QString path = writeRoster(
        roster({quenfar3Sample(1, "Alpha"), quenfar3Sample(2, ""), quenfar3Sample(3, "Alpha")}));
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    modals.then("frmQF3Char", [how](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstChar"));
        const auto clickRow = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        };
        const QPointer<QWidget> target(dialog);
        if (how == "double-click") {
            const QPoint third = list->visualItemRect(list->item(2)).center();
            // A double-click as the system reports it: a click, then the second press and release.
            later(list, [list, third] {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, third);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, third);
            });
            return true;
        }
        if (how != "nothing, OK")
            clickRow(1);
        later(dialog, [target, how] {
            if (!target)
                return;
            if (how == "click OK" || how == "nothing, OK")
                target->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            else if (how == "click Cancel")
                target->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            else if (how == "Enter")
                QTest::keyClick(target, Qt::Key_Return);
            else if (how == "Escape")
                QTest::keyClick(target, Qt::Key_Escape);
            else
                target->close();
        });
        return true;
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    if (record == 0) {
        QVERIFY(editors(m_session.mainWindow()).isEmpty());
        QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
        QVERIFY(!menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
        QVERIFY(!menuItem(m_session.mainWindow(), "mnuClose")->isEnabled());
        return;
    }
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), path + QStringLiteral(" (Character # %1)").arg(record));
    QCOMPARE(textBox(editor, "txtGold")->text(), QString::number(1000 * record));
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
}

// Each showing lists the roster anew and remembers nothing: after a record was picked, the next
// showing has the same entries, no selection, and its close button opens nothing.
void TestRosterPicker::secondShowingStartsAfresh()
{
    const QString path = writeRoster(roster(
        {quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta"), quenfar3Sample(3, "Gamma")}));
    QVERIFY(openCharacter(m_session.mainWindow(), GameKind::QF3, path, 3));

    SeenPicker seen;
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    modals.then("frmQF3Char", [&seen](QWidget *dialog) {
        notePicker(dialog, seen);
        const QPointer<QWidget> target(dialog);
        later(dialog, [target] {
            if (target)
                target->close();
        });
        return true;
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(seen.names, (QStringList{"Alpha", "Beta", "Gamma"}));
    QCOMPARE(seen.title, rosterTitle(3));
    QVERIFY(!seen.anySelected);
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
}

void TestRosterPicker::listKeysPickFromTheEnds_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("record");

    QTest::newRow("Down, Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1;
    QTest::newRow("Up, Enter") << QList<int>{Qt::Key_Up, Qt::Key_Return} << 3;
    QTest::newRow("Down, Down, Enter")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 2;
    QTest::newRow("Up, Up, keypad Enter") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Enter} << 2;
    QTest::newRow("Enter, nothing selected") << QList<int>{Qt::Key_Return} << 0;
}

// Tabbed into with nothing selected, the list's first Down selects the first name and its first Up
// the last; Enter in the list opens the selected record as OK does, and with nothing selected
// opens nothing.
void TestRosterPicker::listKeysPickFromTheEnds()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, record);

    const QString path = writeRoster(roster(
        {quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta"), quenfar3Sample(3, "Gamma")}));
    bool listHadTheFocus = false;
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    modals.then("frmQF3Char", [&, keys](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstChar"));
        if (!dialog->isActiveWindow())
            return false;
        QTest::keyClick(dialog, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        listHadTheFocus = QApplication::focusWidget() == list;
        const QPointer<QListWidget> target(list);
        later(list, [target, keys] {
            for (int key : keys) {
                if (target)
                    QTest::keyClick(target, Qt::Key(key));
            }
        });
        return true;
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QVERIFY(listHadTheFocus);

    QCOMPARE(editors(m_session.mainWindow()).size(), record == 0 ? 0 : 1);
    if (record != 0)
        QCOMPARE(activeEditor(m_session.mainWindow())->windowTitle(),
                 path + QStringLiteral(" (Character # %1)").arg(record));
}

void TestRosterPicker::rosterThatCannotBeListedEndsWithAMessage_data()
{
    QTest::addColumn<bool>("folder");

    QTest::newRow("too many records, through the menu") << false;
    QTest::newRow("a folder named THIEVES.INF, dropped") << true;
}

// A roster that cannot be listed (more records than the editor lists, or a folder) ends the open
// with a warning titled "Quenfar Editor" instead of the picker, and no editor window opens.
void TestRosterPicker::rosterThatCannotBeListedEndsWithAMessage()
{
    QFETCH(bool, folder);

    const QString path = m_session.pathOf(QStringLiteral("THIEVES.INF"));
    SeenBox message;
    ModalScript modals;
    if (folder) {
        QVERIFY(QDir(m_session.folder()).mkdir(QStringLiteral("THIEVES.INF")));
    } else {
        // A sparse file one record longer than the longest roster the editor lists.
        QFile tooLong(path);
        QVERIFY(tooLong.open(QIODevice::WriteOnly));
        QVERIFY(tooLong.resize((quenfar::MaxRosterRecords + 1) * 120));
        tooLong.close();
        modals.then("filedlg", chooseFile(path));
    }
    modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));

    if (folder) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint centre = m_session.mainWindow()->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_session.mainWindow(), &enter);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_session.mainWindow(), &drop);
    } else {
        QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    }
    QTRY_VERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(message.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
    QVERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestRosterPicker)
#include "tst_rosterpicker.moc"
