// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/modalscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace editorfixture {

namespace {

// A label's words as the player reads them: its markup rendered, where it takes its text as markup.
QString shownText(const QLabel *label)
{
    QString text = label->text();
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    // The document drops the tags and decodes entities, so "<b>Save</b> &amp; quit" becomes "Save
    // & quit".
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString shownText(const QMessageBox *box)
{
    // These are the object names Qt itself gives the labels of a message box. The informative one
    // exists only once such a text is set, hence the null checks.
    const auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const auto *informative =
        box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    QString shown = text ? shownText(text) : QString();
    if (informative)
        shown += QStringLiteral("\n\n") + shownText(informative);
    return shown;
}

QString describe(const QWidget *widget)
{
    QString text;
    if (const auto *box = qobject_cast<const QMessageBox *>(widget))
        text = QStringLiteral(": ") + box->text();
    return QStringLiteral("%1 \"%2\" titled \"%3\"%4")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
             widget->windowTitle(), text);
}

bool matches(const QWidget *widget, const QString &expected)
{
    // A base class matches too: "QDialog" accepts a QMessageBox.
    return widget->objectName() == expected || widget->inherits(expected.toLatin1().constData());
}

// Closes a dialog the way Escape would, later, from the event loop.
void dismiss(QWidget *widget)
{
    // The dialog may be gone by the time the timer fires, so the pointer has to notice its
    // deletion.
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, widget, [target] {
        if (!target)
            return;
        // A message box without an escape button falls through to reject(), being a QDialog as
        // well.
        if (auto *box = qobject_cast<QMessageBox *>(target.data()); box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto *dialog = qobject_cast<QDialog *>(target.data()))
            dialog->reject();
        else
            target->close();
    });
}

} // namespace

// Living scripts form a chain through m_older, with s_newest at its head. Each has its own timer,
// but only the newest one polls, so a script made inside another's scope answers the dialogs until
// it is destroyed.
ModalScript::ModalScript() : m_older(s_newest)
{
    s_newest = this;
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
        if (s_newest == this)
            poll();
    });
    m_timer.start();
}

ModalScript::~ModalScript()
{
    // Hands the turn back to the next older script. This relies on scripts being destroyed in the
    // reverse order of their making, as locals are.
    s_newest = m_older;
}

ModalScript &ModalScript::then(const QString &expected, Action action)
{
    m_steps.append({expected, std::move(action)});
    return *this;
}

QString ModalScript::report() const
{
    // Empty when each step was met and nothing went wrong. Steps are numbered from 1 here, though
    // m_next counts from 0.
    QStringList lines = m_problems;
    for (qsizetype step = m_next; step < m_steps.size(); ++step)
        lines.append(
            QStringLiteral("step %1 (%2) never came").arg(step + 1).arg(m_steps[step].expected));
    return lines.join(QLatin1Char('\n'));
}

bool ModalScript::eventFilter(QObject *watched, QEvent *event)
{
    // Once the answered dialog hides, it is forgotten, so the same object shown again counts as a
    // new dialog and takes the next step. Returning false lets the event reach the dialog as
    // usual.
    if (watched == m_answered && event->type() == QEvent::Hide) {
        m_answered->removeEventFilter(this);
        m_answered = nullptr;
    }
    return false;
}

// Each tick looks at the active modal dialog and does at most one thing: wait for an answered one
// to close, turn away an unexpected or mismatched one, or try the current step's action on it.
void ModalScript::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (modal == m_answered) {
        if (m_answeredAt.elapsed() > ClosePatienceMs) {
            m_problems.append(QStringLiteral("still open %1 ms after it was answered: ")
                                  .arg(m_answeredAt.elapsed()) +
                              describe(modal));
            // Restarting the clock gives the dismissal a full patience period before the next
            // complaint.
            m_answeredAt.restart();
            dismiss(modal);
        }
        return;
    }
    if (m_next >= m_steps.size()) {
        m_problems.append(QStringLiteral("not expected: ") + describe(modal));
        // Marked before the dismissal, which runs later from the event loop; otherwise the next
        // tick could report the same dialog again.
        markAnswered(modal);
        dismiss(modal);
        return;
    }
    Step &step = m_steps[m_next];
    if (!matches(modal, step.expected)) {
        m_problems.append(QStringLiteral("step %1 expected %2, got %3")
                              .arg(m_next + 1)
                              .arg(step.expected, describe(modal)));
        // A mismatch uses up its step. With steps A and B, a dialog C is reported against A, and
        // the next dialog is compared with B.
        ++m_next;
        markAnswered(modal);
        dismiss(modal);
        return;
    }
    // The clock starts at the first try on this dialog and is left running by later tries, so it
    // measures the whole wait.
    if (modal != m_waitingOn) {
        m_waitingOn = modal;
        m_waitingSince.start();
    }
    // False means the dialog is not ready, and the action runs again at a later tick. An action
    // must therefore bear being repeated until it returns true.
    if (step.action(modal)) {
        ++m_next;
        markAnswered(modal);
    } else if (m_waitingSince.elapsed() > StepPatienceMs) {
        m_problems.append(QStringLiteral("step %1 (%2) waited %3 ms for %4 to be ready")
                              .arg(m_next + 1)
                              .arg(step.expected)
                              .arg(m_waitingSince.elapsed())
                              .arg(describe(modal)));
        ++m_next;
        markAnswered(modal);
        dismiss(modal);
    }
}

void ModalScript::markAnswered(QWidget *modal)
{
    // Forgetting the waiting dialog gives the next step a fresh clock, even if it meets the same
    // object again.
    m_waitingOn = nullptr;
    m_answered = modal;
    m_answeredAt.start();
    modal->installEventFilter(this);
}

ModalScript::Action chooseFile(const QString &path)
{
    // Takes several ticks as a rule: one enters the path, and later ones find it entered and wait
    // for the dialog to accept it. It needs Qt's own file dialog, whose child widgets carry these
    // names.
    return [path](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        auto *name = widget->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = widget->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QPushButton *open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!dialog || !name || !open)
            return false;
        // Pasted whole: typed one key at a time, the dialog would also select each folder on the
        // way in its list as the path passes through it.
        if (name->text() != path) {
            name->setFocus(Qt::OtherFocusReason);
            name->setText(path);
        }
        // Open is enabled once the dialog has found the file.
        if (!open->isEnabled() || dialog->selectedFiles() != QStringList{path})
            return false;
        later(open, [open] { open->click(); });
        return true;
    };
}

ModalScript::Action pressEscape()
{
    return [](QWidget *widget) {
        // Guards against the dialog being deleted before the key press is sent.
        QPointer<QWidget> dialog(widget);
        later(widget, [dialog] {
            if (dialog)
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        return true;
    };
}

namespace {

SeenBox seenIn(const QMessageBox *box)
{
    // A copy of what the box said, which a test can examine after the box is gone. `text` keeps
    // any markup, while `shown` holds the rendered words.
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.informativeText = box->informativeText();
    seen.shown = shownText(box);
    for (const QAbstractButton *button : box->buttons())
        seen.buttonTexts << button->text();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->objectName();
    return seen;
}

} // namespace

ModalScript::Action answerBox(QMessageBox::StandardButton answer, SeenBox *seen)
{
    return [answer, seen](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        // Filled in before the button is looked up, so the test learns what the box said even if
        // it lacks that answer and the step times out.
        if (seen)
            *seen = seenIn(box);
        QAbstractButton *button = box->button(answer);
        if (!button)
            return false;
        later(box, [button] { button->click(); });
        return true;
    };
}

ModalScript::Action clickButton(const QString &objectName, SeenBox *seen)
{
    return [objectName, seen](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        if (seen)
            *seen = seenIn(box);
        // Found by object name, which also reaches custom buttons that have no StandardButton
        // value.
        auto *button = box->findChild<QAbstractButton *>(objectName);
        if (!button)
            return false;
        later(box, [button] { button->click(); });
        return true;
    };
}

ModalScript::Action pickRecord(int row)
{
    return [row](QWidget *widget) {
        auto *list = widget->findChild<QListWidget *>(QStringLiteral("lstChar"));
        auto *ok = widget->findChild<QPushButton *>(QStringLiteral("btnOK"));
        // Rows count from 0, so a list of 3 has no row 3. A list that is still too short is tried
        // again until the step's patience runs out.
        if (!list || !ok || row >= list->count())
            return false;
        // The rectangle is in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself.
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        later(ok, [ok] { ok->click(); });
        return true;
    };
}

} // namespace editorfixture
