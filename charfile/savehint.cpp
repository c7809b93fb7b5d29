// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/savehint.h"

#include "charfile/ansicodepage.h"
#include "charfile/numberrules.h"

#include <QCoreApplication>

#include <algorithm>

namespace quenfar {

namespace {

// The context the messages below are translated in.
struct SaveHintText {
    Q_DECLARE_TR_FUNCTIONS(SaveHint)
};

SaveHint nameHint(const QString &name)
{
    if (name.size() > CharacterSheet::MaxNameLength)
        return {HintLevel::Refuses,
                SaveHintText::tr("Name can hold at most %1 characters: the save refuses it.")
                    .arg(CharacterSheet::MaxNameLength)};
    const qsizetype at = encodeAnsi(name).unencodableAt;
    if (at < 0)
        return {};
    return {HintLevel::Refuses,
            SaveHintText::tr("Name cannot hold the character \u201C%1\u201D: the save refuses it.")
                .arg(characterAt(name, at))};
}

SaveHint numberHint(FieldKind kind, const QString &text, const QLocale &locale)
{
    const StoredWidth width = *storedWidthOf(kind);
    const NumberRange range = rangeOf(width);
    const bool tidied = std::ranges::find(TidiedNumbers, kind) != std::end(TidiedNumbers);
    const QString saved = tidied ? tidiedNumber(text, width, locale) : text;
    const std::optional<qint64> stored = textToStored(saved, width, locale);
    if (!stored) {
        if (!tidied)
            return {
                HintLevel::Refuses,
                SaveHintText::tr("Uses must be a whole number from %1 to %2: the save refuses it.")
                    .arg(numberToText(range.lowest), numberToText(range.highest))};
        // The tidying has brought every text to a number no greater than the upper limit, so only
        // the lower one can be missed.
        return {HintLevel::Refuses,
                SaveHintText::tr("Below %1: the save refuses it.").arg(numberToText(range.lowest))};
    }
    if (saved != text) {
        const QString what = isNumeric(text, locale)
                                 ? SaveHintText::tr("Above %1").arg(numberToText(range.highest))
                                 : SaveHintText::tr("Not a number");
        return {HintLevel::Changes,
                SaveHintText::tr("%1: the save stores %2.").arg(what, numberToText(*stored))};
    }
    if (*readNumber(text, locale) != double(*stored))
        return {HintLevel::Note, SaveHintText::tr("Stored as %1").arg(numberToText(*stored))};
    return {};
}

} // namespace

SaveHint saveHint(SheetField field, const QString &text, const QLocale &locale)
{
    if (field.kind == FieldKind::Name)
        return nameHint(text);
    if (storedWidthOf(field.kind))
        return numberHint(field.kind, text, locale);
    return {};
}

} // namespace quenfar
