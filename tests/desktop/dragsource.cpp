// SPDX-License-Identifier: GPL-3.0-or-later
// Offers one file for dragging, as a file manager does: a window that starts a drag of the file
// when the mouse is pressed on it and moved. The drag offers its address as a list of files and
// as plain text, allows a copy, a move and a link, and proposes a move. It prints, a line each,
// every answer of the target it is over ("answer copy"; "copy", "move", "link" or "none") and,
// once the drag has ended, the action the drop was told ("told copy"). It goes on running until
// it is ended, since the target reads the file's address from it after the drop.
// Usage: drag-source FILE

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>

namespace {

const char *nameOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    case Qt::IgnoreAction:
    case Qt::TargetMoveAction:
    case Qt::ActionMask:
        break;
    }
    return "none";
}

void report(const char *what, Qt::DropAction action)
{
    std::printf("%s %s\n", what, nameOf(action));
    std::fflush(stdout);
}

class FileSource : public QLabel {
public:
    explicit FileSource(const QString &path) : QLabel(path), m_url(QUrl::fromLocalFile(path))
    {
        setObjectName(QStringLiteral("dragSource"));
        setWindowTitle(QStringLiteral("Drag source"));
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::Box);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { m_pressedAt = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_dragged ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() <
                QApplication::startDragDistance())
            return;
        m_dragged = true;
        auto *data = new QMimeData;
        data->setUrls({m_url});
        data->setText(m_url.toString());
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { report("answer", action); });
        report("told",
               drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction));
    }

private:
    QUrl m_url;
    QPoint m_pressedAt;
    bool m_dragged = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Usage: drag-source FILE\n");
        return 2;
    }
    FileSource source(QString::fromLocal8Bit(argv[1]));
    source.resize(240, 120);
    source.show();
    return QApplication::exec();
}
