// SPDX-License-Identifier: GPL-3.0-or-later
// The style the program starts with gives out each standard icon once: the frames of the editor
// windows and the open dialogs take the same icons every time, drawn as the style draws them.
#include "app/sharedicons.h"
#include "tests/support/editorfixtures.h"

#include <QMap>
#include <QMenu>
#include <QStyleFactory>

using namespace editorfixture;

namespace {

// The keys of the icons a widget's buttons show, by button; the pixmap cache keeps their
// drawings under them.
QMap<QString, qint64> buttonIconKeys(const QWidget *widget)
{
    QMap<QString, qint64> keys;
    const QList<QAbstractButton *> buttons = widget->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : buttons) {
        if (!button->icon().isNull())
            keys.insert(button->objectName() + u'/' + button->text(), button->icon().cacheKey());
    }
    return keys;
}

QList<qint64> menuIconKeys(const QMdiSubWindow *frame)
{
    QList<qint64> keys;
    const QList<QAction *> actions = frame->systemMenu()->actions();
    for (const QAction *action : actions) {
        if (!action->icon().isNull())
            keys.append(action->icon().cacheKey());
    }
    return keys;
}

// File dialog: notes the keys of its buttons' icons, then chooses the file.
ModalScript::Action noteButtonIconsThenChoose(const QString &path, QMap<QString, qint64> *keys)
{
    return [path, keys](QWidget *widget) {
        if (!qobject_cast<QFileDialog *>(widget))
            return false;
        *keys = buttonIconKeys(widget);
        return chooseFile(path)(widget);
    };
}

QImage drawn(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

class TestSharedIcons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void iconIsMadeOnceAsTheStyleDrawsIt_data();
    void iconIsMadeOnceAsTheStyleDrawsIt();
    void framesAndDialogsTakeTheSameIcons();

private:
    MainWindowSession m_session;
};

void TestSharedIcons::initTestCase()
{
    shareStandardIcons();
    QVERIFY(qobject_cast<SharedIconStyle *>(QApplication::style()));
}

void TestSharedIcons::init()
{
    m_session.start(MainWindowSession::Ready::Exposed);
}

void TestSharedIcons::cleanup()
{
    m_session.stop();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

void TestSharedIcons::iconIsMadeOnceAsTheStyleDrawsIt_data()
{
    QTest::addColumn<QStyle::StandardPixmap>("icon");
    QTest::addColumn<Qt::LayoutDirection>("direction");

    // The back arrow is asked for both ways round, the left-to-right one first: a right-to-left
    // layout must not be given the arrow made for the other.
    QTest::newRow("back, left to right") << QStyle::SP_ArrowBack << Qt::LeftToRight;
    QTest::newRow("back, right to left") << QStyle::SP_ArrowBack << Qt::RightToLeft;
    QTest::newRow("forward, right to left") << QStyle::SP_ArrowForward << Qt::RightToLeft;
    QTest::newRow("new folder") << QStyle::SP_FileDialogNewFolder << Qt::LeftToRight;
    QTest::newRow("close, title bar") << QStyle::SP_TitleBarCloseButton << Qt::LeftToRight;
    QTest::newRow("minimise, title bar") << QStyle::SP_TitleBarMinButton << Qt::LeftToRight;
    QTest::newRow("question") << QStyle::SP_MessageBoxQuestion << Qt::LeftToRight;
}

// Asked again, the style gives the icon it gave the first time, and it draws as the style it
// stands over draws that icon.
void TestSharedIcons::iconIsMadeOnceAsTheStyleDrawsIt()
{
    QFETCH(QStyle::StandardPixmap, icon);
    QFETCH(Qt::LayoutDirection, direction);
    QGuiApplication::setLayoutDirection(direction);
    const auto *style = qobject_cast<SharedIconStyle *>(QApplication::style());
    QVERIFY(style);
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(style->baseStyle()->name()));
    QVERIFY(plain);

    const QIcon first = style->standardIcon(icon);
    QVERIFY(!first.isNull());
    QCOMPARE(style->standardIcon(icon).cacheKey(), first.cacheKey());
    QCOMPARE(drawn(first), drawn(plain->standardIcon(icon)));
}

// Two characters opened one after the other through the menu and the open dialog: the second
// dialog's buttons and the second window's frame show the very icons of the first.
void TestSharedIcons::framesAndDialogsTakeTheSameIcons()
{
    const QString path = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    QList<QMap<QString, qint64>> dialogIcons(2);
    for (QMap<QString, qint64> &keys : dialogIcons) {
        ModalScript modals;
        modals.then(QStringLiteral("filedlg"), noteButtonIconsThenChoose(path, &keys));
        QVERIFY(trigger(m_session.mainWindow(), openItemOf(GameKind::QF1)));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QVERIFY2(dialogIcons[0].size() >= 5, "the dialog's buttons show their icons");
    QCOMPARE(dialogIcons[1], dialogIcons[0]);

    const QList<QMdiSubWindow *> frames = mdiArea(m_session.mainWindow())->subWindowList();
    QCOMPARE(frames.size(), 2);
    QVERIFY2(menuIconKeys(frames[0]).size() >= 3, "the window menu shows its icons");
    QCOMPARE(menuIconKeys(frames[1]), menuIconKeys(frames[0]));
}

QTEST_MAIN(TestSharedIcons)
#include "tst_sharedicons.moc"
