// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for what each further editor window costs: a Qt program with the bare program's main
// window, its menu of ten items and a workspace, whose third item (Alt+C, 3) opens the controls of
// a Quenfar 3 editor window made bare (createBareWidgets) in a frame of the workspace, as large as
// the editor's. Given "--captioned", each frame also carries the editor's window icon, one icon for
// all as the editor's windows do, and a caption as long as a roster window's. It does nothing
// else; scripts/window-memory.sh opens its windows, and the editor's, through the keys.
#include "bench/barewidgets.h"

#include "editor/frmmain.h"
#include "items/itemcatalogue.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool captioned = QApplication::arguments().contains(QStringLiteral("--captioned"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);

    quenfar::ItemCatalogue catalogue;
    catalogue.InitItemData(quenfar::gameInfo(quenfar::GameKind::QF3).items);
    const QStringList names = catalogue.names();
    const QIcon icon(QPixmap(QStringLiteral(":/images/icon-32.png")));
    auto open = [area, &names, &icon, captioned] {
        QWidget *widgets =
            bench::createBareWidgets(quenfar::gameInfo(quenfar::GameKind::QF3).itemSlots, names,
                                     bench::BareFill::SharedModel, QString());
        if (captioned) {
            widgets->setWindowIcon(icon);
            widgets->setWindowTitle(
                QStringLiteral("/home/player/Games/Quenfar 3/THIEVES.INF (Character # %1)")
                    .arg(area->subWindowList().size() + 1));
        }
        QMdiSubWindow *frame = area->addSubWindow(widgets);
        frame->resize(frmMain::outerSizeOf(quenfar::GameKind::QF3));
        frame->show();
        area->setActiveSubWindow(frame);
    };

    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Character"));
    for (int item = 1; item <= 10; ++item) {
        QAction *action = menu->addAction(QStringLiteral("Menu item &%1").arg(item));
        if (item == 3)
            QObject::connect(action, &QAction::triggered, area, open);
    }
    window.showMaximized();
    return app.exec();
}
