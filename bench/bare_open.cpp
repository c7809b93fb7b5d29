// SPDX-License-Identifier: GPL-3.0-or-later
// The lower bound of opening a Quenfar 1 character with the keys: a plain main window with the
// editor's menu of seven commands and a workspace, whose first command shows an open dialog made
// as the editor makes its own, and on Open shows the bare widgets of a Quenfar 1 window
// (bench/barewidgets.h) in the editor's frame, captioned with the path, at the outer size a load
// gives the editor's window. It reports the steps of the open as bench/keyedopen.h says.
// Usage: bench-bare-open FILE NAME-FILTER WIDTH HEIGHT
#include "bench/barewidgets.h"
#include "bench/keyedopen.h"

#include "app/editorframe.h"
#include "items/itemtables.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>

namespace {

constexpr int Quenfar1Slots = 8;

QStringList quenfar1Names()
{
    QStringList names;
    for (const quenfar::Item &item : quenfar::Quenfar1Items.items)
        names.append(item.name.toString());
    return names;
}

void openWithDialog(QMainWindow &window, QMdiArea &area, const QString &filter, QSize outerSize)
{
    QFileDialog dialog(&window, QStringLiteral("Open a Character"), QDir::currentPath());
    dialog.setObjectName(QStringLiteral("filedlg"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = dialog.selectedFiles().value(0);
    QWidget *widgets = bench::createBareWidgets(Quenfar1Slots, quenfar1Names(),
                                                bench::BareFill::SharedModel, path);
    widgets->setObjectName(QStringLiteral("bareWindow"));
    auto *frame = new EditorFrame;
    frame->setWidget(widgets);
    area.addSubWindow(frame);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->resize(outerSize);
    frame->show();
    area.setActiveSubWindow(frame);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const QFileInfo file(arguments[1]);
    const QString &filter = arguments[2];
    const QSize outerSize(arguments[3].toInt(), arguments[4].toInt());
    QDir::setCurrent(file.path());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    window.setWindowIcon(QIcon(QStringLiteral(":/images/icon-32.png")));
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&Character"));
    QObject::connect(menu->addAction(QStringLiteral("Edit a Quenfar &1 Character")),
                     &QAction::triggered, &window,
                     [&] { openWithDialog(window, *area, filter, outerSize); });
    for (const char *caption :
         {"Edit a Quenfar &2 Character", "Edit a Quenfar &3 Character", "&Save the Character",
          "&Close the Character File", "&About", "&Exit"})
        menu->addAction(QString::fromLatin1(caption));

    const FirstExposeProbe probe([] { report("shown", monotonicNanoseconds()); });
    const KeyedOpenReporter reporter(&window, file.fileName(), [](const QObject *painted) {
        return painted->objectName() == u"bareWindow";
    });
    window.showMaximized();
    return app.exec();
}
