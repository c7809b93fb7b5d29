// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/expectedwindow.h"

#include <algorithm>

namespace fixture {

namespace {

// The title picture's left edge in a window the size the controls were laid out for.
constexpr int TitleLeftAsMade = 88;

// Whether the game keeps the field, by its test layout.
bool keeps(const TestGame &game, SheetField field)
{
    return placeOf(game.layout, field).offset >= 0;
}

// Every control, each with the field it shows (the Uses heading with slot 1's uses), shown where
// `shows` says the field is shown: a row's top is 80 plus 24 for each row above it.
template <typename Shows> QList<ExpectedControl> controlsOf(int titleLeft, const Shows &shows)
{
    QList<ExpectedControl> controls = {
        {"imgTitle", QRect(titleLeft, 8, 297, 67), ""},
        {"lblItemExtra", QRect(408, 64, 41, 17), "Uses", shows({FieldKind::ItemExtra, 1})}};
    // By field: its name, its label's caption, the top of its row, and its label's left edge and
    // width.
    struct FieldRow {
        FieldKind kind;
        const char *name;
        const char *caption;
        int top;
        int labelLeft;
        int labelWidth;
    };
    const FieldRow fieldRows[] = {
        {FieldKind::Name, "Name", "Name", 80, 16, 89},
        {FieldKind::Experience, "Experience", "Experience", 104, 16, 89},
        {FieldKind::Gold, "Gold", "Gold", 128, 16, 89},
        {FieldKind::HitPointsMax, "HitPointsMax", "Hit Points (Max)", 152, 16, 89},
        {FieldKind::HitPointsCurrent, "HitPointsCurrent", "Hit Points (Current)", 176, 16, 89},
        {FieldKind::SpellPointsMax, "SpellPointsMax", "Spell Points (Max)", 200, 16, 89},
        {FieldKind::SpellPointsCurrent, "SpellPointsCurrent", "Spell Points (Current)", 224, 0,
         105}};
    for (const FieldRow &row : fieldRows) {
        const bool shown = shows({row.kind, 0});
        controls.append({QStringLiteral("lbl") + row.name,
                         QRect(row.labelLeft, row.top, row.labelWidth, 17), row.caption, shown});
        controls.append(
            {QStringLiteral("txt") + row.name, QRect(112, row.top, 121, 21), "", shown});
    }
    // By slot: the top of its row, and its label's left edge and width.
    struct SlotRow {
        int top;
        int labelLeft;
        int labelWidth;
    };
    const SlotRow slotRows[] = {{80, 240, 41},  {104, 240, 41}, {128, 240, 41}, {152, 240, 41},
                                {176, 240, 41}, {200, 240, 41}, {224, 240, 41}, {248, 240, 41},
                                {272, 232, 49}, {296, 232, 49}, {320, 232, 49}, {344, 232, 49}};
    for (int slot = 1; slot <= 12; ++slot) {
        const SlotRow &place = slotRows[slot - 1];
        const bool item = shows({FieldKind::Item, slot});
        controls.append({QStringLiteral("lblItem%1").arg(slot),
                         QRect(place.labelLeft, place.top, place.labelWidth, 17),
                         QStringLiteral("Item #%1").arg(slot), item});
        controls.append(
            {QStringLiteral("cboItem%1").arg(slot), QRect(288, place.top, 113, 21), "", item});
        controls.append({QStringLiteral("txtItem%1Extra").arg(slot), QRect(408, place.top, 41, 21),
                         "", shows({FieldKind::ItemExtra, slot})});
    }
    return controls;
}

} // namespace

QList<ExpectedControl> editorControls(const TestGame &game)
{
    return controlsOf(game.titleLeft, [&game](SheetField field) { return keeps(game, field); });
}

QList<ExpectedControl> editorControlsAfterAFailedLoad()
{
    return controlsOf(TitleLeftAsMade, [](SheetField) { return true; });
}

QStringList hiddenControls(const TestGame &game)
{
    QStringList hidden;
    for (const ExpectedControl &control : editorControls(game)) {
        if (!control.shown)
            hidden << control.name;
    }
    return hidden;
}

QStringList editorTabOrder(const TestGame &game)
{
    // The name, experience, gold and hit points; the selectors of rows 1 to 8; the spell points;
    // the uses of rows 1 to 8; then the selectors of rows 9 to 12 and their uses.
    QStringList order = {"txtName", "txtExperience", "txtGold", "txtHitPointsMax",
                         "txtHitPointsCurrent"};
    for (int slot = 1; slot <= 8; ++slot)
        order << QStringLiteral("cboItem%1").arg(slot);
    order << "txtSpellPointsMax"
          << "txtSpellPointsCurrent";
    for (int slot = 1; slot <= 8; ++slot)
        order << QStringLiteral("txtItem%1Extra").arg(slot);
    for (int slot = 9; slot <= 12; ++slot)
        order << QStringLiteral("cboItem%1").arg(slot);
    for (int slot = 9; slot <= 12; ++slot)
        order << QStringLiteral("txtItem%1Extra").arg(slot);
    // Hidden controls are passed over.
    const QStringList hidden = hiddenControls(game);
    order.removeIf([&hidden](const QString &name) { return hidden.contains(name); });
    return order;
}

int editorTextFieldCount()
{
    const QList<ExpectedControl> controls = editorControlsAfterAFailedLoad();
    return int(std::ranges::count_if(
        controls, [](const ExpectedControl &control) { return control.name.startsWith("txt"); }));
}

int editorLabelCount()
{
    const QList<ExpectedControl> controls = editorControlsAfterAFailedLoad();
    return int(std::ranges::count_if(controls, [](const ExpectedControl &control) {
        return control.name.startsWith("lbl") || control.name == QLatin1String("imgTitle");
    }));
}

} // namespace fixture
