// SPDX-License-Identifier: GPL-3.0-or-later
#include "characterfile.h"

#include "ansicodepage.h"
#include "gamelayout.h"
#include "numberrules.h"
#include "terminationguard.h"

#include <QDir>
#include <QtEndian>

namespace quenfar {

namespace {

QString rangeMessage(SheetField field, StoredWidth width)
{
    const NumberRange range = rangeOf(width);
    return QStringLiteral("%1 must be a whole number from %2 to %3.")
        .arg(fieldLabel(field), numberToText(range.lowest), numberToText(range.highest));
}

StoredWidth storedWidth(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Int16:
        return StoredWidth::Int16;
    case Encoding::Int32:
        return StoredWidth::Int32;
    default:
        return StoredWidth::UInt8;
    }
}

qint64 recordStart(const GameLayout &layout, const CharacterLocation &location)
{
    return layout.recordSize == 0 ? 0 : qint64(location.recordNumber - 1) * layout.recordSize;
}

bool recordNumberFits(const GameLayout &layout, const CharacterLocation &location)
{
    return layout.recordSize == 0 ||
           (location.recordNumber >= 1 && location.recordNumber <= MaxRosterRecords);
}

QString noSuchRecord(const CharacterLocation &location)
{
    return QStringLiteral("The roster has no record %1.").arg(location.recordNumber);
}

// The value of one field read from the character's bytes, or false where they end too soon.
bool decodeField(const FieldPlace &place, QByteArrayView bytes, int highestItemCode, LoadStep &step)
{
    step.field = place.field;
    const qsizetype available = bytes.size() - place.offset;
    if (place.encoding == Encoding::Name) {
        const QByteArrayView area = bytes.sliced(place.offset, std::min<qsizetype>(available, 15));
        const qsizetype end = area.indexOf('\0');
        if (end < 0 && area.size() < 15)
            return false;
        step.text = decodeAnsi(end < 0 ? area : area.first(end));
        return true;
    }
    if (available < widthOf(place.encoding))
        return false;
    const char *data = bytes.data() + place.offset;
    switch (place.encoding) {
    case Encoding::Int16:
        step.text = numberToText(qFromLittleEndian<qint16>(data));
        break;
    case Encoding::Int32:
        step.text = numberToText(qFromLittleEndian<qint32>(data));
        break;
    case Encoding::ItemCode: {
        const int code = static_cast<unsigned char>(*data);
        step.itemCode = code > highestItemCode ? 0 : code;
        break;
    }
    case Encoding::Uses:
        step.text = numberToText(static_cast<unsigned char>(*data));
        break;
    case Encoding::Name:
    case Encoding::Zero:
        break;
    }
    return true;
}

struct Patch {
    int offset;
    QByteArray bytes;
};

// The bytes each field of the sheet stores, or the first field that cannot be stored and why.
SaveResult encodeSheet(const GameLayout &layout, const CharacterSheet &sheet, const QLocale &locale,
                       QList<Patch> &patches)
{
    auto refuse = [](SheetField field, const QString &why) {
        return SaveResult{false, field, why, false, {}};
    };
    for (const FieldPlace &place : layout.fields) {
        QByteArray bytes(widthOf(place.encoding), '\0');
        switch (place.encoding) {
        case Encoding::Name: {
            if (sheet.Name.size() > CharacterSheet::MaxNameLength)
                return refuse(place.field, QStringLiteral("Name can hold at most %1 characters.")
                                               .arg(CharacterSheet::MaxNameLength));
            const AnsiEncoding name = encodeAnsi(sheet.Name);
            if (name.unencodableAt >= 0)
                return refuse(place.field,
                              QStringLiteral("Name cannot hold the character \u201C%1\u201D.")
                                  .arg(sheet.Name.at(name.unencodableAt)));
            bytes = name.bytes + '\0';
            break;
        }
        case Encoding::Int16:
        case Encoding::Int32:
        case Encoding::Uses: {
            const StoredWidth width = storedWidth(place.encoding);
            const std::optional<qint64> value =
                textToStored(*sheet.text(place.field), width, locale);
            if (!value)
                return refuse(place.field, rangeMessage(place.field, width));
            if (place.encoding == Encoding::Int16)
                qToLittleEndian<qint16>(qint16(*value), bytes.data());
            else if (place.encoding == Encoding::Int32)
                qToLittleEndian<qint32>(qint32(*value), bytes.data());
            else
                bytes[0] = char(*value);
            break;
        }
        case Encoding::ItemCode: {
            const int code = sheet.Item[place.field.slot - 1];
            if (code < 0 || code > layout.highestItemCode)
                return refuse(
                    place.field,
                    QStringLiteral("%1 has no item chosen. Choose one, or \u201CNone\u201D "
                                   "for an empty slot.")
                        .arg(fieldLabel(place.field)));
            bytes[0] = char(code);
            break;
        }
        case Encoding::Zero:
            break;
        }
        patches.append({place.offset, bytes});
    }
    return {true, std::nullopt, {}, false, {}};
}

SaveResult fileFailure(const QString &what, const FileAccess &file)
{
    return {false, std::nullopt, what.arg(file.errorString()), false, {}};
}

// The opened file as it stands, or false where the system cannot say.
bool stampOf(FileAccess &file, FileStamp &stamp)
{
    if (!file.identify(stamp.identity))
        return false;
    stamp.length = file.size();
    return stamp.length >= 0;
}

QString changeOnDisk(const CharacterLocation &location, const FileStamp &expected,
                     const FileStamp &found)
{
    const QString path = QDir::toNativeSeparators(location.path);
    if (found.identity != expected.identity)
        return QStringLiteral("The file \u201C%1\u201D was replaced by another file after this "
                              "character was opened or last saved.")
            .arg(path);
    const QString holder = location.recordNumber > 0
                               ? QStringLiteral("record %1").arg(location.recordNumber)
                               : QStringLiteral("it");
    return QStringLiteral("The file \u201C%1\u201D is now %2 bytes long where it was %3 when this "
                          "character was opened or last saved, so %4 may now hold another "
                          "character.")
        .arg(path)
        .arg(found.length)
        .arg(expected.length)
        .arg(holder);
}

} // namespace

void applyLoadStep(CharacterSheet &sheet, const LoadStep &step)
{
    if (step.field.kind == FieldKind::Item) {
        sheet.Item[step.field.slot - 1] = step.itemCode;
        return;
    }
    QString *text = sheet.text(step.field);
    *text = step.field.kind == FieldKind::Name ? step.text.left(CharacterSheet::MaxNameLength)
                                               : step.text;
}

CharacterSheet sheetFromLoad(const LoadResult &result)
{
    CharacterSheet sheet;
    for (const LoadStep &step : result.steps)
        applyLoadStep(sheet, step);
    return sheet;
}

LoadResult loadCharacter(const CharacterLocation &location)
{
    FileAccess file;
    return loadCharacter(location, file);
}

LoadResult loadCharacter(const CharacterLocation &location, FileAccess &file)
{
    const GameLayout &layout = layoutOf(location.kind);
    LoadResult result;
    if (!recordNumberFits(layout, location)) {
        result.error = noSuchRecord(location);
        return result;
    }
    if (!file.open(location.path, FileAccess::Mode::ReadOnly)) {
        result.error = QStringLiteral("The file could not be opened: %1").arg(file.errorString());
        return result;
    }
    const CloseOnExit closer(file);
    const qint64 start = recordStart(layout, location);
    FileStamp stamp;
    if (!stampOf(file, stamp)) {
        result.error = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return result;
    }
    result.stamp = stamp;
    const qint64 length = stamp.length;
    QByteArray bytes(qBound<qint64>(0, length - start, qint64(layout.span)), '\0');
    if (!bytes.isEmpty() && !file.readAt(start, bytes.data(), bytes.size())) {
        result.error = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return result;
    }

    for (const FieldPlace &place : layout.fields) {
        if (place.encoding == Encoding::Zero)
            continue;
        LoadStep step;
        if (!decodeField(place, bytes, layout.highestItemCode, step)) {
            result.error = QStringLiteral("The file ends after %1 bytes, before the %2 at byte %3.")
                               .arg(length)
                               .arg(fieldLabel(place.field))
                               .arg(start + place.offset);
            return result;
        }
        result.steps.append(step);
    }
    result.ok = true;
    return result;
}

SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale)
{
    FileAccess file;
    return saveCharacter(location, sheet, locale, file);
}

SaveResult saveCharacter(const CharacterLocation &location, const CharacterSheet &sheet,
                         const QLocale &locale, FileAccess &file,
                         const std::optional<FileStamp> &expected)
{
    const GameLayout &layout = layoutOf(location.kind);
    if (!recordNumberFits(layout, location))
        return {false, std::nullopt, noSuchRecord(location), false, {}};

    QList<Patch> patches;
    if (SaveResult refused = encodeSheet(layout, sheet, locale, patches); !refused.ok)
        return refused;

    if (!file.open(location.path, FileAccess::Mode::ReadWrite))
        return fileFailure(QStringLiteral("The file could not be opened for writing: %1"), file);
    CloseOnExit closer(file);

    // The file that was opened is the one written, so it is the one compared, whatever the path
    // names by now.
    FileStamp found;
    if (!stampOf(file, found))
        return fileFailure(QStringLiteral("The file could not be read: %1"), file);
    if (expected && *expected != found)
        return {false, std::nullopt, changeOnDisk(location, *expected, found), true, found};

    const qint64 start = recordStart(layout, location);
    const qint64 length = found.length;
    if (length < start + layout.span) {
        const QString what = layout.recordSize == 0
                                 ? QStringLiteral("The file is only %1 bytes long, too short to "
                                                  "hold a whole character; nothing was written.")
                                       .arg(length)
                                 : QStringLiteral("The roster is only %1 bytes long, too short to "
                                                  "hold all of record %2; nothing was written.")
                                       .arg(length)
                                       .arg(location.recordNumber);
        return {false, std::nullopt, what, false, {}};
    }

    // Bytes between the fields are read back and written unchanged, so the span goes out in one
    // write.
    QByteArray span(layout.span, '\0');
    if (!file.readAt(start, span.data(), span.size()))
        return fileFailure(QStringLiteral("The file could not be read: %1"), file);
    const QByteArray original = span;
    for (const Patch &patch : std::as_const(patches))
        span.replace(patch.offset, patch.bytes.size(), patch.bytes);
    const QString notWritten = QStringLiteral("The character could not be written: %1");
    {
        // A termination signal waits until the bytes are on the device.
        const SaveInProgress saving;
        if (!file.writeAt(start, span.constData(), span.size())) {
            const SaveResult failed = fileFailure(notWritten, file);
            // A write that stopped part way left new bytes among the old ones: put the old ones
            // back.
            file.writeAt(start, original.constData(), original.size());
            return failed;
        }
        if (!file.sync())
            return fileFailure(notWritten, file);
    }
    if (!closer.closeNow())
        return fileFailure(notWritten, file);
    return {true, std::nullopt, {}, false, found};
}

} // namespace quenfar
