// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sessionmanagerloss.h"

#ifdef QUENFAR_WITH_ICE

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>

namespace {

// Qt's watch on the connection: a read notifier on its socket, whose every activation has the ICE
// library read the connection. Once the connection has broken, the library reads nothing more
// and returns at once, but the socket, closed at the other end, reads as ready for ever: the
// notifier would call it again and again and keep a processor busy. This switches that notifier
// off at its next activation, which follows at once, and then goes.
class BrokenConnectionWatch : public QObject {
public:
    BrokenConnectionWatch(qintptr socket, QObject *application)
        : QObject(application), m_socket(socket)
    {
        application->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::SockAct)
            return false;
        auto *notifier = qobject_cast<QSocketNotifier *>(watched);
        if (!notifier || notifier->socket() != m_socket ||
            notifier->type() != QSocketNotifier::Read)
            return false;
        notifier->setEnabled(false);
        parent()->removeEventFilter(this);
        deleteLater();
        return true;
    }

private:
    qintptr m_socket;
};

// Called by the ICE library once the connection has broken, in place of its default, which ends
// the program. The library has marked the connection dead: it reads and writes nothing more on it,
// and Qt closes it when the application ends, as for a live one. The program goes on without
// session management.
void goOnWithoutTheSessionManager(IceConn connection)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QCoreApplication::closingDown())
        return;
    new BrokenConnectionWatch(IceConnectionNumber(connection), application);
}

} // namespace

void outliveTheSessionManager()
{
    IceSetIOErrorHandler(goOnWithoutTheSessionManager);
}

#else

void outliveTheSessionManager() {}

#endif
