// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QImage>
#include <QLabel>

using namespace editorfixture;

namespace {

// One control of a window as the player sees it: its place and size in the client area, its
// caption (empty where it has none) and whether it is shown.
struct Control {
    QString name;
    QRect place;
    QString caption;
    bool shown = true;
};

using Controls = QList<Control>;

// Every control of an editor window after a load of the game, each at its place in the client
// area written out: a row's top is 80 plus 24 for each row above it.
Controls editorControls(GameKind game, int titleLeft)
{
    const int filledSlots = game == GameKind::QF3 ? 12 : 8;
    const bool uses = game != GameKind::QF1;
    Controls controls = {{"imgTitle", QRect(titleLeft, 8, 297, 67), ""},
                         {"lblItemExtra", QRect(408, 64, 41, 17), "Uses", uses}};
    // By field: its name, its label's caption, the top of its row, and its label's left edge and
    // width.
    struct FieldRow {
        const char *name;
        const char *caption;
        int top;
        int labelLeft;
        int labelWidth;
    };
    const FieldRow fieldRows[] = {{"Name", "Name", 80, 16, 89},
                                  {"Experience", "Experience", 104, 16, 89},
                                  {"Gold", "Gold", 128, 16, 89},
                                  {"HitPointsMax", "Hit Points (Max)", 152, 16, 89},
                                  {"HitPointsCurrent", "Hit Points (Current)", 176, 16, 89},
                                  {"SpellPointsMax", "Spell Points (Max)", 200, 16, 89},
                                  {"SpellPointsCurrent", "Spell Points (Current)", 224, 0, 105}};
    for (const FieldRow &row : fieldRows) {
        controls.append({QStringLiteral("lbl") + row.name,
                         QRect(row.labelLeft, row.top, row.labelWidth, 17), row.caption});
        controls.append({QStringLiteral("txt") + row.name, QRect(112, row.top, 121, 21), ""});
    }
    // By slot: the top of its row, and its label's left edge and width.
    struct SlotRow {
        int top;
        int labelLeft;
        int labelWidth;
    };
    const SlotRow slotRows[] = {{80, 240, 41},  {104, 240, 41}, {128, 240, 41}, {152, 240, 41},
                                {176, 240, 41}, {200, 240, 41}, {224, 240, 41}, {248, 240, 41},
                                {272, 232, 49}, {296, 232, 49}, {320, 232, 49}, {344, 232, 49}};
    for (int slot = 1; slot <= 12; ++slot) {
        const SlotRow &place = slotRows[slot - 1];
        controls.append({QStringLiteral("lblItem%1").arg(slot),
                         QRect(place.labelLeft, place.top, place.labelWidth, 17),
                         QStringLiteral("Item #%1").arg(slot), slot <= filledSlots});
        controls.append({QStringLiteral("cboItem%1").arg(slot), QRect(288, place.top, 113, 21), "",
                         slot <= filledSlots});
        controls.append({QStringLiteral("txtItem%1Extra").arg(slot), QRect(408, place.top, 41, 21),
                         "", uses && slot <= filledSlots});
    }
    return controls;
}

QStringList editorTabOrder(GameKind game)
{
    QStringList order = {"txtName", "txtExperience", "txtGold", "txtHitPointsMax",
                         "txtHitPointsCurrent"};
    for (int slot = 1; slot <= 8; ++slot)
        order << QStringLiteral("cboItem%1").arg(slot);
    order << "txtSpellPointsMax"
          << "txtSpellPointsCurrent";
    if (game == GameKind::QF1)
        return order;
    for (int slot = 1; slot <= 8; ++slot)
        order << QStringLiteral("txtItem%1Extra").arg(slot);
    if (game == GameKind::QF2)
        return order;
    for (int slot = 9; slot <= 12; ++slot)
        order << QStringLiteral("cboItem%1").arg(slot);
    for (int slot = 9; slot <= 12; ++slot)
        order << QStringLiteral("txtItem%1Extra").arg(slot);
    return order;
}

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
    for (const Control &control : expected)
        expectedNames << control.name;
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);

    for (const Control &control : expected) {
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
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("captionSuffix");
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<int>("titleLeft");

    QTest::newRow("Quenfar 1") << GameKind::QF1 << "hero.tpw" << quenfar1File(quenfar1Sample())
                               << "" << QSize(417, 308) << 60;
    QTest::newRow("Quenfar 2") << GameKind::QF2 << "rogue.tw" << quenfar2File(quenfar2Sample())
                               << "" << QSize(467, 308) << 85;
    QTest::newRow("Quenfar 3") << GameKind::QF3 << "THIEVES.INF"
                               << roster({quenfar3Sample(1, "Alpha"), quenfar3Sample(2, "Beta")})
                               << " (Character # 2)" << QSize(466, 400) << 84;
}

// Each game's editor window after a load: its caption and outer size, every control in its place
// with its caption, the game's rows and Uses column shown and the others hidden, and the Tab order.
void TestWindowLayout::editorControlsStandWhereTheyBelong()
{
    QFETCH(GameKind, game);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, captionSuffix);
    QFETCH(QSize, outerSize);
    QFETCH(int, titleLeft);

    const QString path = m_session.write(fileName, bytes);
    frmMain *editor = openCharacter(m_session.mainWindow(), game, path, 2);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QCOMPARE(editor->parentWidget()->windowTitle(), path + captionSuffix);
    QCOMPARE(editor->parentWidget()->size(), outerSize);
    compareControls(editor, editorControls(game, titleLeft));
    const QStringList order = editorTabOrder(game);
    QCOMPARE(tabOrderFrom(textBox(editor, "txtName"), order.size()), order);
}

// The editor window's background is black and every label's text yellow (255, 255, 0) on it,
// drawn so, in each game's window.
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
    QCOMPARE(labels.size(), 21);
    for (const QLabel *label : labels) {
        if (label->objectName() == QStringLiteral("imgTitle"))
            continue;
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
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
