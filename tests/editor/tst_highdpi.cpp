// SPDX-License-Identifier: GPL-3.0-or-later
// The windows at the scale factor this run is started with (QT_SCALE_FACTOR; CTest runs the suite
// at 1, 1.5 and 2): the pictures drawn pixel for pixel at their own logical size, and each label's
// text on its field's baseline.
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QImage>
#include <QLabel>
#include <QStyle>

using namespace editorfixture;

namespace {

qreal askedScale()
{
    const QString asked = qEnvironmentVariable("QT_SCALE_FACTOR");
    return asked.isEmpty() ? 1.0 : asked.toDouble();
}

// The device pixels a child covers in a grab of its window.
QRect devicePlace(const QWidget *child, qreal scale)
{
    return QRectF(QPointF(child->pos()) * scale, QSizeF(child->size()) * scale).toRect();
}

// The first and last rows of a place that hold ink, in device pixels; {-1, -1} when none do.
template <typename IsInk>
QPair<int, int> inkRows(const QImage &image, const QRect &place, IsInk isInk)
{
    QPair<int, int> rows(-1, -1);
    const QRect inside = place.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (isInk(image.pixel(x, y))) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

bool isYellowInk(QRgb pixel)
{
    return qGreen(pixel) >= 128 && qBlue(pixel) < 100;
}

bool isDarkInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowsRunAtTheAskedScale();
    void titlePictureIsDrawnPixelForPixel();
    void aboutPictureIsDrawnPixelForPixel();
    void labelsStandOnTheirFieldsBaseline_data();
    void labelsStandOnTheirFieldsBaseline();

private:
    MainWindowSession m_session;
};

void TestHighDpi::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestHighDpi::cleanup()
{
    m_session.stop();
}

// Guards the checks below against a platform that leaves the scale factor unused: they would pass
// at scale 1 whatever was asked.
void TestHighDpi::windowsRunAtTheAskedScale()
{
    QCOMPARE(m_session.mainWindow()->devicePixelRatioF(), askedScale());
}

// A picture has as many pixels as its place on the screen, shows them unscaled, and keeps its own
// logical size; at scale 2 they are those of the picture drawn at twice the size.
static void checkDrawnPixelForPixel(QLabel *picture, const QSize &logicalSize,
                                    const QString &twiceDrawn)
{
    const qreal scale = askedScale();
    const QPixmap shown = picture->pixmap();
    QCOMPARE(picture->size(), logicalSize);
    QCOMPARE(shown.devicePixelRatio(), scale);
    QCOMPARE(shown.deviceIndependentSize().toSize(), logicalSize);

    const QImage own = shown.toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.devicePixelRatio(), scale);
    const QRect common = own.rect().intersected(drawn.rect());
    QVERIFY(common.width() >= own.width() - 1 && common.height() >= own.height() - 1);
    QCOMPARE(drawn.copy(common), own.copy(common));
    if (scale == 2) {
        QCOMPARE(own, QImage(twiceDrawn).convertToFormat(QImage::Format_RGB32));
    }
}

void TestHighDpi::titlePictureIsDrawnPixelForPixel()
{
    const QString path = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF1, path, 2);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto *title = editor->findChild<QLabel *>(QStringLiteral("imgTitle"));
    QVERIFY(title);
    checkDrawnPixelForPixel(title, QSize(297, 67), QStringLiteral(":/images/title@2x.png"));
}

void TestHighDpi::aboutPictureIsDrawnPixelForPixel()
{
    bool checked = false;
    ModalScript modals;
    modals.then("frmAbout", [&](QWidget *dialog) {
        if (!dialog->isActiveWindow())
            return false;
        auto *picture = dialog->findChild<QLabel *>(QStringLiteral("Image1"));
        if (!picture)
            return false;
        checkDrawnPixelForPixel(picture, QSize(320, 200), QStringLiteral(":/images/about@2x.png"));
        checked = true;
        return pressEscape()(dialog);
    });
    QVERIFY(trigger(m_session.mainWindow(), "mnuAbout"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QVERIFY(checked);
}

void TestHighDpi::labelsStandOnTheirFieldsBaseline_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");

    for (const char *name : {"Name", "Experience", "Gold", "HitPointsMax", "HitPointsCurrent",
                             "SpellPointsMax", "SpellPointsCurrent"}) {
        QTest::newRow(name) << QStringLiteral("lbl%1").arg(QLatin1String(name))
                            << QStringLiteral("txt%1").arg(QLatin1String(name));
    }
    for (int slot = 1; slot <= 12; ++slot) {
        QTest::addRow("Item #%d", slot)
            << QStringLiteral("lblItem%1").arg(slot) << QStringLiteral("cboItem%1").arg(slot);
    }
}

// A label's text and its field's text stand on one baseline, as drawn: the label and its field
// show one text ("1234", or "None" beside a selector), with nothing below the baseline, so the
// last row of ink is the baseline's row in both.
void TestHighDpi::labelsStandOnTheirFieldsBaseline()
{
    QFETCH(QString, label);
    QFETCH(QString, field);

    const QString path = m_session.write("THIEVES.INF", roster({quenfar3Sample(1, "Alpha")}));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 1);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto *caption = editor->findChild<QLabel *>(label);
    QWidget *control = editor->findChild<QWidget *>(field);
    QVERIFY(caption);
    QVERIFY(control);
    auto *selector = qobject_cast<QComboBox *>(control);
    if (selector) {
        selector->setCurrentIndex(0);
        QCOMPARE(selector->currentText(), QStringLiteral("None"));
        caption->setText(selector->currentText());
    } else {
        auto *text = qobject_cast<QLineEdit *>(control);
        QVERIFY(text);
        text->setText(QStringLiteral("1234"));
        text->setCursorPosition(0);
        caption->setText(text->text());
    }
    // The focus frame and the cursor are not text.
    editor->setFocus(Qt::OtherFocusReason);

    const qreal scale = askedScale();
    const QImage drawn = editor->grab().toImage();
    QCOMPARE(drawn.devicePixelRatio(), scale);
    // Inside the field's frame, and left of a selector's arrow.
    const int frame =
        qCeil((control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1) * scale);
    const int arrow = selector ? qCeil(24 * scale) : 0;
    const QRect fieldText =
        devicePlace(control, scale).adjusted(frame, frame, -frame - arrow, -frame);

    const QPair<int, int> labelInk = inkRows(drawn, devicePlace(caption, scale), isYellowInk);
    const QPair<int, int> fieldInk = inkRows(drawn, fieldText, isDarkInk);
    QVERIFY(labelInk.first >= 0);
    QVERIFY2(labelInk.second == fieldInk.second,
             qPrintable(QStringLiteral("at scale %1 the label's text covers rows %2 to %3, the "
                                       "field's rows %4 to %5")
                            .arg(scale)
                            .arg(labelInk.first)
                            .arg(labelInk.second)
                            .arg(fieldInk.first)
                            .arg(fieldInk.second)));
}

QTEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
