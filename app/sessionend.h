// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class frmMDIMain;

// One request of a save of the desktop session, and what it lets the program do: the part of
// QSessionManager that the end of the session uses.
class SessionSaveRequest {
public:
    virtual ~SessionSaveRequest() = default;
    // The same for every request of one save.
    virtual QString sessionKey() const = 0;
    // Asks leave to ask the player; true once it is given.
    virtual bool allowsInteraction() = 0;
    // Done asking.
    virtual void release() = 0;
    // Keeps the session from ending.
    virtual void cancel() = 0;
};

// The end of the desktop session for the main window. The session manager saves the session,
// as the session ends or at a checkpoint, in one or two requests of one key (a commit of the data,
// a save of the state), then ends the program with a quit of the application. Where it gives
// leave to ask, each changed editor window asks its close prompt, once for each save: the player
// may still save, or keep the session from ending. The quit that follows a save the program went
// along with ends the program as the Exit command does: closing the windows would ask their
// prompts again, where a session that allowed no asking would wait for an answer, and a Yes
// would write.
class SessionEnd : public QObject {
    Q_OBJECT

public:
    explicit SessionEnd(frmMDIMain *window);

    void save(SessionSaveRequest &request);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Save {
        QString key;
        bool mayEnd;
    };

    frmMDIMain *m_window;
    // The last save of the session and the answer given to it.
    std::optional<Save> m_lastSave;
};
