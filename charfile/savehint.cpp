// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/savehint.h"

#include "charfile/numberrules.h"

#include <QCoreApplication>

namespace quenfar {

namespace {

// The context the messages below are translated in.
struct SaveHintText {
    Q_DECLARE_TR_FUNCTIONS(SaveHint)
};

// A refusal in the words of a hint beside the field.
SaveHint refusalHint(const SaveRefusal &refusal)
{
    const NumberRange limit = refusal.limit;
    switch (refusal.rule) {
    case SaveRule::NameLength:
        return {HintLevel::Refuses,
                SaveHintText::tr("Name can hold at most %1 characters: the save refuses it.")
                    .arg(limit.highest)};
    case SaveRule::NameCharacter:
        return {
            HintLevel::Refuses,
            SaveHintText::tr("Name cannot hold the character \u201C%1\u201D: the save refuses it.")
                .arg(refusal.character)};
    case SaveRule::NumberInRange:
        // The tidying has brought a tidied text to a number no greater than the upper limit, so
        // only the lower one can be missed.
        if (isTidied(refusal.field.kind))
            return {
                HintLevel::Refuses,
                SaveHintText::tr("Below %1: the save refuses it.").arg(numberToText(limit.lowest))};
        return {HintLevel::Refuses,
                SaveHintText::tr("Uses must be a whole number from %1 to %2: the save refuses it.")
                    .arg(numberToText(limit.lowest), numberToText(limit.highest))};
    case SaveRule::ItemChosen:
        // An item is chosen from a list, never typed, so no hint speaks of it.
        break;
    }
    return {};
}

SaveHint nameHint(const QString &name)
{
    const Checked<QByteArray> checked = checkedName(name);
    return checked.refusal ? refusalHint(*checked.refusal) : SaveHint{};
}

SaveHint numberHint(SheetField field, const QString &text, const QLocale &locale)
{
    const NumberReader numbers(locale);
    const StoredWidth width = *storedWidthOf(field.kind);
    const Tidying tidying = isTidied(field.kind) ? tidyingOf(text, width, numbers) : Tidying::Kept;
    const QString saved = tidying == Tidying::Kept ? text : tidiedNumber(text, width, numbers);
    const Checked<qint64> checked = checkedNumber(field, saved, numbers);
    if (checked.refusal)
        return refusalHint(*checked.refusal);
    const QString stored = numberToText(checked.stored);
    if (tidying != Tidying::Kept) {
        const QString what =
            tidying == Tidying::AboveLimit
                ? SaveHintText::tr("Above %1").arg(numberToText(rangeOf(width).highest))
                : SaveHintText::tr("Not a number");
        return {HintLevel::Changes, SaveHintText::tr("%1: the save stores %2.").arg(what, stored)};
    }
    if (*numbers.read(text) != double(checked.stored))
        return {HintLevel::Note, SaveHintText::tr("Stored as %1").arg(stored)};
    return {};
}

} // namespace

SaveHint saveHint(SheetField field, const QString &text, const QLocale &locale)
{
    if (field.kind == FieldKind::Name)
        return nameHint(text);
    if (storedWidthOf(field.kind))
        return numberHint(field, text, locale);
    return {};
}

} // namespace quenfar
