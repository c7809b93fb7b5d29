// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/characterform.h"

#include "editor/fitfont.h"
#include "editor/itemselector.h"
#include "editor/screenpicture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>

#include <algorithm>
#include <numeric>

using namespace quenfar;

namespace {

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

// One control of the character form: the sheet field it shows, where its label (none for a uses
// box, which stands under the column heading) and the control stand, and where the Tab key
// visits it, counted from 1.
struct FormField {
    quenfar::SheetField field;
    QRect labelPlace;
    QRect place;
    int tabPosition;
};

QList<FormField> makeFormFields()
{
    // The columns' left edges and sizes; each row puts them at its own top.
    const QRect fieldLabel(16, 0, 89, 17);
    const QRect widestFieldLabel(0, 0, 105, 17);
    const QRect textField(112, 0, 121, 21);
    const QRect upperItemLabel(240, 0, 41, 17);
    const QRect lowerItemLabel(232, 0, 49, 17);
    const QRect selector(288, 0, 113, 21);
    const QRect usesBox(408, 0, 41, 21);
    const auto inRow = [](const QRect &column, int row) {
        return column.translated(0, rowTop(row));
    };

    // The Tab order: the name, experience, gold and hit points; the upper slots' selectors; the
    // spell points; the upper slots' uses; then the lower slots' selectors and their uses.
    constexpr int UpperSelectorsFrom = 6;
    constexpr int UpperUsesFrom = 16;
    constexpr int LowerSelectorsFrom = 24;
    constexpr int LowerUsesFrom = 28;
    QList<FormField> fields = {
        {{FieldKind::Name, 0}, inRow(fieldLabel, 1), inRow(textField, 1), 1},
        {{FieldKind::Experience, 0}, inRow(fieldLabel, 2), inRow(textField, 2), 2},
        {{FieldKind::Gold, 0}, inRow(fieldLabel, 3), inRow(textField, 3), 3},
        {{FieldKind::HitPointsMax, 0}, inRow(fieldLabel, 4), inRow(textField, 4), 4},
        {{FieldKind::HitPointsCurrent, 0}, inRow(fieldLabel, 5), inRow(textField, 5), 5},
        {{FieldKind::SpellPointsMax, 0}, inRow(fieldLabel, 6), inRow(textField, 6), 14},
        {{FieldKind::SpellPointsCurrent, 0}, inRow(widestFieldLabel, 7), inRow(textField, 7), 15},
    };
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot) {
        const bool upper = slot <= UpperSlots;
        const int inBlock = upper ? slot - 1 : slot - UpperSlots - 1;
        fields.append({{FieldKind::Item, slot},
                       inRow(upper ? upperItemLabel : lowerItemLabel, slot),
                       inRow(selector, slot),
                       (upper ? UpperSelectorsFrom : LowerSelectorsFrom) + inBlock});
        fields.append({{FieldKind::ItemExtra, slot},
                       QRect(),
                       inRow(usesBox, slot),
                       (upper ? UpperUsesFrom : LowerUsesFrom) + inBlock});
    }
    return fields;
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

// The window's colours, which are the application's with a black background, every one of them
// set, for the controls that need colours of their own. A palette that sets only some colours is
// resolved into a copy made for that control alone, about half a kilobyte each, and the style keeps
// what it draws of a selector in the pixmap cache under its palette's key: each window opened
// added its selectors' drawings to the cache, about 0.2 MB, until the cache was full. A palette
// that sets every colour is taken as it stands, so the controls of every window share it, and
// their drawings with it, until the application's colours change.
const QPalette &windowPalette()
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

// The labels' colours, shared in the same way: the window's with yellow text.
const QPalette &labelPalette()
{
    static QPalette shared;
    static qint64 madeFrom = 0;
    const QPalette &window = windowPalette();
    if (madeFrom != window.cacheKey()) {
        shared = window;
        shared.setColor(QPalette::WindowText, QColor(255, 255, 0));
        madeFrom = window.cacheKey();
    }
    return shared;
}

QLabel *yellowLabel(const QString &text, const QRect &place, Qt::Alignment alignment,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setPalette(labelPalette());
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

// Every control of the form, in the order the window makes them.
const QList<FormField> &formFields()
{
    static const QList<FormField> fields = makeFormFields();
    return fields;
}

bool isItemSlot(SheetField field)
{
    return field.slot != 0;
}

} // namespace

QLocale playersLocale()
{
    return QLocale();
}

CharacterForm::CharacterForm(const GameInfo &game, QWidget *window)
    : QObject(window), m_game(game), m_layout(layoutOf(game.kind)), m_window(window),
      m_labels(formFields().size()), m_controls(formFields().size())
{
    createHeadings();
    const QList<FormField> &fields = formFields();
    // The field rows and every label first: the font is fitted to the labels before the item
    // slots' controls are made, since a font change makes each selector lay out its whole list.
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const FormField &formField = fields[index];
        if (!formField.labelPlace.isNull()) {
            m_labels[index] = yellowLabel(fieldLabel(formField.field), formField.labelPlace,
                                          Qt::AlignRight, m_window);
            m_labels[index]->setObjectName(QStringLiteral("lbl") + fieldName(formField.field));
        }
        if (!isItemSlot(formField.field))
            createControl(index);
    }
    m_baseFont = m_window->font();
    fitFontToScreen();
    // A window made on one screen may be shown on another, and moves with the main window.
    m_window->installEventFilter(this);

    m_itemNames = new QStringListModel(this);
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (isItemSlot(fields[index].field))
            createControl(index);
    }
    setFocusOrder();
    for (QLabel *label : m_window->findChildren<QLabel *>())
        standOnFieldBaseline(label);
}

bool CharacterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal))
        fitFontToScreen();
    return QObject::eventFilter(watched, event);
}

void CharacterForm::fitFontToScreen()
{
    const int dotsPerInch = m_window->logicalDpiY();
    if (dotsPerInch == m_fittedDotsPerInch)
        return;
    m_fittedDotsPerInch = dotsPerInch;
    fitEditorFontToLabels(m_window, m_game.kind, m_baseFont);
}

void CharacterForm::createHeadings()
{
    imgTitle = new QLabel(m_window);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    imgTitle->setPixmap(screenPicture(m_window, QStringLiteral(":/images/title")));
    imgTitle->setGeometry(88, TitleTop, TitleWidth, 67);

    lblItemExtra = yellowLabel(tr("Uses"), QRect(408, 64, 41, 17), Qt::AlignHCenter, m_window);
    lblItemExtra->setObjectName(QStringLiteral("lblItemExtra"));
}

void CharacterForm::createControl(qsizetype index)
{
    const FormField &formField = formFields()[index];
    const SheetField field = formField.field;
    if (field.kind == FieldKind::Item) {
        createItemSelector(index);
        return;
    }
    auto *edit = new QLineEdit(m_window);
    edit->setObjectName(QStringLiteral("txt") + fieldName(field));
    edit->setAccessibleName(fieldLabel(field));
    edit->setGeometry(formField.place);
    if (field.kind == FieldKind::Name)
        edit->setMaxLength(CharacterSheet::MaxNameLength);
    // A file dropped here goes on to the main window, which opens it, rather than its address
    // being typed into the field.
    edit->setAcceptDrops(false);
    connect(edit, &QLineEdit::textChanged, this,
            [this, field](const QString &text) { emit fieldTextChanged(field, text); });
    m_controls[index] = edit;
    if (m_labels[index])
        m_labels[index]->setBuddy(edit);
}

void CharacterForm::createItemSelector(qsizetype index)
{
    const FormField &formField = formFields()[index];
    const int slot = formField.field.slot;
    auto *combo = new ItemSelector(m_window);
    combo->setObjectName(QStringLiteral("cbo") + fieldName(formField.field));
    combo->setAccessibleName(fieldLabel(formField.field));
    combo->setGeometry(formField.place);
    combo->setPalette(windowPalette());
    // Selectors the game lacks keep the empty list a selector comes with.
    if (m_layout.keeps(formField.field))
        combo->setModel(m_itemNames);
    combo->setMaxVisibleItems(16);
    connect(combo, &QComboBox::currentIndexChanged, this,
            [this, slot](int code) { emit itemPicked(slot, code); });
    connect(combo, &QComboBox::activated, this,
            [this, slot](int code) { emit itemPicked(slot, code); });
    m_controls[index] = combo;
    m_labels[index]->setBuddy(combo);
}

void CharacterForm::setFocusOrder()
{
    const QList<FormField> &fields = formFields();
    QList<qsizetype> byTabPosition(fields.size());
    std::iota(byTabPosition.begin(), byTabPosition.end(), 0);
    std::ranges::sort(byTabPosition, {},
                      [&fields](qsizetype index) { return fields[index].tabPosition; });
    for (qsizetype i = 1; i < byTabPosition.size(); ++i)
        QWidget::setTabOrder(m_controls[byTabPosition[i - 1]], m_controls[byTabPosition[i]]);
}

qsizetype CharacterForm::indexOf(SheetField field) const
{
    const QList<FormField> &fields = formFields();
    const auto found = std::ranges::find(fields, field, &FormField::field);
    Q_ASSERT(found != fields.end());
    return found - fields.begin();
}

QWidget *CharacterForm::controlOf(SheetField field) const
{
    return m_controls[indexOf(field)];
}

QLineEdit *CharacterForm::textField(SheetField field) const
{
    return qobject_cast<QLineEdit *>(controlOf(field));
}

CharacterSheet CharacterForm::sheet() const
{
    CharacterSheet sheet;
    const QList<FormField> &fields = formFields();
    for (qsizetype index = 0; index < fields.size(); ++index) {
        const SheetField field = fields[index].field;
        if (field.kind == FieldKind::Item)
            sheet.Item[field.slot - 1] =
                static_cast<QComboBox *>(m_controls[index])->currentIndex();
        else
            *sheet.text(field) = static_cast<QLineEdit *>(m_controls[index])->text();
    }
    return sheet;
}

void CharacterForm::fillItemSelectors(const QStringList &itemNames)
{
    m_itemNames->setStringList(itemNames);
    // The load chooses the items.
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot)
        static_cast<QComboBox *>(controlOf({FieldKind::Item, slot}))->setCurrentIndex(-1);
    // Filling a list selects its first entry on the way, which in a Quenfar 2 window presets the
    // slot's uses; nothing has been read yet, so the uses boxes start empty again.
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot)
        textField({FieldKind::ItemExtra, slot})->clear();
}

void CharacterForm::showLoadStep(const LoadStep &step)
{
    if (step.field.kind == FieldKind::Item)
        static_cast<QComboBox *>(controlOf(step.field))->setCurrentIndex(step.itemCode);
    else
        textField(step.field)->setText(step.text);
}

void CharacterForm::showTexts(const CharacterSheet &sheet)
{
    for (const FormField &formField : formFields()) {
        if (QLineEdit *edit = textField(formField.field)) {
            const QString &text = *sheet.text(formField.field);
            if (edit->text() != text)
                edit->setText(text);
        }
    }
}

void CharacterForm::showOnlyTheGamesFields()
{
    // The heading stands over the first slot's uses.
    if (!m_layout.keeps({FieldKind::ItemExtra, 1}))
        lblItemExtra->hide();
    const QList<FormField> &fields = formFields();
    for (qsizetype index = 0; index < fields.size(); ++index) {
        if (m_layout.keeps(fields[index].field))
            continue;
        if (m_labels[index])
            m_labels[index]->hide();
        m_controls[index]->hide();
    }
}

void CharacterForm::lock()
{
    // A character that could not be loaded is never saved, so its fields take no edits: they show
    // what was read and nothing more. The text fields keep their text readable and copyable, on
    // the background the application's colours give a field that cannot be edited, which they
    // take from the window (a colour of their own is a save's hint); the selectors are turned
    // off, greyed as the style shows them.
    QPalette windowColours = m_window->palette();
    windowColours.setColor(QPalette::Base,
                           QGuiApplication::palette().color(QPalette::Disabled, QPalette::Base));
    m_window->setPalette(windowColours);
    for (QWidget *control : std::as_const(m_controls)) {
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setReadOnly(true);
        else
            control->setEnabled(false);
    }
}

void CharacterForm::centreTitle(int outerWidth)
{
    imgTitle->move((outerWidth - TitleWidth) / 2, TitleTop);
}

void CharacterForm::followApplicationPalette()
{
    for (int slot = 1; slot <= CharacterSheet::SlotCount; ++slot)
        controlOf({FieldKind::Item, slot})->setPalette(windowPalette());
    lblItemExtra->setPalette(labelPalette());
    for (QLabel *label : std::as_const(m_labels)) {
        if (label)
            label->setPalette(labelPalette());
    }
}
