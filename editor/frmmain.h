// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/openrequest.h"

#include "charfile/characterfile.h"
#include "charfile/fileaccess.h"
#include "charfile/gameinfo.h"
#include "items/itemcatalogue.h"

#include <QWidget>

#include <memory>
#include <optional>

class CharacterForm;

// The character editor window: one character of one game, shown in its fields, edited, saved in
// place, and closed through a prompt when it holds unsaved changes.
class frmMain : public QWidget {
    Q_OBJECT

public:
    explicit frmMain(const OpenRequest &request, QWidget *parent = nullptr);
    ~frmMain() override;

    // Reads the item tables and the character into the window; a failed load leaves the window open
    // with the fields read so far, after telling the player.
    void Load();

    // Tidies the numbers and writes the character into its file; false, after telling the player
    // why, when nothing could be saved. When another program changed the character's bytes since
    // the window loaded or last saved them, it asks first, naming what changed: save the edits
    // into the file as it now is, reload the window from it (writing nothing), or cancel.
    bool SaveCharacter();

    // The close prompt, when the window holds unsaved changes: true when the window may go (saved,
    // or the player chose not to), false when the player cancelled or the save failed.
    bool promptToSave();

    // The byte-level file access the window's saves go through.
    void setFileAccess(std::unique_ptr<quenfar::FileAccess> access);

    // Puts the keyboard into the name field, as when the window has just opened.
    void focusNameField();

    QSize sizeHint() const override;

    // The outer size a successful load gives a window of the game.
    static QSize outerSizeOf(quenfar::GameKind kind);

    QString strFile;
    bool blnDirty = false;

signals:
    // The window has agreed to close; it is no longer one of the open editor windows.
    void closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fieldEdited(quenfar::SheetField field, const QString &text);
    void InitItemData();
    void SetupForm();
    void LoadItems();
    // Reads the character by its game's layout and, when all of it could be read, applies the
    // game's layout step: the one load of every game, since the layout holds what differs.
    void loadFromFile();
    // What the window holds of each game that the game's description does not: the outer size
    // (frame and caption included) that a successful load gives the window, wide enough for the
    // game's columns and high enough for its rows.
    struct GameWindow {
        quenfar::GameKind kind;
        QSize outerSize;
    };
    static const GameWindow GameWindows[];
    static const GameWindow &gameWindowOf(quenfar::GameKind kind);
    bool readFromFile();
    void applyLoadStep(const quenfar::LoadStep &step);
    void applyLayoutStep();
    // Tidies the sheet's numbers and shows the tidied texts in the fields.
    void ValidateNumbers(quenfar::CharacterSheet &sheet, const quenfar::NumberReader &numbers);
    void itemSelected(int slot, int code);
    void showLoadError(const QString &reason);
    quenfar::CharacterLocation location() const;
    // The character has moved to another record of its roster: the window follows it there.
    void followCharacterTo(int recordNumber);
    // Shows a whole sheet in the fields, as a save that merged wrote it.
    void showSheet(const quenfar::CharacterSheet &sheet);
    // Asks what to do about a change on disk, offering only the answers that can be carried out.
    enum class AnswerToChange { SaveOverIt, Reload, Cancel };
    AnswerToChange askAboutChange(const quenfar::DiskChange &change);
    QString valueText(const quenfar::CharacterSheet &sheet, quenfar::SheetField field) const;
    static QString nameText(const QString &name);
    QStringList changeLines(const quenfar::DiskChange &change) const;
    static QString replacedText(quenfar::SheetField field, const QString &typed,
                                const quenfar::NumberReader &numbers);
    QString changesToSave() const;

    qint16 intType = 0;
    const quenfar::GameInfo &m_game;
    int intCharNum = 0;
    QString strCharName;
    quenfar::ItemCatalogue strItems;
    bool m_loaded = false;
    // The character as the window loaded or last saved it.
    std::optional<quenfar::CharacterOnDisk> m_onDisk;
    // The bytes the window read the character from when it loaded it.
    quenfar::CharacterBytes m_opened;
    bool m_savedSinceLoad = false;
    std::unique_ptr<quenfar::FileAccess> m_fileAccess;

    CharacterForm *m_form = nullptr;
};
