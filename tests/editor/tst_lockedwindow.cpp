// SPDX-License-Identifier: GPL-3.0-or-later
// A window whose character could not be loaded takes no edit, and looks it: its text fields stand
// on the background of a field that cannot be edited, its selectors are greyed; a window that
// loaded looks as always.
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>

using namespace editorfixture;

namespace {

QString fileNameOf(GameKind game)
{
    switch (game) {
    case GameKind::QF1:
        return QStringLiteral("hero.tpw");
    case GameKind::QF2:
        return QStringLiteral("rogue.tw");
    case GameKind::QF3:
        return QStringLiteral("THIEVES.INF");
    }
    return {};
}

QByteArray sampleOf(GameKind game)
{
    switch (game) {
    case GameKind::QF1:
        return quenfar1File(quenfar1Sample());
    case GameKind::QF2:
        return quenfar2File(quenfar2Sample());
    case GameKind::QF3:
        return quenfar3Record(quenfar3Sample(1, "Alpha"));
    }
    return {};
}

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

    // The bytes of the file kept, 0 for all. A roster's last record counts only when more than
    // half of it is there.
    QTest::newRow("QF1, ends in the name") << GameKind::QF1 << 5;
    QTest::newRow("QF1, ends in the item slots") << GameKind::QF1 << 60;
    QTest::newRow("QF1, loads") << GameKind::QF1 << 0;
    QTest::newRow("QF2, ends in the name") << GameKind::QF2 << 5;
    QTest::newRow("QF2, ends before the uses") << GameKind::QF2 << 59;
    QTest::newRow("QF2, loads") << GameKind::QF2 << 0;
    QTest::newRow("QF3, ends in the item slots") << GameKind::QF3 << 61;
    QTest::newRow("QF3, ends in the last slots") << GameKind::QF3 << 80;
    QTest::newRow("QF3, loads") << GameKind::QF3 << 0;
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

    const QByteArray whole = sampleOf(game);
    const QString path = m_session.write(fileNameOf(game), length > 0 ? whole.left(length) : whole);
    ModalScript opening;
    opening.then("filedlg", chooseFile(path));
    if (game == GameKind::QF3)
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
    QCOMPARE(fields.size(), 19);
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
