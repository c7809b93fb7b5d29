// SPDX-License-Identifier: GPL-3.0-or-later
// A window whose character could not be loaded takes no edit, and looks it: its text fields stand
// on the background of a field that cannot be edited, its selectors are greyed; a window that
// loaded looks as always.
#include "tests/support/editorfixtures.h"
#include "tests/support/expectedwindow.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

using namespace editorfixture;

namespace {

QList<QLineEdit *> textFieldsOf(frmMain *editor)
{
    return editor->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^txt")),
                                             Qt::FindDirectChildrenOnly);
}

// The colour the window shows inside a text field, right of its text, in a grab of the window.
QColor shownBackground(const QImage &window, const QLineEdit *field)
{
    const QPoint inside = field->geometry().topRight() + QPoint(-4, field->height() / 2);
    return window.pixelColor((QPointF(inside) * window.devicePixelRatio()).toPoint());
}

} // namespace

class TestLockedWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedLoadLooksReadOnly_data();
    void failedLoadLooksReadOnly();

private:
    MainWindowSession m_session;
};

void TestLockedWindow::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestLockedWindow::cleanup()
{
    m_session.stop();
}

void TestLockedWindow::failedLoadLooksReadOnly_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("length");

    // The bytes of the file kept, 0 for all: the file ends inside the name, in the item slots,
    // after the last item's code. A roster's last record counts only when more than half of it
    // is there.
    for (const TestGame &tested : testGames()) {
        const QByteArray game = fixture::gameName(tested.kind).toLatin1();
        const auto codeAt = [&tested](int slot) {
            return fixture::placeOf(tested.layout, {quenfar::FieldKind::Item, slot}).offset;
        };
        if (!tested.isRoster())
            QTest::addRow("%s, ends in the name", game.constData()) << tested.kind << 5;
        QTest::addRow("%s, ends in the item slots", game.constData())
            << tested.kind << codeAt(tested.itemSlots() / 2 + 1);
        QTest::addRow("%s, ends after the last item", game.constData())
            << tested.kind << codeAt(tested.itemSlots()) + 1;
        QTest::addRow("%s, loads", game.constData()) << tested.kind << 0;
    }
}

// After a failed load every text field is read-only and shows, in a grab of the window, the
// background the application's colours give a field that cannot be edited, which is not that of
// an editable field; every selector is disabled. Those fields carry no colours of their own (a
// save's hint would be one). After a load that works, every field is editable on the usual
// background and every selector of the game enabled.
void TestLockedWindow::failedLoadLooksReadOnly()
{
    QFETCH(GameKind, game);
    QFETCH(int, length);

    // A file of one character, or a roster of one record.
    const TestGame &tested = testGame(game);
    const QByteArray whole = fixture::characterBytes(
        game, tested.characterAt(1), tested.isRoster() ? tested.recordSize : tested.fileLength);
    const QString path = m_session.write(tested.fileName, length > 0 ? whole.left(length) : whole);
    ModalScript opening;
    opening.then("filedlg", chooseFile(path));
    if (tested.isRoster())
        opening.then("frmQF3Char", pickRecord(0));
    if (length > 0)
        opening.then("QMessageBox", answerBox(QMessageBox::Ok));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(opening.passed(), qPrintable(opening.report()));
    QVERIFY(reactivate(m_session.mainWindow()));
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));

    const bool locked = length > 0;
    const QPalette application = QGuiApplication::palette();
    const QColor editable = application.color(QPalette::Active, QPalette::Base);
    const QColor cannotEdit = application.color(QPalette::Disabled, QPalette::Base);
    QVERIFY2(editable != cannotEdit, "the application's colours tell the two apart");
    const QImage shown = editor->grab().toImage();
    const QList<QLineEdit *> fields = textFieldsOf(editor);
    QCOMPARE(fields.size(), fixture::editorTextFieldCount());
    for (QLineEdit *field : fields) {
        const QString name = field->objectName();
        QCOMPARE(field->isReadOnly(), locked);
        QVERIFY2(!field->testAttribute(Qt::WA_SetPalette), qPrintable(name));
        QCOMPARE(field->palette().color(QPalette::Active, QPalette::Base),
                 locked ? cannotEdit : editable);
        if (field->isVisible())
            QVERIFY2(
                shownBackground(shown, field) == (locked ? cannotEdit : editable),
                qPrintable(
                    QStringLiteral("%1 shows %2").arg(name, shownBackground(shown, field).name())));
    }
    const int slotCount = locked ? 12 : fixture::layoutFor(game).itemSlots;
    for (int slot = 1; slot <= slotCount; ++slot)
        QVERIFY2(selector(editor, slot)->isEnabled() != locked, qPrintable(QString::number(slot)));
}

QTEST_MAIN(TestLockedWindow)
#include "tst_lockedwindow.moc"
