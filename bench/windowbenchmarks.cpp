// SPDX-License-Identifier: GPL-3.0-or-later
// Editor windows made from an open request and loaded, and opened in a shown workspace until first
// painted, each against the same widgets made bare (bench/barewidgets.h) in the same way; and the
// fitting of a window's font to its labels, which the editor does once for each game and screen.
#include "bench/barewidgets.h"
#include "bench/benchfixtures.h"
#include "bench/benchsupport.h"

#include "app/editorframe.h"
#include "editor/fitfont.h"
#include "editor/frmmain.h"
#include "items/itemcatalogue.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QTimer>

using namespace quenfar;

namespace bench {

namespace {

OpenRequest openRequest(const CharacterLocation &location)
{
    return {location.path, qint16(gameNumber(location.kind)), location.recordNumber};
}

// The caption the editor window of the location shows.
QString captionOf(const CharacterLocation &location)
{
    if (!gameInfo(location.kind).isRoster())
        return location.path;
    return location.path + QStringLiteral(" (Character # %1)").arg(location.recordNumber);
}

QStringList itemNames(GameKind kind)
{
    ItemCatalogue catalogue;
    catalogue.InitItemData(gameInfo(kind).items);
    return catalogue.names();
}

// Times making a window and filling it, not its removal.
template <typename Make> void timeWindows(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QWidget *window = make();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        delete window;
    }
}

void editorWindowBenchmark(benchmark::State &state, CharacterLocation location)
{
    const OpenRequest request = openRequest(location);
    timeWindows(state, [&request] {
        auto *editor = new frmMain(request);
        editor->Load();
        return editor;
    });
}

void bareWidgetsBenchmark(benchmark::State &state, CharacterLocation location, BareFill fill)
{
    const QStringList names = itemNames(location.kind);
    const int itemSlots = gameInfo(location.kind).itemSlots;
    const QString caption = captionOf(location);
    timeWindows(state, [&] { return createBareWidgets(itemSlots, names, fill, caption); });
}

// What fitting a window's font to its labels measures: every label at each size tried. The editor
// does it for the first window of each game, base font and screen, and gives later windows the
// font found.
void fontFitBenchmark(benchmark::State &state, CharacterLocation location)
{
    frmMain editor(openRequest(location));
    editor.Load();
    const QFont base = QApplication::font(&editor);
    for (auto _ : state) {
        QFont fitted = fittedFont(&editor, base);
        benchmark::DoNotOptimize(fitted);
    }
}

// Ends a wait once a widget has been painted.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget *widget, QEventLoop *loop) : m_loop(loop)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            // Queued, so the children's painting in the same pass is done first.
            QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop *m_loop;
};

// Shows a window's frame in the area as the open command does and waits until the window has been
// painted; false when no paint came.
bool showAndWaitForPaint(QMdiArea &area, QMdiSubWindow *frame)
{
    QEventLoop loop;
    const PaintWatcher watcher(frame->widget(), &loop);
    bool painted = true;
    QTimer::singleShot(2000, &loop, [&loop, &painted] {
        painted = false;
        loop.quit();
    });
    frame->show();
    area.setActiveSubWindow(frame);
    loop.exec();
    return painted;
}

// Times opening a window in a shown workspace until its first frame is painted, not its removal.
template <typename Open> void timeShownWindows(benchmark::State &state, QMdiArea &area, Open open)
{
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool painted = open();
        state.SetIterationTime(secondsBetween(start, Clock::now()));
        const QList<QMdiSubWindow *> frames = area.subWindowList();
        qDeleteAll(frames);
        QCoreApplication::processEvents();
        if (!painted) {
            state.SkipWithError("the window was never painted");
            return;
        }
    }
}

QMdiArea &shownArea()
{
    static QMdiArea *area = [] {
        auto *made = new QMdiArea;
        made->resize(1024, 768);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *area;
}

// As the main window's open command does it: into the editor's frame, loaded, shown.
void shownEditorWindowBenchmark(benchmark::State &state, CharacterLocation location)
{
    const OpenRequest request = openRequest(location);
    QMdiArea &area = shownArea();
    timeShownWindows(state, area, [&area, &request] {
        auto *editor = new frmMain(request);
        auto *frame = new EditorFrame;
        frame->setWidget(editor);
        area.addSubWindow(frame);
        frame->resize(frame->sizeHint());
        editor->Load();
        return showAndWaitForPaint(area, frame);
    });
}

// The bare widgets in the same frame, with the same caption, at the size a load gives the window.
void shownBareWidgetsBenchmark(benchmark::State &state, CharacterLocation location)
{
    const QStringList names = itemNames(location.kind);
    const int itemSlots = gameInfo(location.kind).itemSlots;
    const QString caption = captionOf(location);
    const QSize outerSize = frmMain::outerSizeOf(location.kind);
    QMdiArea &area = shownArea();
    timeShownWindows(state, area, [&] {
        auto *frame = new EditorFrame;
        frame->setWidget(createBareWidgets(itemSlots, names, BareFill::SharedModel, caption));
        area.addSubWindow(frame);
        frame->resize(outerSize);
        return showAndWaitForPaint(area, frame);
    });
}

} // namespace

void registerWindowBenchmarks(const QString &folder)
{
    const std::pair<const char *, BareFill> bareFills[] = {
        {"bare", BareFill::SharedModel},
        {"bare-own-items", BareFill::OwnItems},
        {"bare-editable", BareFill::EditableShared}};
    for (const GameInfo &game : allGames()) {
        const CharacterLocation location = characterLocation(folder, game.kind);
        const QString name = gameName(game.kind);
        add(QStringLiteral("window/%1").arg(name), editorWindowBenchmark, location)
            ->UseManualTime();
        for (const auto &[suffix, fill] : bareFills) {
            add(QStringLiteral("window/%1/%2").arg(name, QLatin1String(suffix)),
                bareWidgetsBenchmark, location, fill)
                ->UseManualTime();
        }
        add(QStringLiteral("font-fit/%1").arg(name), fontFitBenchmark, location);
        add(QStringLiteral("window-shown/%1").arg(name), shownEditorWindowBenchmark, location)
            ->UseManualTime();
        add(QStringLiteral("window-shown/%1/bare").arg(name), shownBareWidgetsBenchmark, location)
            ->UseManualTime();
    }
}

} // namespace bench
