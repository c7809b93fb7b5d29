// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmmain.h"

#include "charfile/numberrules.h"
#include "charfile/savehint.h"
#include "editor/applicationtitle.h"
#include "editor/characterform.h"
#include "editor/fieldhint.h"
#include "editor/plainmessage.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

using namespace quenfar;

namespace {

// Runs one character's editing window from load to close. Load prepares the item names and reads
// the file into the form; only a complete read sets m_loaded, without which a save is refused.
// SaveCharacter checks the typed texts, tidies them and writes them against m_onDisk, the
// character as last loaded or saved, asking the player when the file has changed since.
// promptToSave previews that save on a copy of the sheet, and closeEvent lets the window go only
// when it agrees.
constexpr QSize DesignSize(494, 411);

} // namespace

// The rows stand in game number order because gameWindowOf indexes the table by that number; a new
// game needs its row at the matching place.
const frmMain::GameWindow frmMain::GameWindows[] = {
    {GameKind::QF1, {417, 308}},
    {GameKind::QF2, {467, 308}},
    {GameKind::QF3, {466, 400}},
};

const frmMain::GameWindow &frmMain::gameWindowOf(GameKind kind)
{
    static_assert(std::size(GameWindows) == GameCount, "a window for every game");
    // Game number 3 reads entry 2. The static assertion checks only the table's length; a row out
    // of order is caught by Q_ASSERT, which does nothing in an ordinary release build.
    const GameWindow &window = GameWindows[gameNumber(kind) - 1];
    Q_ASSERT(window.kind == kind);
    return window;
}

QSize frmMain::outerSizeOf(GameKind kind)
{
    return gameWindowOf(kind).outerSize;
}

// Members are initialised in the order the class declares them: intType selects m_game, and m_game
// decides whether intCharNum takes the requested record or 0. Reordering those declarations would
// read a member before it is set. m_game is a reference, so the description it names must outlive
// the window.
frmMain::frmMain(const OpenRequest &request, QWidget *parent)
    : QWidget(parent), strFile(request.gstrFile), intType(request.gintType),
      m_game(gameInfo(static_cast<GameKind>(intType))),
      intCharNum(m_game.isRoster() ? request.gintCharNum : 0),
      m_fileAccess(std::make_unique<FileAccess>())
{
    setObjectName(QStringLiteral("frmMain"));
    // Through the pixmap cache: a QIcon made from the file name reads the file for every window.
    setWindowIcon(QIcon(QPixmap(QStringLiteral(":/images/icon-32.png"))));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    m_form = new CharacterForm(m_game, this);
    connect(m_form, &CharacterForm::fieldTextChanged, this, &frmMain::fieldEdited);
    connect(m_form, &CharacterForm::itemPicked, this, &frmMain::itemSelected);
    resize(DesignSize);
}

frmMain::~frmMain() = default;

QSize frmMain::sizeHint() const
{
    return DesignSize;
}

void frmMain::focusNameField()
{
    m_form->controlOf({FieldKind::Name, 0})->setFocus(Qt::ActiveWindowFocusReason);
}

// Takes ownership and destroys the access held before. It must not be null: loading, saving and
// the close prompt's disk check all dereference it.
void frmMain::setFileAccess(std::unique_ptr<FileAccess> access)
{
    m_fileAccess = std::move(access);
}

// The constructor's own setPalette can bring a PaletteChange here before the form is made, which
// is why m_form is tested.
void frmMain::changeEvent(QEvent *event)
{
    // The window's colours follow the application's; the selectors' set every colour, so they
    // are given the new ones.
    if (event->type() == QEvent::PaletteChange && m_form)
        m_form->followApplicationPalette();
    QWidget::changeEvent(event);
}

void frmMain::fieldEdited(SheetField field, const QString &text)
{
    blnDirty = true;
    // Only a loaded character can be saved, and what a load put in stores as it stands.
    if (m_loaded)
        showSaveHint(m_form->textField(field), saveHint(field, text, playersLocale()));
}

void frmMain::Load()
{
    InitItemData();
    SetupForm();
}

void frmMain::InitItemData()
{
    strItems.InitItemData(m_game.items);
}

// The selectors get their names before the load shows a character in them. blnDirty is cleared
// last, since fieldEdited and itemSelected may set it while the fields are being filled.
void frmMain::SetupForm()
{
    setWindowTitle(strFile);
    LoadItems();
    loadFromFile();
    blnDirty = false;
}

void frmMain::LoadItems()
{
    m_form->fillItemSelectors(strItems.names());
}

// Built anew for each call, so that once followCharacterTo has changed intCharNum, the next load,
// save or disk check goes to the new record.
CharacterLocation frmMain::location() const
{
    return {m_game.kind, strFile, intCharNum};
}

// Only the first load sets the window's size and title. A reload from SaveCharacter calls
// readFromFile directly and so keeps the size the player has given the window.
void frmMain::loadFromFile()
{
    if (readFromFile())
        applyLayoutStep();
}

// Fills the fields from the file; a failure is told and leaves the fields read so far, locked.
bool frmMain::readFromFile()
{
    const LoadResult result = loadCharacter(location(), *m_fileAccess);
    // The steps are shown before the result is tested, so a load that broke off halfway still
    // leaves what it did read on view.
    for (const LoadStep &step : result.steps)
        applyLoadStep(step);
    if (!result.ok) {
        m_loaded = false;
        showLoadError(result.error);
        m_form->lock();
        return false;
    }
    m_loaded = true;
    // m_onDisk is the baseline for later comparisons and moves on with each successful save, while
    // m_opened changes only here. m_onDisk is filled whenever m_loaded is true, which
    // SaveCharacter relies on when it dereferences it.
    m_onDisk = result.onDisk();
    m_opened = result.bytes;
    m_savedSinceLoad = false;
    return true;
}

void frmMain::applyLoadStep(const LoadStep &step)
{
    // The close prompt names the character by this copy, taken from the load and not from the name
    // field.
    if (step.field.kind == FieldKind::Name)
        strCharName = step.text;
    m_form->showLoadStep(step);
}

void frmMain::applyLayoutStep()
{
    // Inside an MDI area the parent is the subwindow that draws the frame and caption, so the
    // outer size belongs to it; without one, the size goes to this widget.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto setOuterSize = [this, frame](QSize outer) {
        if (frame)
            frame->resize(outer);
        else
            resize(outer);
    };
    m_form->showOnlyTheGamesFields();
    setOuterSize(gameWindowOf(m_game.kind).outerSize);
    if (m_game.isRoster())
        setWindowTitle(strFile + tr(" (Character # %1)").arg(intCharNum));
}

// Called when a save finds the character in another record. The number is filled into the
// translated part alone, before the file name is joined on, so a percent sign in the name is left
// as it is.
void frmMain::followCharacterTo(int recordNumber)
{
    intCharNum = recordNumber;
    setWindowTitle(strFile + tr(" (Character # %1)").arg(intCharNum));
}

void frmMain::showSheet(const CharacterSheet &sheet)
{
    // The items first: picking a Quenfar 2 item presets its uses, which the sheet's then replace.
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot) {
        // Slots count from 1 and the Item array from 0, so slot 1 shows Item[0]. Slots the game
        // does not keep are passed over.
        if (m_form->keeps({FieldKind::Item, slot}))
            m_form->showLoadStep({{FieldKind::Item, slot}, {}, sheet.Item[slot - 1]});
    }
    m_form->showTexts(sheet);
}

// Picking an item with the uses flag overwrites the slot's uses with 255 or 0, as the catalogue
// says; any other item leaves the typed uses alone.
void frmMain::itemSelected(int slot, int code)
{
    // Only items that carry a uses flag preset their slot's uses.
    if (m_form->keeps({FieldKind::ItemExtra, slot}) && strItems.hasUsesFlag(code))
        m_form->textField({FieldKind::ItemExtra, slot})
            ->setText(strItems.presetsUses(code) ? QStringLiteral("255") : QStringLiteral("0"));
    blnDirty = true;
}

void frmMain::showLoadError(const QString &reason)
{
    QMessageBox box(QMessageBox::Warning, messageBoxTitle(),
                    tr("There was an error loading this character.  If you'd like it "
                       "fixed, E-Mail your character file to %1, and we'll fix it "
                       "right away.")
                        .arg(QStringLiteral(QUENFAR_SUPPORT_EMAIL)),
                    QMessageBox::Ok, window());
    // Both values go in with one arg call, which replaces the markers in a single pass, so a path
    // that itself contains %2 is not filled with the reason.
    box.setInformativeText(
        QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(strFile), reason));
    showWordsAsTheyStand(box);
    // The load runs under the busy pointer; the player answers the message with the ordinary one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    // Override cursors form a stack. This takes off only the arrow set above, so the busy pointer
    // is back for the rest of the load.
    QGuiApplication::restoreOverrideCursor();
}

void frmMain::ValidateNumbers(CharacterSheet &sheet, const NumberReader &numbers)
{
    // The qualifier reaches the free function; without it the member would call itself without
    // end.
    quenfar::ValidateNumbers(sheet, numbers);
    m_form->showTexts(sheet);
}

// Goes through refusal, tidying, writing and, if needed, questions about a changed file. It
// returns true only after a write has succeeded; a reload also returns false, since nothing was
// saved, and that keeps a closing window open.
bool frmMain::SaveCharacter()
{
    if (!m_loaded) {
        showPlainMessage(window(), QMessageBox::Warning,
                         tr("This character could not be loaded, so it cannot be saved: "
                            "saving would write fields that were never read over the "
                            "character in \u201C%1\u201D.")
                             .arg(QDir::toNativeSeparators(strFile)));
        return false;
    }
    // A refused save writes nothing, so it changes nothing either: every text stays as typed until
    // the save can go ahead. Every number of the save is read in one reader of the locale.
    const NumberReader numbers(playersLocale());
    CharacterSheet tidied = m_form->sheet();
    // The check runs on the texts as typed, before ValidateNumbers changes them, so that a refusal
    // can point at what the player wrote.
    if (const std::optional<SaveRefusal> refusal = saveRefusal(m_game.kind, tidied, numbers)) {
        showPlainMessage(window(), QMessageBox::Warning,
                         tr("Nothing was saved: %1").arg(refusalMessage(*refusal)));
        // The refused text stands selected, so that what the player types next replaces it.
        m_form->controlOf(refusal->field)->setFocus(Qt::OtherFocusReason);
        if (QLineEdit *refusedText = m_form->textField(refusal->field))
            refusedText->selectAll();
        return false;
    }
    ValidateNumbers(tidied, numbers);
    SaveGuard guard(*m_onDisk, m_opened);
    SaveResult result = saveCharacter(location(), tidied, numbers, *m_fileAccess, guard);
    // Asked again should the file change once more while the question is open, always against the
    // character as opened or last saved.
    while (result.changedOnDisk) {
        // The record is followed whatever the answer, even Cancel, so a reload reads the
        // character's new record and the title agrees with it.
        const AnswerToChange answer = askAboutChange(*result.change);
        // The character has moved to another record of the roster: the window goes with it.
        if (m_game.isRoster() && result.change->recordNumber != intCharNum)
            followCharacterTo(result.change->recordNumber);
        switch (answer) {
        case AnswerToChange::Cancel:
            // Nothing has been written at this point, but the fields already show the tidied
            // numbers.
            return false;
        case AnswerToChange::Reload:
            // If the reload fails, blnDirty is left as it was and the form is locked by
            // readFromFile.
            if (readFromFile())
                blnDirty = false;
            return false;
        case AnswerToChange::SaveOverIt:
            break;
        }
        // The consent covers the bytes this question was about, not whatever the file may hold
        // later, and the same guard goes into the next attempt.
        guard.agreed = result.bytes;
        result = saveCharacter(location(), tidied, numbers, *m_fileAccess, guard);
    }
    // Every field was checked above, so what fails here is the file.
    if (!result.ok) {
        showPlainMessage(window(), QMessageBox::Warning,
                         tr("The character could not be saved to \u201C%1\u201D.\n\n%2")
                             .arg(QDir::toNativeSeparators(strFile), result.error));
        return false;
    }
    // A merged save also wrote values from the other program, so the fields must be refreshed to
    // match. This comes before blnDirty is cleared, because filling them may set it again.
    if (result.merged)
        showSheet(*result.merged);
    m_onDisk = result.onDisk();
    m_savedSinceLoad = true;
    blnDirty = false;
    return true;
}

QString frmMain::valueText(const CharacterSheet &sheet, SheetField field) const
{
    // Items are held as codes and need the catalogue for a name. Any other field passed here must
    // have a text in the sheet, since the pointer is dereferenced untested.
    if (field.kind == FieldKind::Item) {
        const int code = sheet.Item[field.slot - 1];
        return code == CharacterSheet::NoSelection ? tr("no item") : strItems.name(code);
    }
    const QString &text = *sheet.text(field);
    return text.isEmpty() ? tr("empty") : text;
}

namespace {

// A list of changes is cut to this many lines, and the rest counted.
constexpr qsizetype MostChangesListed = 3;

QString limitedList(const QStringList &lines)
{
    // Four lines are shown in full, because cutting them to three would use the fourth line just
    // to say that one was left out. Five lines become three and \"and 2 other fields\".
    if (lines.size() <= MostChangesListed + 1)
        return lines.join(QLatin1Char('\n'));
    const qsizetype others = lines.size() - MostChangesListed;
    return lines.first(MostChangesListed).join(QLatin1Char('\n')) + QLatin1Char('\n') +
           frmMain::tr("and %1 other fields").arg(others);
}

} // namespace

QString frmMain::nameText(const QString &name)
{
    return name.isEmpty() ? tr("a character with no name") : name;
}

// Explains a change for askAboutChange. When the edits cannot be saved it says why and stops;
// otherwise it lists a move to another record, then the other program's changes, then the
// conflicts. An entry may itself hold several lines, as limitedList joins them.
QStringList frmMain::changeLines(const DiskChange &change) const
{
    QStringList lines;
    if (!change.canSave()) {
        // Tested first, because a record that is cut short has no whole character whose name could
        // be compared.
        if (change.cutShort)
            lines << (m_game.isRoster()
                          ? tr("The roster now ends before the end of record %1.").arg(intCharNum)
                          : tr("The file now ends before the end of the character."));
        else if (m_game.isRoster())
            lines << tr("Record %1 now holds %2, not %3.")
                         .arg(QString::number(intCharNum), nameText(change.now.Name),
                              nameText(change.was.Name));
        else
            lines << tr("The file now holds %1, not %2.")
                         .arg(nameText(change.now.Name), nameText(change.was.Name));
        if (m_game.isRoster())
            lines << (m_savedSinceLoad
                          ? tr("No one record of the roster holds %1 as you last saved it.")
                          : tr("No one record of the roster holds %1 as you opened it."))
                         .arg(nameText(change.was.Name));
        return lines;
    }
    if (m_game.isRoster() && change.recordNumber != intCharNum)
        lines << tr("%1 is now record %2.")
                     .arg(nameText(change.was.Name), QString::number(change.recordNumber));
    // A template filled once for each field: a value gone from 40 to 55 reads as \"is now 55 (it
    // was 40 when you opened it)\" after the field's label.
    const QString line = m_savedSinceLoad ? tr("%1 is now %2 (it was %3 when you last saved it).")
                                          : tr("%1 is now %2 (it was %3 when you opened it).");
    QStringList theirs;
    for (const SheetField field : change.merge.theirs)
        theirs << line.arg(fieldLabel(field), valueText(change.now, field),
                           valueText(change.was, field));
    if (!theirs.isEmpty())
        lines << limitedList(theirs);
    QStringList conflicts;
    // In a conflict the merged sheet holds the player's value, so it supplies the \"you\" side and
    // the sheet now on disk the other.
    for (const SheetField field : change.merge.conflicts)
        conflicts << tr("%1: you %2, the file now %3")
                         .arg(fieldLabel(field), valueText(change.merge.merged, field),
                              valueText(change.now, field));
    if (!conflicts.isEmpty()) {
        // The blank line parts the conflicts from what stands above and is left out when they come
        // first.
        if (!lines.isEmpty())
            lines << QString();
        lines << tr("Changed by both (a save writes yours):") << limitedList(conflicts);
    }
    return lines;
}

frmMain::AnswerToChange frmMain::askAboutChange(const DiskChange &change)
{
    const QString changed = m_savedSinceLoad
                                ? tr("Another program changed this character in \u201C%1\u201D "
                                     "after you last saved it:\n\n%2\n\n%3")
                                : tr("Another program changed this character in \u201C%1\u201D "
                                     "after you opened it:\n\n%2\n\n%3");
    // The wording follows the same two tests that decide below which buttons exist, so a new
    // answer has to be added in both places.
    const QString question =
        change.canSave()     ? tr("Save your edits into the file as it is now, or reload the "
                                      "character from it and drop your edits?")
        : change.canReload() ? tr("Your edits cannot be saved there. Reload to drop them and show "
                                  "what the file holds now, or cancel to keep them in this window.")
                             : tr("Your edits cannot be saved there; Cancel keeps them in this "
                                  "window.");
    QMessageBox box(QMessageBox::Question, messageBoxTitle(),
                    changed.arg(QDir::toNativeSeparators(strFile),
                                changeLines(change).join(QLatin1Char('\n')), question),
                    QMessageBox::NoButton, window());
    QPushButton *saveOverIt = nullptr;
    if (change.canSave()) {
        saveOverIt = box.addButton(tr("&Save My Edits"), QMessageBox::AcceptRole);
        saveOverIt->setObjectName(QStringLiteral("btnSaveOverChange"));
    }
    QPushButton *reload = nullptr;
    if (change.canReload()) {
        // Where nothing can be saved, the button names the character a reload shows.
        QString name = change.now.Name;
        // A single ampersand in a button's text marks a shortcut key and is not drawn, so \"A &
        // B\" must be passed as \"A && B\" to show as typed.
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        reload = box.addButton(change.canSave() || name.isEmpty() ? tr("&Reload From File")
                                                                  : tr("&Reload %1").arg(name),
                               QMessageBox::DestructiveRole);
        reload->setObjectName(QStringLiteral("btnReloadFromFile"));
    }
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancelSave"));
    // Enter and Escape both cancel, so a key pressed out of habit neither overwrites the file nor
    // drops the edits.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    showWordsAsTheyStand(box);
    box.exec();
    // A button that was not offered is still null and must not be matched against the clicked one.
    // Whatever is not a clear choice to save or reload counts as Cancel.
    if (saveOverIt && box.clickedButton() == saveOverIt)
        return AnswerToChange::SaveOverIt;
    if (reload && box.clickedButton() == reload)
        return AnswerToChange::Reload;
    return AnswerToChange::Cancel;
}

// Why the tidying before a save replaces the number text, in the close prompt's words; empty where
// it keeps the text.
QString frmMain::replacedText(SheetField field, const QString &typed, const NumberReader &numbers)
{
    if (!isTidied(field.kind))
        return {};
    // Dereferenced without a test, so each kind that isTidied accepts must also have a stored
    // width.
    const StoredWidth width = *storedWidthOf(field.kind);
    switch (tidyingOf(typed, width, numbers)) {
    case Tidying::Kept:
        break;
    case Tidying::NotANumber:
        // The text starts with a comma because changesToSave appends it to a finished line. With a
        // highest value of 255, a typed 300 adds that it is above 255.
        return tr(", \u201C%1\u201D is not a number").arg(typed);
    case Tidying::AboveLimit:
        return tr(", \u201C%1\u201D is above %2").arg(typed, numberToText(rangeOf(width).highest));
    }
    return {};
}

// What a save would store, field by field, against the character as opened or last saved, after
// the tidying, or that it would be refused; then whether the file changed on disk since.
QString frmMain::changesToSave() const
{
    // A character that could not be loaded is never saved.
    if (!m_loaded || !m_onDisk)
        return {};
    const NumberReader numbers(playersLocale());
    // Two copies are kept: the tidied one yields the values to be stored, the typed one the
    // player's own words for explaining a replacement. The fields on screen are not touched.
    const CharacterSheet typed = m_form->sheet();
    CharacterSheet tidied = typed;
    quenfar::ValidateNumbers(tidied, numbers);
    QStringList parts;
    if (const std::optional<CharacterSheet> stored = storedForm(m_game.kind, tidied, numbers)) {
        // Decoded from the baseline's bytes, so that stored values are compared with stored values
        // and a mere difference in typing is not listed.
        const CharacterSheet was = sheetFromBytes(m_game.kind, m_onDisk->bytes.character);
        QStringList lines;
        for (const SheetField field : differingFields(m_game.kind, was, *stored))
            lines << tr("%1: %2 \u2192 %3")
                             .arg(fieldLabel(field), valueText(was, field),
                                  valueText(*stored, field)) +
                         replacedText(field, typed.text(field) ? *typed.text(field) : QString(),
                                      numbers);
        if (!lines.isEmpty())
            parts << limitedList(lines);
    } else if (const std::optional<SaveRefusal> refusal =
                   saveRefusal(m_game.kind, typed, numbers)) {
        // The refusal is looked up from the typed sheet, as SaveCharacter does, so the prompt
        // gives the reason a save would give.
        parts << tr("A save would store nothing: %1").arg(refusalMessage(*refusal));
    }
    // The disk is checked even when no field differs or the save would be refused, and its message
    // follows as a paragraph of its own.
    const DiskCheck disk = checkOnDisk(location(), *m_onDisk, *m_fileAccess);
    if (!disk.readable)
        parts << disk.error;
    else if (disk.changed)
        parts << (m_savedSinceLoad ? tr("The file has changed on disk since you last saved it.")
                                   : tr("The file has changed on disk since you opened it."));
    return parts.join(QStringLiteral("\n\n"));
}

bool frmMain::promptToSave()
{
    if (!blnDirty)
        return true;
    QMessageBox box(QMessageBox::Question, messageBoxTitle(),
                    tr("You have made changes to your Quenfar %1 character, %2.  Do you want to "
                       "save your changes before you close their file?")
                        .arg(QString::number(intType), strCharName),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, window());
    box.setDefaultButton(QMessageBox::Yes);
    box.setInformativeText(changesToSave());
    showWordsAsTheyStand(box);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // No lets the window go without writing. Yes does so only if the save succeeds; Cancel, or a
    // save that was refused, cancelled or turned into a reload, keeps it open.
    return answer == QMessageBox::No || (answer == QMessageBox::Yes && SaveCharacter());
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the window open. closed is emitted only after acceptance, so
    // listeners never drop a window that stays.
    if (!promptToSave()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In an MDI area the title is centred on the frame's full width, which is greater than this
    // widget's own by the borders.
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    m_form->centreTitle(frame ? frame->width() : width());
}
