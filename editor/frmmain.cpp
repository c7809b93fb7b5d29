// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/frmmain.h"

#include "charfile/numberrules.h"
#include "charfile/savehint.h"
#include "editor/applicationtitle.h"
#include "editor/fieldhint.h"
#include "editor/fitfont.h"
#include "editor/itemselector.h"
#include "editor/plainmessage.h"
#include "editor/screenpicture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>

using namespace quenfar;

namespace {

constexpr QSize DesignSize(494, 411);
constexpr int FirstRowTop = 80;
constexpr int RowHeight = 24;
constexpr int TitleWidth = 297;
constexpr int TitleTop = 8;
// The slots of rows 1 to 8: their labels are narrower than those of rows 9 to 12, and they come
// earlier in the focus order.
constexpr int UpperSlots = 8;

int rowTop(int row)
{
    return FirstRowTop + RowHeight * (row - 1);
}

// A label's box stands level with its field's top, 17 pixels high beside the field's 21: its
// text goes where the field puts its own, so that both stand on one baseline. A text field
// centres its line of text in whole pixels, a selector its text in fractions of one, as a
// centred label does; at a scale factor above 1 those fractions are device pixels apart.
void standOnFieldBaseline(QLabel *label)
{
    const QWidget *field = label->buddy();
    if (qobject_cast<const QLineEdit *>(field)) {
        const int lineTop =
            field->y() - label->y() + (field->height() - label->fontMetrics().height() + 1) / 2;
        label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
        label->setContentsMargins(0, std::max(0, lineTop), 0, 0);
    } else if (field) {
        // The label's text centred on the field's middle row.
        const int belowField = field->geometry().bottom() - label->geometry().bottom();
        const int aboveField = field->y() - label->y();
        label->setContentsMargins(0, belowField + aboveField, 0, 0);
    }
}

QLabel *yellowLabel(const QString &text, const QRect &place, Qt::Alignment alignment,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
    label->setPalette(palette);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

// The item selectors' colours: the window's, which are the application's with a black
// background, every one of them set. The style keeps what it draws of a selector in the pixmap
// cache under the selector's palette, and a control inside a window with a palette of its own
// otherwise gets a copy of it made for that control alone: each window opened added its
// selectors' drawings to the cache, about 0.2 MB, until the cache was full. A palette that sets
// every colour is taken as it stands, so the selectors of every window share it, and their
// drawings with it, until the application's colours change.
QPalette selectorPalette()
{
    static QPalette shared;
    static qint64 madeFrom = 0;
    const QPalette application = QGuiApplication::palette();
    if (madeFrom != application.cacheKey()) {
        QPalette palette = application;
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto colorGroup = QPalette::ColorGroup(group);
                const auto colorRole = QPalette::ColorRole(role);
                palette.setBrush(colorGroup, colorRole, application.brush(colorGroup, colorRole));
            }
        }
        palette.setColor(QPalette::Window, Qt::black);
        shared = palette;
        madeFrom = application.cacheKey();
    }
    return shared;
}

} // namespace

const frmMain::GameWindow frmMain::GameWindows[] = {
    {GameKind::QF1, LoadQF1Character, {417, 308}},
    {GameKind::QF2, LoadQF2Character, {467, 308}},
    {GameKind::QF3, LoadQF3Character, {466, 400}},
};

const frmMain::GameWindow &frmMain::gameWindowOf(GameKind kind)
{
    static_assert(std::size(GameWindows) == GameCount, "a window for every game");
    const GameWindow &window = GameWindows[gameNumber(kind) - 1];
    Q_ASSERT(window.kind == kind);
    return window;
}

QSize frmMain::outerSizeOf(GameKind kind)
{
    return gameWindowOf(kind).outerSize;
}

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
    createControls();
    resize(DesignSize);
}

frmMain::~frmMain() = default;

QSize frmMain::sizeHint() const
{
    return DesignSize;
}

void frmMain::focusNameField()
{
    txtName->setFocus(Qt::ActiveWindowFocusReason);
}

void frmMain::setFileAccess(std::unique_ptr<FileAccess> access)
{
    m_fileAccess = std::move(access);
}

void frmMain::changeEvent(QEvent *event)
{
    // The window's colours follow the application's; the selectors' set every colour, so they
    // are given the new ones.
    if (event->type() == QEvent::PaletteChange) {
        for (QComboBox *combo : cboItem) {
            if (combo)
                combo->setPalette(selectorPalette());
        }
    }
    QWidget::changeEvent(event);
}

void frmMain::createControls()
{
    createHeadings();
    createFieldRows();
    createItemSlots();
    setFocusOrder();
    for (QLabel *label : findChildren<QLabel *>())
        standOnFieldBaseline(label);
}

void frmMain::createHeadings()
{
    imgTitle = new QLabel(this);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(screenPicture(this, QStringLiteral(":/images/title")));
    imgTitle->setGeometry(88, TitleTop, TitleWidth, 67);

    lblItemExtra = yellowLabel(tr("Uses"), QRect(408, 64, 41, 17), Qt::AlignHCenter, this);
    lblItemExtra->setObjectName(QStringLiteral("lblItemExtra"));
}

void frmMain::createFieldRows()
{
    struct FieldRow {
        QLineEdit **edit;
        FieldKind kind;
    };
    const FieldRow rows[] = {
        {&txtName, FieldKind::Name},
        {&txtExperience, FieldKind::Experience},
        {&txtGold, FieldKind::Gold},
        {&txtHitPointsMax, FieldKind::HitPointsMax},
        {&txtHitPointsCurrent, FieldKind::HitPointsCurrent},
        {&txtSpellPointsMax, FieldKind::SpellPointsMax},
        {&txtSpellPointsCurrent, FieldKind::SpellPointsCurrent},
    };
    int row = 1;
    for (const FieldRow &field : rows) {
        const QString name = fieldName({field.kind, 0});
        const QString labelText = fieldLabel({field.kind, 0});
        const bool widest = field.kind == FieldKind::SpellPointsCurrent;
        const QRect labelPlace =
            widest ? QRect(0, rowTop(row), 105, 17) : QRect(16, rowTop(row), 89, 17);
        QLabel *label = yellowLabel(labelText, labelPlace, Qt::AlignRight, this);
        label->setObjectName(QStringLiteral("lbl") + name);

        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt") + name);
        edit->setAccessibleName(labelText);
        edit->setGeometry(112, rowTop(row), 121, 21);
        connect(edit, &QLineEdit::textChanged, this, [this] { blnDirty = true; });
        watchSaveHint(edit, {field.kind, 0});
        label->setBuddy(edit);
        *field.edit = edit;
        ++row;
    }
    txtName->setMaxLength(CharacterSheet::MaxNameLength);
}

void frmMain::createItemSlots()
{
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot) {
        const int index = slot - 1;
        const int top = rowTop(slot);
        const QRect place = slot > UpperSlots ? QRect(232, top, 49, 17) : QRect(240, top, 41, 17);
        lblItem[index] =
            yellowLabel(fieldLabel({FieldKind::Item, slot}), place, Qt::AlignRight, this);
        lblItem[index]->setObjectName(QStringLiteral("lblItem%1").arg(slot));
    }
    // With every label made and before the item selectors are: a font change makes each selector
    // lay out its whole drop-down list.
    fitEditorFontToLabels(this, m_game.kind);

    m_itemNames = new QStringListModel(this);
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot)
        createItemSlot(slot);
}

void frmMain::createItemSlot(int slot)
{
    const int index = slot - 1;
    const int top = rowTop(slot);
    auto *combo = new ItemSelector(this);
    combo->setObjectName(QStringLiteral("cboItem%1").arg(slot));
    combo->setAccessibleName(fieldLabel({FieldKind::Item, slot}));
    combo->setGeometry(288, top, 113, 21);
    combo->setPalette(selectorPalette());
    // Selectors the game lacks keep the empty list a selector comes with.
    if (slot <= m_game.itemSlots)
        combo->setModel(m_itemNames);
    combo->setMaxVisibleItems(16);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, slot](int code) { itemSelected(slot, code); });
    connect(combo, &QComboBox::activated, this,
            [this, slot](int code) { itemSelected(slot, code); });
    cboItem[index] = combo;
    lblItem[index]->setBuddy(combo);

    auto *uses = new QLineEdit(this);
    uses->setObjectName(QStringLiteral("txtItem%1Extra").arg(slot));
    uses->setAccessibleName(fieldLabel({FieldKind::ItemExtra, slot}));
    uses->setGeometry(408, top, 41, 21);
    connect(uses, &QLineEdit::textChanged, this, [this] { blnDirty = true; });
    watchSaveHint(uses, {FieldKind::ItemExtra, slot});
    txtItemExtra[index] = uses;
}

void frmMain::setFocusOrder()
{
    // The upper slots' selectors follow the hit points, and their uses the spell points; the lower
    // slots come last.
    QList<QWidget *> focusOrder = {txtName, txtExperience, txtGold, txtHitPointsMax,
                                   txtHitPointsCurrent};
    focusOrder.append(QList<QWidget *>(cboItem.begin(), cboItem.begin() + UpperSlots));
    focusOrder.append({txtSpellPointsMax, txtSpellPointsCurrent});
    focusOrder.append(QList<QWidget *>(txtItemExtra.begin(), txtItemExtra.begin() + UpperSlots));
    focusOrder.append(QList<QWidget *>(cboItem.begin() + UpperSlots, cboItem.end()));
    focusOrder.append(QList<QWidget *>(txtItemExtra.begin() + UpperSlots, txtItemExtra.end()));
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

void frmMain::watchSaveHint(QLineEdit *edit, SheetField field)
{
    // Only a loaded character can be saved, and what a load put in stores as it stands.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field](const QString &text) {
        if (m_loaded)
            showSaveHint(edit, saveHint(field, text, QLocale()));
    });
}

void frmMain::Load()
{
    InitItemData();
    SetupForm();
}

void frmMain::InitItemData()
{
    strItems.InitItemData(m_game.kind);
}

void frmMain::SetupForm()
{
    setWindowTitle(strFile);
    LoadItems();
    (this->*gameWindowOf(m_game.kind).load)();
    blnDirty = false;
}

void frmMain::LoadItems()
{
    m_itemNames->setStringList(strItems.names());
    // The load chooses the items.
    for (QComboBox *combo : cboItem)
        combo->setCurrentIndex(-1);
    // Filling a list selects its first entry on the way, which in a Quenfar 2 window presets the
    // slot's uses; nothing has been read yet, so the uses boxes start empty again.
    for (QLineEdit *uses : txtItemExtra)
        uses->clear();
}

CharacterLocation frmMain::location() const
{
    return {m_game.kind, strFile, intCharNum};
}

void frmMain::loadFromFile()
{
    if (readFromFile())
        applyLayoutStep();
}

// Fills the fields from the file; a failure is told and leaves the fields read so far, locked.
bool frmMain::readFromFile()
{
    const LoadResult result = loadCharacter(location(), *m_fileAccess);
    for (const LoadStep &step : result.steps)
        applyLoadStep(step);
    if (!result.ok) {
        m_loaded = false;
        showLoadError(result.error);
        lockFields();
        return false;
    }
    m_loaded = true;
    m_onDisk = result.onDisk();
    m_savedSinceLoad = false;
    return true;
}

QLineEdit *frmMain::textField(SheetField field) const
{
    switch (field.kind) {
    case FieldKind::Name:
        return txtName;
    case FieldKind::Experience:
        return txtExperience;
    case FieldKind::Gold:
        return txtGold;
    case FieldKind::HitPointsMax:
        return txtHitPointsMax;
    case FieldKind::HitPointsCurrent:
        return txtHitPointsCurrent;
    case FieldKind::SpellPointsMax:
        return txtSpellPointsMax;
    case FieldKind::SpellPointsCurrent:
        return txtSpellPointsCurrent;
    case FieldKind::ItemExtra:
        return txtItemExtra[field.slot - 1];
    case FieldKind::Item:
        break;
    }
    return nullptr;
}

void frmMain::applyLoadStep(const LoadStep &step)
{
    if (step.field.kind == FieldKind::Item) {
        cboItem[step.field.slot - 1]->setCurrentIndex(step.itemCode);
        return;
    }
    if (step.field.kind == FieldKind::Name)
        strCharName = step.text;
    textField(step.field)->setText(step.text);
}

void frmMain::applyLayoutStep()
{
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    auto setOuterSize = [this, frame](QSize outer) {
        if (frame)
            frame->resize(outer);
        else
            resize(outer);
    };
    if (!m_game.hasUses) {
        lblItemExtra->hide();
        for (QLineEdit *uses : txtItemExtra)
            uses->hide();
    }
    for (int index = m_game.itemSlots; index < CharacterSheet::SlotCount; ++index) {
        lblItem[index]->hide();
        cboItem[index]->hide();
        txtItemExtra[index]->hide();
    }
    setOuterSize(gameWindowOf(m_game.kind).outerSize);
    if (m_game.isRoster())
        setWindowTitle(strFile + tr(" (Character # %1)").arg(intCharNum));
}

void frmMain::lockFields()
{
    // A character that could not be loaded is never saved, so its fields take no edits: they show
    // what was read and nothing more.
    QList<QLineEdit *> fields = {
        txtName,           txtExperience,        txtGold, txtHitPointsMax, txtHitPointsCurrent,
        txtSpellPointsMax, txtSpellPointsCurrent};
    fields.append(QList<QLineEdit *>(txtItemExtra.begin(), txtItemExtra.end()));
    for (QLineEdit *field : std::as_const(fields))
        field->setReadOnly(true);
    for (QComboBox *combo : cboItem)
        combo->setEnabled(false);
}

void frmMain::itemSelected(int slot, int code)
{
    // Only items that carry a uses flag preset their slot's uses.
    if (slot <= m_game.itemSlots && strItems.hasUsesFlag(code))
        txtItemExtra[slot - 1]->setText(strItems.presetsUses(code) ? QStringLiteral("255")
                                                                   : QStringLiteral("0"));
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
    box.setInformativeText(
        QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(strFile), reason));
    showWordsAsTheyStand(box);
    // The load runs under the busy pointer; the player answers the message with the ordinary one.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QGuiApplication::restoreOverrideCursor();
}

QWidget *frmMain::controlOf(SheetField field) const
{
    if (field.kind == FieldKind::Item)
        return cboItem[field.slot - 1];
    return textField(field);
}

CharacterSheet frmMain::sheet() const
{
    CharacterSheet sheet;
    const FieldKind textKinds[] = {FieldKind::Name,
                                   FieldKind::Experience,
                                   FieldKind::Gold,
                                   FieldKind::HitPointsMax,
                                   FieldKind::HitPointsCurrent,
                                   FieldKind::SpellPointsMax,
                                   FieldKind::SpellPointsCurrent};
    for (FieldKind kind : textKinds)
        *sheet.text({kind, 0}) = textField({kind, 0})->text();
    for (int index = 0; index < CharacterSheet::SlotCount; ++index) {
        sheet.Item[index] = cboItem[index]->currentIndex();
        sheet.ItemExtra[index] = txtItemExtra[index]->text();
    }
    return sheet;
}

void frmMain::ValidateNumbers()
{
    CharacterSheet tidied = sheet();
    quenfar::ValidateNumbers(tidied, QLocale());
    for (FieldKind kind : TidiedNumbers) {
        QLineEdit *edit = textField({kind, 0});
        const QString &text = *tidied.text({kind, 0});
        if (edit->text() != text)
            edit->setText(text);
    }
}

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
    // the save can go ahead.
    if (const std::optional<SaveRefusal> refusal = saveRefusal(m_game.kind, sheet(), QLocale())) {
        showPlainMessage(window(), QMessageBox::Warning, refusal->reason);
        controlOf(refusal->field)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    ValidateNumbers();
    const CharacterSheet tidied = sheet();
    SaveResult result = saveCharacter(location(), tidied, QLocale(), *m_fileAccess, m_onDisk);
    // Asked again should the file change once more while the question is open.
    while (result.changedOnDisk) {
        switch (askAboutChange(*result.change)) {
        case AnswerToChange::Cancel:
            return false;
        case AnswerToChange::Reload:
            if (readFromFile())
                blnDirty = false;
            return false;
        case AnswerToChange::SaveOverIt:
            break;
        }
        result = saveCharacter(location(), tidied, QLocale(), *m_fileAccess, result.onDisk());
    }
    // Every field was checked above, so what fails here is the file.
    if (!result.ok) {
        showPlainMessage(window(), QMessageBox::Warning,
                         tr("The character could not be saved to \u201C%1\u201D.\n\n%2")
                             .arg(QDir::toNativeSeparators(strFile), result.error));
        return false;
    }
    m_onDisk = result.onDisk();
    m_savedSinceLoad = true;
    blnDirty = false;
    return true;
}

QString frmMain::valueText(const CharacterSheet &sheet, SheetField field) const
{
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
    if (lines.size() <= MostChangesListed + 1)
        return lines.join(QLatin1Char('\n'));
    const qsizetype others = lines.size() - MostChangesListed;
    return lines.first(MostChangesListed).join(QLatin1Char('\n')) + QLatin1Char('\n') +
           frmMain::tr("and %1 other fields").arg(others);
}

} // namespace

QStringList frmMain::changeLines(const DiskChange &change) const
{
    if (change.cutShort)
        return {m_game.isRoster()
                    ? tr("The roster now ends before the end of record %1.").arg(intCharNum)
                    : tr("The file now ends before the end of the character.")};
    if (change.fields.isEmpty())
        return {tr("Only bytes that this window does not show changed.")};
    if (m_game.isRoster() && change.fields.contains(SheetField{FieldKind::Name, 0}))
        return {tr("Record %1 now holds %2, not %3.")
                    .arg(QString::number(intCharNum), change.now.Name, change.was.Name)};
    const QString line = m_savedSinceLoad ? tr("%1 is now %2 (it was %3 when you last saved it).")
                                          : tr("%1 is now %2 (it was %3 when you opened it).");
    QStringList lines;
    for (const SheetField field : change.fields)
        lines << line.arg(fieldLabel(field), valueText(change.now, field),
                          valueText(change.was, field));
    return lines;
}

frmMain::AnswerToChange frmMain::askAboutChange(const DiskChange &change)
{
    QMessageBox box(QMessageBox::Question, messageBoxTitle(),
                    tr("Another program changed this character in \u201C%1\u201D after you "
                       "opened or last saved it:\n\n%2\n\nSave your edits into the file as it "
                       "is now, or reload the character from it and drop your edits?")
                        .arg(QDir::toNativeSeparators(strFile), limitedList(changeLines(change))),
                    QMessageBox::NoButton, window());
    QPushButton *saveOverIt = box.addButton(tr("&Save My Edits"), QMessageBox::AcceptRole);
    saveOverIt->setObjectName(QStringLiteral("btnSaveOverChange"));
    QPushButton *reload = box.addButton(tr("&Reload From File"), QMessageBox::DestructiveRole);
    reload->setObjectName(QStringLiteral("btnReloadFromFile"));
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancelSave"));
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    showWordsAsTheyStand(box);
    box.exec();
    if (box.clickedButton() == saveOverIt)
        return AnswerToChange::SaveOverIt;
    if (box.clickedButton() == reload)
        return AnswerToChange::Reload;
    return AnswerToChange::Cancel;
}

// What a save would change, field by field, from the character as loaded or last saved.
QString frmMain::changesToSave() const
{
    if (!m_onDisk)
        return {};
    const CharacterSheet was = sheetFromBytes(m_game.kind, m_onDisk->bytes);
    const CharacterSheet now = sheet();
    QStringList lines;
    for (const SheetField field : differingFields(m_game.kind, was, now))
        lines << tr("%1: %2 \u2192 %3")
                     .arg(fieldLabel(field), valueText(was, field), valueText(now, field));
    return limitedList(lines);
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
    return answer == QMessageBox::No || (answer == QMessageBox::Yes && SaveCharacter());
}

void frmMain::closeEvent(QCloseEvent *event)
{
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
    centreTitle();
}

void frmMain::centreTitle()
{
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    const int outerWidth = frame ? frame->width() : width();
    imgTitle->move((outerWidth - TitleWidth) / 2, TitleTop);
}
