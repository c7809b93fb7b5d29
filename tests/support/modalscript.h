// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A driver that answers, as the player would, the modal dialogs the commands of a window test
// open, and the answers it gives.

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace editorfixture {

// What the player saw in a message box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString informativeText;
    // The texts of its buttons, and the default button's objectName.
    QStringList buttonTexts;
    QString defaultButton;
    // The words as the player reads them: the text, then the informative text after a blank line
    // where the box has one, each rendered where the box takes it as markup.
    QString shown;
};

// Answers, in order, the modal dialogs that the commands of a test open, as the player would.
// Each step names the dialog it expects (its objectName or its class) and acts on it; an action
// returns false while it is still waiting for the dialog to be ready. A dialog that was not
// expected, one that does not close once answered, or a step that waits too long is closed and
// noted, so a test never hangs on a dialog. Of the scripts alive at once, the newest answers.
class ModalScript : public QObject {
public:
    using Action = std::function<bool(QWidget *)>;

    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    ModalScript &then(const QString &expected, Action action);

    bool finished() const { return m_next == m_steps.size(); }
    // Whether a script is alive to answer the dialogs that open.
    static bool answering() { return s_newest != nullptr; }
    bool passed() const { return finished() && m_problems.isEmpty(); }
    QString report() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Step {
        QString expected;
        Action action;
    };

    // How long a step waits for its dialog to be ready, and a dialog answered to close: a
    // dialog is ready and closes within moments, so a test that goes wrong fails within seconds.
    static constexpr qint64 StepPatienceMs = 5000;
    static constexpr qint64 ClosePatienceMs = 2000;

    void poll();
    void markAnswered(QWidget *modal);

    static inline ModalScript *s_newest = nullptr;
    ModalScript *m_older;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QStringList m_problems;
    QPointer<QWidget> m_answered;
    QPointer<QWidget> m_waitingOn;
    QElapsedTimer m_answeredAt;
    QElapsedTimer m_waitingSince;
    QTimer m_timer;
};

// Runs a call once the current event has been handled, as a click that comes after the dialog has
// settled; a click that opens a dialog of its own then does not run inside the script's step.
template <typename Call> void later(QObject *context, Call call)
{
    QTimer::singleShot(0, context, std::move(call));
}

// File dialog: puts the file's full path into the file-name box, then clicks Open.
ModalScript::Action chooseFile(const QString &path);
// Any dialog: Escape.
ModalScript::Action pressEscape();
// Message box: notes what it says, then clicks one of its buttons.
ModalScript::Action answerBox(QMessageBox::StandardButton answer, SeenBox *seen = nullptr);
// Message box: notes what it says, then clicks the button of that objectName.
ModalScript::Action clickButton(const QString &objectName, SeenBox *seen = nullptr);
// Roster picker: clicks a name (row counted from 0), then OK.
ModalScript::Action pickRecord(int row);

} // namespace editorfixture
