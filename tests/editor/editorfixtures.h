// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the window tests: character files built byte by byte (offsets written out here as
// literal numbers, so a wrong offset in the program shows up as a mismatch), a driver that answers
// the modal dialogs a command opens, and small steps a player takes in the windows.

#include "app/frmmdimain.h"
#include "editor/frmmain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace editorfixture {

// The values of one character as a file stores them.
struct Character {
    QByteArray name;
    qint32 experience = 0;
    qint32 gold = 0;
    qint16 hitPointsMax = 0;
    qint16 hitPointsCurrent = 0;
    qint16 spellPointsMax = 0;
    qint16 spellPointsCurrent = 0;
    std::array<quint8, 12> items{};
    std::array<quint8, 12> uses{};
};

// Bytes that no field covers; a save must leave every one of them as it is.
constexpr char Untouched = char(0xA5);

inline void putLittleEndian(QByteArray &bytes, int offset, qint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char((quint64(value) >> (8 * i)) & 0xFF);
}

// The name area: the name's bytes, then a zero byte unless the name fills all 15 bytes.
inline void putName(QByteArray &bytes, int offset, const QByteArray &name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        bytes[offset + i] = name[i];
    if (name.size() < 15)
        bytes[offset + name.size()] = '\0';
}

inline QByteArray quenfar1File(const Character &c)
{
    QByteArray bytes(96, Untouched);
    putName(bytes, 0, c.name);
    putLittleEndian(bytes, 45, c.hitPointsMax, 2);
    putLittleEndian(bytes, 47, c.hitPointsCurrent, 2);
    putLittleEndian(bytes, 49, c.spellPointsCurrent, 2);
    putLittleEndian(bytes, 51, c.spellPointsMax, 2);
    for (int slot = 0; slot < 8; ++slot)
        bytes[53 + 2 * slot] = char(c.items[slot]);
    putLittleEndian(bytes, 69, c.experience, 4);
    putLittleEndian(bytes, 73, c.gold, 4);
    return bytes;
}

// The second byte of every item slot is zero already, as each save leaves it.
inline QByteArray quenfar2File(const Character &c)
{
    QByteArray bytes(96, Untouched);
    putName(bytes, 0, c.name);
    putLittleEndian(bytes, 35, c.hitPointsMax, 2);
    putLittleEndian(bytes, 37, c.hitPointsCurrent, 2);
    putLittleEndian(bytes, 39, c.spellPointsCurrent, 2);
    putLittleEndian(bytes, 41, c.spellPointsMax, 2);
    for (int slot = 0; slot < 8; ++slot) {
        bytes[43 + 2 * slot] = char(c.items[slot]);
        bytes[44 + 2 * slot] = '\0';
        bytes[59 + slot] = char(c.uses[slot]);
    }
    putLittleEndian(bytes, 67, c.experience, 4);
    putLittleEndian(bytes, 71, c.gold, 4);
    return bytes;
}

inline QByteArray quenfar3Record(const Character &c)
{
    QByteArray bytes(120, Untouched);
    putName(bytes, 0, c.name);
    putLittleEndian(bytes, 21, c.experience, 4);
    putLittleEndian(bytes, 25, c.gold, 4);
    putLittleEndian(bytes, 33, c.hitPointsCurrent, 2);
    putLittleEndian(bytes, 35, c.hitPointsMax, 2);
    putLittleEndian(bytes, 37, c.spellPointsMax, 2);
    putLittleEndian(bytes, 39, c.spellPointsCurrent, 2);
    for (int slot = 0; slot < 12; ++slot) {
        bytes[49 + 3 * slot] = char(c.items[slot]);
        bytes[50 + 3 * slot] = char(c.uses[slot]);
    }
    return bytes;
}

inline QByteArray roster(const QList<Character> &records)
{
    QByteArray bytes;
    for (const Character &record : records)
        bytes += quenfar3Record(record);
    return bytes;
}

// A Quenfar 1 character: a code beyond the list (200) in slot 5, names with a full stop and
// brackets.
inline Character quenfar1Sample()
{
    Character c;
    c.name = "Aldric";
    c.experience = 12345;
    c.gold = 678;
    c.hitPointsMax = 40;
    c.hitPointsCurrent = 35;
    c.spellPointsMax = 20;
    c.spellPointsCurrent = 15;
    c.items = {1, 2, 8, 78, 200, 127, 18, 28};
    return c;
}

// A Quenfar 2 character whose stored uses differ from the presets of its items: the Torch in slot 3
// has 7 uses, the Leather Armor in slot 1 has 3.
inline Character quenfar2Sample()
{
    Character c;
    c.name = "Brienne";
    c.experience = 54321;
    c.gold = -5;
    c.hitPointsMax = -1;
    c.hitPointsCurrent = -32768;
    c.spellPointsMax = 32767;
    c.spellPointsCurrent = 9;
    c.items = {12, 0, 1, 18, 3, 19, 127, 8};
    c.uses = {3, 0, 7, 9, 7, 255, 1, 2};
    return c;
}

// Record number n of a roster, told apart by its gold (n * 1000); twelve slots with "x" at 151 and
// 239 and the last code, 248.
inline Character quenfar3Sample(int number, const QByteArray &name)
{
    Character c;
    c.name = name;
    c.experience = 100 * number + 7;
    c.gold = 1000 * number;
    c.hitPointsMax = qint16(30 + number);
    c.hitPointsCurrent = qint16(20 + number);
    c.spellPointsMax = qint16(10 + number);
    c.spellPointsCurrent = qint16(number);
    c.items = {151, 239, 248, 150, 128, 0, 1, 152, 8, 18, 249, 30};
    c.uses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255};
    return c;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The main window one test function works in, over a fresh temporary folder that is also the
// working directory: the open dialog starts there, as run.sh starts the editor beside the sample
// characters. start() belongs in init(), stop() in cleanup().
class MainWindowSession {
public:
    // What start() waits for before the test goes on.
    enum class Ready { Exposed, Active };

    void start(Ready ready)
    {
        // Closing the main window in a test must not end the test run.
        QApplication::setQuitOnLastWindowClosed(false);
        m_startDirectory = QDir::currentPath();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir::setCurrent(m_dir->path()));
        m_main = std::make_unique<frmMDIMain>();
        m_main->showMaximized();
        if (ready == Ready::Active)
            QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        else
            QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }

    void stop()
    {
        m_main.reset();
        QDir::setCurrent(m_startDirectory);
        m_dir.reset();
    }

    frmMDIMain *mainWindow() const { return m_main.get(); }
    QString folder() const { return m_dir->path(); }
    QString pathOf(const QString &fileName) const { return m_dir->filePath(fileName); }

    // Writes a file into the folder and gives its path, with a warning when it could not be
    // written.
    QString write(const QString &fileName, const QByteArray &bytes) const
    {
        const QString path = pathOf(fileName);
        if (!writeFile(path, bytes))
            qWarning("could not write %s", qPrintable(path));
        return path;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<frmMDIMain> m_main;
    QString m_startDirectory;
};

// What the player saw in a message box.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers, in order, the modal dialogs that the commands of a test open, as the player would.
// Each step names the dialog it expects (its objectName or its class) and acts on it; an action
// returns false while it is still waiting for the dialog to be ready. A dialog that was not
// expected, one that does not close once answered, or a step that waits too long is closed and
// noted, so a test never hangs on a dialog. Of the scripts alive at once, the newest answers.
class ModalScript : public QObject {
public:
    using Action = std::function<bool(QWidget *)>;

    ModalScript() : m_older(s_newest)
    {
        s_newest = this;
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            if (s_newest == this)
                poll();
        });
        m_timer.start();
    }
    ~ModalScript() override { s_newest = m_older; }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    ModalScript &then(const QString &expected, Action action)
    {
        m_steps.append({expected, std::move(action)});
        return *this;
    }

    bool finished() const { return m_next == m_steps.size(); }
    bool passed() const { return finished() && m_problems.isEmpty(); }

    QString report() const
    {
        QStringList lines = m_problems;
        for (qsizetype step = m_next; step < m_steps.size(); ++step)
            lines.append(QStringLiteral("step %1 (%2) never came")
                             .arg(step + 1)
                             .arg(m_steps[step].expected));
        return lines.join(QLatin1Char('\n'));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_answered && event->type() == QEvent::Hide) {
            m_answered->removeEventFilter(this);
            m_answered = nullptr;
        }
        return false;
    }

private:
    struct Step {
        QString expected;
        Action action;
    };

    static constexpr qint64 PatienceMs = 20000;

    static QString describe(const QWidget *widget)
    {
        QString text;
        if (const auto *box = qobject_cast<const QMessageBox *>(widget))
            text = QStringLiteral(": ") + box->text();
        return QStringLiteral("%1 \"%2\" titled \"%3\"%4")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                 widget->windowTitle(), text);
    }

    static bool matches(const QWidget *widget, const QString &expected)
    {
        return widget->objectName() == expected ||
               widget->inherits(expected.toLatin1().constData());
    }

    // Closes a dialog the way Escape would, later, from the event loop.
    static void dismiss(QWidget *widget)
    {
        QPointer<QWidget> target(widget);
        QTimer::singleShot(0, widget, [target] {
            if (!target)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(target.data()); box && box->escapeButton())
                box->escapeButton()->click();
            else if (auto *dialog = qobject_cast<QDialog *>(target.data()))
                dialog->reject();
            else
                target->close();
        });
    }

    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal == m_answered) {
            if (m_answeredAt.elapsed() > PatienceMs) {
                m_problems.append(QStringLiteral("still open after it was answered: ") +
                                  describe(modal));
                m_answeredAt.restart();
                dismiss(modal);
            }
            return;
        }
        if (m_next >= m_steps.size()) {
            m_problems.append(QStringLiteral("not expected: ") + describe(modal));
            markAnswered(modal);
            dismiss(modal);
            return;
        }
        Step &step = m_steps[m_next];
        if (!matches(modal, step.expected)) {
            m_problems.append(QStringLiteral("step %1 expected %2, got %3")
                                  .arg(m_next + 1)
                                  .arg(step.expected, describe(modal)));
            ++m_next;
            markAnswered(modal);
            dismiss(modal);
            return;
        }
        if (modal != m_waitingOn) {
            m_waitingOn = modal;
            m_waitingSince.start();
        }
        if (step.action(modal)) {
            ++m_next;
            markAnswered(modal);
        } else if (m_waitingSince.elapsed() > PatienceMs) {
            m_problems.append(QStringLiteral("step %1 waited too long on %2")
                                  .arg(m_next + 1)
                                  .arg(describe(modal)));
            ++m_next;
            markAnswered(modal);
            dismiss(modal);
        }
    }

    void markAnswered(QWidget *modal)
    {
        m_waitingOn = nullptr;
        m_answered = modal;
        m_answeredAt.start();
        modal->installEventFilter(this);
    }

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
inline ModalScript::Action chooseFile(const QString &path)
{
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

// Any dialog: Escape.
inline ModalScript::Action pressEscape()
{
    return [](QWidget *widget) {
        QPointer<QWidget> dialog(widget);
        later(widget, [dialog] {
            if (dialog)
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        return true;
    };
}

// Message box: notes what it says, then clicks one of its buttons.
inline ModalScript::Action answerBox(QMessageBox::StandardButton answer, SeenBox *seen = nullptr)
{
    return [answer, seen](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (!box)
            return false;
        if (seen)
            *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        QAbstractButton *button = box->button(answer);
        if (!button)
            return false;
        later(box, [button] { button->click(); });
        return true;
    };
}

// Roster picker: clicks a name (row counted from 0), then OK.
inline ModalScript::Action pickRecord(int row)
{
    return [row](QWidget *widget) {
        auto *list = widget->findChild<QListWidget *>(QStringLiteral("lstChar"));
        auto *ok = widget->findChild<QPushButton *>(QStringLiteral("btnOK"));
        if (!list || !ok || row >= list->count())
            return false;
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        later(ok, [ok] { ok->click(); });
        return true;
    };
}

inline QMdiArea *mdiArea(QWidget *mainWindow)
{
    return mainWindow->findChild<QMdiArea *>(QStringLiteral("mdiArea"));
}

// The editor windows in the order they were opened.
inline QList<frmMain *> editors(QWidget *mainWindow)
{
    QList<frmMain *> found;
    for (QMdiSubWindow *window : mdiArea(mainWindow)->subWindowList()) {
        if (auto *editor = qobject_cast<frmMain *>(window->widget()))
            found.append(editor);
    }
    return found;
}

inline frmMain *activeEditor(QWidget *mainWindow)
{
    QMdiSubWindow *active = mdiArea(mainWindow)->activeSubWindow();
    return active ? qobject_cast<frmMain *>(active->widget()) : nullptr;
}

inline QAction *menuItem(QWidget *mainWindow, const QString &name)
{
    return mainWindow->findChild<QAction *>(name);
}

// Chooses a menu item as the player does; false when it is missing or disabled, or when the
// command left the busy pointer behind.
[[nodiscard]] inline bool trigger(QWidget *mainWindow, const QString &name)
{
    QAction *action = menuItem(mainWindow, name);
    if (!action || !action->isEnabled()) {
        qWarning("menu item %s is missing or disabled", qPrintable(name));
        return false;
    }
    action->trigger();
    if (QApplication::overrideCursor()) {
        qWarning("%s left the busy pointer on", qPrintable(name));
        return false;
    }
    return true;
}

// Gives the main window back the keyboard focus, as the window system does once a dialog over it
// has closed (the offscreen test platform leaves no window active).
[[nodiscard]] inline bool reactivate(QWidget *mainWindow)
{
    mainWindow->activateWindow();
    if (!QTest::qWaitForWindowActive(mainWindow)) {
        qWarning("the main window did not become active again");
        return false;
    }
    return true;
}

inline QString openItemOf(int game)
{
    return QStringLiteral("mnuOpen%1").arg(game);
}

// Opens a character through the Character menu, the file dialog and for a roster the picker; the
// new editor window, or null (with the reason printed) when none opened.
[[nodiscard]] inline frmMain *openCharacter(QWidget *mainWindow, int game, const QString &path,
                                            int record = 0)
{
    const qsizetype before = editors(mainWindow).size();
    ModalScript modals;
    modals.then(QStringLiteral("filedlg"), chooseFile(path));
    if (game == 3)
        modals.then(QStringLiteral("frmQF3Char"), pickRecord(record - 1));
    if (!trigger(mainWindow, openItemOf(game)) || !modals.passed()) {
        qWarning("opening %s failed: %s", qPrintable(path), qPrintable(modals.report()));
        return nullptr;
    }
    if (editors(mainWindow).size() != before + 1) {
        qWarning("no new editor window for %s", qPrintable(path));
        return nullptr;
    }
    if (!reactivate(mainWindow))
        return nullptr;
    return activeEditor(mainWindow);
}

template <typename Widget> Widget *control(QWidget *editor, const QString &name)
{
    return editor->findChild<Widget *>(name);
}

inline QLineEdit *textBox(QWidget *editor, const QString &name)
{
    return control<QLineEdit>(editor, name);
}

inline QComboBox *selector(QWidget *editor, int slot)
{
    return control<QComboBox>(editor, QStringLiteral("cboItem%1").arg(slot));
}

// Replaces a field's text by typing, as the player does: select all, then type.
inline void typeInto(QWidget *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

// Presses a key where the keyboard is: in an open pop-up list if there is one, else in the focused
// field.
inline void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (target)
        QTest::keyClick(target, key);
}

// Picks an entry of a selector from its open list with the keyboard; false when the list did not
// open.
[[nodiscard]] inline bool pickItem(QComboBox *combo, int code)
{
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
        return false;
    list->setCurrentIndex(list->model()->index(code, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 5000);
}

} // namespace editorfixture
