// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"
#include "tests/support/expectedwindow.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QImage>
#include <QLabel>

using namespace editorfixture;

namespace {

using Controls = QList<fixture::ExpectedControl>;

QString captionOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Compares every control of a window with the table: the same names, no more and no fewer, each
// in its place with its caption, shown or hidden.
void compareControls(QWidget *window, const Controls &expected)
{
    QStringList names;
    for (const QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        names << child->objectName();
    QStringList expectedNames;
    for (const fixture::ExpectedControl &control : expected)
        expectedNames << control.name;
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);

    for (const fixture::ExpectedControl &control : expected) {
        const QWidget *widget = window->findChild<QWidget *>(control.name);
        QVERIFY(widget);
        QVERIFY2(widget->geometry() == control.place,
                 qPrintable(QStringLiteral("%1 stands at %2,%3 %4x%5")
                                .arg(control.name)
                                .arg(widget->x())
                                .arg(widget->y())
                                .arg(widget->width())
                                .arg(widget->height())));
        QVERIFY2(captionOf(widget) == control.caption, qPrintable(control.name));
        QVERIFY2(widget->isVisible() == control.shown, qPrintable(control.name));
    }
}

// The controls the Tab key visits from the first, by name (a selector for the line edit inside it).
QStringList tabOrderFrom(QWidget *first, qsizetype count)
{
    QStringList visited;
    first->setFocus(Qt::OtherFocusReason);
    for (qsizetype step = 0; step < count; ++step) {
        QWidget *focused = QApplication::focusWidget();
        if (!focused)
            break;
        if (qobject_cast<QComboBox *>(focused->parentWidget()))
            focused = focused->parentWidget();
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return visited;
}

bool isBlack(QRgb pixel)
{
    return qRed(pixel) <= 5 && qGreen(pixel) <= 5 && qBlue(pixel) <= 5;
}

// Yellow text drawn straight onto the black background: every pixel of the label is black, yellow
// or a blend of the two (smoothed edges), and some are clearly yellow.
bool showsYellowOnBlack(const QImage &window, const QRect &place)
{
    bool anyYellow = false;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb pixel = window.pixel(x, y);
            if (qBlue(pixel) > 5 || qAbs(qRed(pixel) - qGreen(pixel)) > 5)
                return false;
            anyYellow = anyYellow || (qRed(pixel) >= 128 && qGreen(pixel) >= 128);
        }
    }
    return anyYellow;
}

} // namespace

class TestWindowLayout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editorControlsStandWhereTheyBelong_data();
    void editorControlsStandWhereTheyBelong();
    void editorShowsYellowLabelsOnBlack();
    void pickerControlsStandWhereTheyBelong();
    void aboutBoxControlsStandWhereTheyBelong();

private:
    MainWindowSession m_session;
};

void TestWindowLayout::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestWindowLayout::cleanup()
{
    m_session.stop();
}

void TestWindowLayout::editorControlsStandWhereTheyBelong_data()
{
    QTest::addColumn<GameKind>("game");
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

// Each game's editor window after a load: its caption and outer size, every control in its place
// with its caption, the game's rows and Uses column shown and the others hidden, and the Tab order.
void TestWindowLayout::editorControlsStandWhereTheyBelong()
{
    QFETCH(GameKind, game);
    const TestGame &tested = testGame(game);

    const QString path = m_session.writeSample(game);
    frmMain *editor = openSample(m_session.mainWindow(), game, path);
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget()->windowTitle(),
             path + tested.captionSuffix(tested.sampleRecord()));
    QCOMPARE(editor->parentWidget()->size(), tested.outerSize);
    compareControls(editor, fixture::editorControls(tested));
    const QStringList order = fixture::editorTabOrder(tested);
    QCOMPARE(tabOrderFrom(textBox(editor, "txtName"), order.size()), order);
}

// The editor window's background is black and every label's text yellow (255, 255, 0) on it,
// drawn so where it is shown.
void TestWindowLayout::editorShowsYellowLabelsOnBlack()
{
    const QString path = m_session.write("THIEVES.INF", roster({quenfar3Sample(1, "Alpha")}));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 1);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));

    QCOMPARE(editor->palette().color(QPalette::Window), QColor(0, 0, 0));
    const QImage drawn = editor->grab().toImage();
    QVERIFY(isBlack(drawn.pixel(2, 2)));
    QVERIFY(isBlack(drawn.pixel(drawn.width() - 3, drawn.height() - 3)));
    const QList<QLabel *> labels = editor->findChildren<QLabel *>();
    QCOMPARE(labels.size(), fixture::editorLabelCount());
    for (const QLabel *label : labels) {
        if (label->objectName() == QStringLiteral("imgTitle"))
            continue;
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
        // A label of a field the game does not keep is not drawn.
        if (label->isHidden())
            continue;
        const qreal scale = drawn.devicePixelRatio();
        const QRect place(label->geometry().topLeft() * scale, label->size() * scale);
        QVERIFY2(showsYellowOnBlack(drawn, place), qPrintable(label->objectName()));
    }
}

// The roster picker: caption, client area, every control in its place with its caption, and the
// Tab order from OK, where the focus starts.
void TestWindowLayout::pickerControlsStandWhereTheyBelong()
{
    const QString path = m_session.write("THIEVES.INF", roster({quenfar3Sample(1, "Alpha")}));
    QString caption;
    QSize clientSize;
    QString focused;
    QStringList order;
    ModalScript modals;
    modals.then("filedlg", chooseFile(path));
    modals.then("frmQF3Char", [&](QWidget *dialog) {
        if (!dialog->isActiveWindow())
            return false;
        caption = dialog->windowTitle();
        clientSize = dialog->size();
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
        compareControls(
            dialog,
            {{"lblTitle", QRect(8, 6, 241, 33),
              "You have 1 characters in your THIEVES.INF file.  Select which one you'd like to "
              "edit."},
             {"lstChar", QRect(40, 40, 177, 186), ""},
             {"btnOK", QRect(40, 240, 81, 25), "&OK"},
             {"btnCancel", QRect(136, 240, 81, 25), "&Cancel"}});
        order = tabOrderFrom(dialog->findChild<QWidget *>("btnOK"), 4);
        return pressEscape()(dialog);
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuOpen3"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(caption, QStringLiteral("Select a Character"));
    QCOMPARE(clientSize, QSize(256, 277));
    QCOMPARE(focused, QStringLiteral("btnOK"));
    QCOMPARE(order, (QStringList{"btnOK", "btnCancel", "lstChar", "btnOK"}));
}

// The About box: caption, client area, its picture and OK button in their places, the only stop
// of the Tab key, on a black background.
void TestWindowLayout::aboutBoxControlsStandWhereTheyBelong()
{
    QString caption;
    QSize clientSize;
    QStringList order;
    QColor background;
    bool blackBelowThePicture = false;
    ModalScript modals;
    modals.then("frmAbout", [&](QWidget *dialog) {
        if (!dialog->isActiveWindow())
            return false;
        caption = dialog->windowTitle();
        clientSize = dialog->size();
        compareControls(dialog, {{"Image1", QRect(0, 0, 320, 200), ""},
                                 {"btnOK", QRect(111, 208, 105, 25), "&OK"}});
        order = tabOrderFrom(dialog->findChild<QWidget *>("btnOK"), 2);
        background = dialog->palette().color(QPalette::Window);
        const QImage drawn = dialog->grab().toImage();
        const qreal scale = drawn.devicePixelRatio();
        blackBelowThePicture = isBlack(drawn.pixel(QPoint(4, 220) * scale)) &&
                               isBlack(drawn.pixel(QPoint(300, 230) * scale));
        return pressEscape()(dialog);
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuAbout"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(caption, QStringLiteral("About"));
    QCOMPARE(clientSize, QSize(319, 238));
    QCOMPARE(order, (QStringList{"btnOK", "btnOK"}));
    QCOMPARE(background, QColor(0, 0, 0));
    QVERIFY(blackBelowThePicture);
}

QTEST_MAIN(TestWindowLayout)
#include "tst_windowlayout.moc"
