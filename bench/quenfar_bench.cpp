// SPDX-License-Identifier: GPL-3.0-or-later
// Times each action of the editor beside its lower bound, in the same run: loads and saves against
// the fewest system calls that read and write the same bytes (bench/filebenchmarks.cpp), editor
// windows against the same widgets made bare (bench/windowbenchmarks.cpp), and whole programs, for
// start-up, memory and an open with real keys, against bare Qt programs doing the same
// (bench/programbenchmarks.cpp). A few more bounds show where the time goes. bench-report turns
// the output into the table.
#include "bench/benchfixtures.h"
#include "bench/benchsupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // The windows are made off screen, here and in the start-up programs this starts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QTemporaryDir disk;
    if (!disk.isValid()) {
        std::fprintf(stderr, "No scratch folder: %s\n", qPrintable(disk.errorString()));
        return 1;
    }
    std::unique_ptr<QTemporaryDir> tmpfs;
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        tmpfs = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/quenfar-bench-XXXXXX"));
    const bench::Folders folders{disk.path(),
                                 tmpfs && tmpfs->isValid() ? tmpfs->path() : QString()};
    if (!bench::writeCharacterFiles(folders.disk) ||
        (!folders.tmpfs.isEmpty() && !bench::writeCharacterFiles(folders.tmpfs)))
        return 1;
    bench::registerFileBenchmarks(folders);
    bench::registerWindowBenchmarks(folders.disk);
    bench::registerProgramBenchmarks(folders.disk);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
