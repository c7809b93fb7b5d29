// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sessionend.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <algorithm>

namespace {

#ifndef QT_NO_SESSIONMANAGER
class ManagerRequest : public SessionSaveRequest {
public:
    explicit ManagerRequest(QSessionManager &manager) : m_manager(manager) {}

    QString sessionKey() const override { return m_manager.sessionKey(); }
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void release() override { m_manager.release(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager &m_manager;
};
#endif

} // namespace

SessionEnd::SessionEnd(frmMDIMain *window) : QObject(window), m_window(window)
{
#ifndef QT_NO_SESSIONMANAGER
    const auto saveRequested = [this](QSessionManager &manager) {
        ManagerRequest request(manager);
        save(request);
    };
    connect(qApp, &QGuiApplication::commitDataRequest, this, saveRequested);
    // A session manager may ask for the state alone (xsm's shutdown on SIGTERM does): that save
    // ends the session just the same.
    connect(qApp, &QGuiApplication::saveStateRequest, this, saveRequested);
#endif
    qApp->installEventFilter(this);
}

void SessionEnd::save(SessionSaveRequest &request)
{
    // Both requests of one save carry its key: the player is asked once, and the answer stands.
    const QString key = request.sessionKey();
    if (m_lastSave && m_lastSave->key == key)
        return;
    const QList<frmMain *> editors = m_window->findChildren<frmMain *>();
    const bool unsaved = std::any_of(editors.cbegin(), editors.cend(),
                                     [](frmMain *editor) { return editor->blnDirty; });
    // Interaction is asked for only when there is something to ask.
    if (!unsaved || !request.allowsInteraction()) {
        m_lastSave = Save{key, true};
        return;
    }
    const bool mayEnd = m_window->promptToSaveEveryEditor();
    request.release();
    m_lastSave = Save{key, mayEnd};
    if (!mayEnd)
        request.cancel();
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit && m_lastSave && m_lastSave->mayEnd) {
        QCoreApplication::exit(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
