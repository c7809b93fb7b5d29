// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"

#include "charfile/ansicodepage.h"
#include "charfile/gamelayout.h"
#include "charfile/numberrules.h"
#include "charfile/terminationguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <map>
#include <tuple>

namespace quenfar {

namespace {

// The context the messages below are translated in.
struct CharacterFileText {
    Q_DECLARE_TR_FUNCTIONS(CharacterFile)
};

// A stored number of the width at data, as a whole number.
qint64 readStored(const char *data, StoredWidth width)
{
    switch (width) {
    case StoredWidth::Int16:
        return qFromLittleEndian<qint16>(data);
    case StoredWidth::Int32:
        return qFromLittleEndian<qint32>(data);
    case StoredWidth::UInt8:
        return static_cast<unsigned char>(*data);
    }
    return 0;
}

// A whole number within the width's range, in the width's bytes.
QByteArray storedBytes(qint64 value, StoredWidth width)
{
    QByteArray bytes(byteCountOf(width), '\0');
    switch (width) {
    case StoredWidth::Int16:
        qToLittleEndian<qint16>(qint16(value), bytes.data());
        break;
    case StoredWidth::Int32:
        qToLittleEndian<qint32>(qint32(value), bytes.data());
        break;
    case StoredWidth::UInt8:
        bytes[0] = char(value);
        break;
    }
    return bytes;
}

qint64 recordStart(const GameInfo &game, const CharacterLocation &location)
{
    return game.isRoster() ? qint64(location.recordNumber - 1) * game.recordSize : 0;
}

bool recordNumberFits(const GameInfo &game, const CharacterLocation &location)
{
    return !game.isRoster() ||
           (location.recordNumber >= 1 && location.recordNumber <= MaxRosterRecords);
}

QString noSuchRecord(const CharacterLocation &location)
{
    return CharacterFileText::tr("The roster has no record %1.").arg(location.recordNumber);
}

// The value of one field read from the character's bytes, or false where they end too soon.
bool decodeField(const FieldPlace &place, QByteArrayView bytes, int highestItemCode, LoadStep &step)
{
    step.field = place.field;
    if (place.encoding == Encoding::Name) {
        const std::optional<QString> name = nameAt(bytes.sliced(place.offset));
        step.text = name.value_or(QString());
        return name.has_value();
    }
    if (bytes.size() - place.offset < byteCountOf(place))
        return false;
    const char *data = bytes.data() + place.offset;
    switch (place.encoding) {
    case Encoding::Number:
        step.text = numberToText(readStored(data, *storedWidthOf(place.field.kind)));
        break;
    case Encoding::ItemCode: {
        const int code = static_cast<unsigned char>(*data);
        step.itemCode = code > highestItemCode ? 0 : code;
        break;
    }
    case Encoding::Name:
    case Encoding::Zero:
        break;
    }
    return true;
}

// Why a load stopped at a field whose bytes the file does not hold whole: where the file ends, the
// field it ends inside or before, and the bytes that field takes in the file.
QString endsTooSoon(const GameInfo &game, const CharacterLocation &location,
                    const FieldPlace &place, qint64 length)
{
    const qint64 first = recordStart(game, location) + place.offset;
    const qint64 last = first + byteCountOf(place) - 1;
    const QString bytes =
        first == last
            ? CharacterFileText::tr("byte %1").arg(numberToText(first))
            : CharacterFileText::tr("bytes %1 to %2").arg(numberToText(first), numberToText(last));
    const QString size = length == 1 ? CharacterFileText::tr("1 byte")
                                     : CharacterFileText::tr("%1 bytes").arg(numberToText(length));
    const QString field = fieldLabel(place.field);
    const bool inside = length > first;
    if (!game.isRoster())
        return inside ? CharacterFileText::tr("The file ends after %1, inside the %2, %3.")
                            .arg(size, field, bytes)
                      : CharacterFileText::tr("The file ends after %1, before the %2, %3.")
                            .arg(size, field, bytes);
    const QString record = numberToText(location.recordNumber);
    return inside
               ? CharacterFileText::tr("The roster ends after %1, inside the %2 of record %3, %4.")
                     .arg(size, field, record, bytes)
               : CharacterFileText::tr("The roster ends after %1, before the %2 of record %3, %4.")
                     .arg(size, field, record, bytes);
}

// A field's bytes as a save stores them (for the name, the rest of its area keeps its bytes), or
// why the sheet's value cannot be stored.
Checked<QByteArray> encodeField(const FieldPlace &place, const CharacterSheet &sheet,
                                const GameInfo &game, const QLocale &locale)
{
    switch (place.encoding) {
    case Encoding::Name:
        return checkedName(sheet.Name);
    case Encoding::Number: {
        const Checked<qint64> number = checkedNumber(place.field, *sheet.text(place.field), locale);
        if (number.refusal)
            return {{}, number.refusal};
        return {storedBytes(number.stored, *storedWidthOf(place.field.kind)), std::nullopt};
    }
    case Encoding::ItemCode: {
        const int code = sheet.Item[place.field.slot - 1];
        const NumberRange codes{0, game.highestItemCode};
        if (code < codes.lowest || code > codes.highest)
            return {{}, SaveRefusal{place.field, SaveRule::ItemChosen, codes, {}}};
        return {QByteArray(1, char(code)), std::nullopt};
    }
    case Encoding::Zero:
        break;
    }
    return {QByteArray(byteCountOf(place), '\0'), std::nullopt};
}

struct Patch {
    int offset;
    QByteArray bytes;
};

// The bytes each field of the sheet stores, or the first field that cannot be stored and why.
std::optional<SaveRefusal> encodeSheet(const GameLayout &layout, const CharacterSheet &sheet,
                                       const QLocale &locale, QList<Patch> &patches)
{
    for (const FieldPlace &place : layout.fields) {
        Checked<QByteArray> encoded = encodeField(place, sheet, layout.game, locale);
        if (encoded.refusal)
            return encoded.refusal;
        patches.append({place.offset, std::move(encoded.stored)});
    }
    return std::nullopt;
}

// The opened file as it stands, or false where the system cannot say.
bool stampOf(FileAccess &file, FileStamp &stamp)
{
    if (!file.identify(stamp.identity))
        return false;
    stamp.length = file.size();
    return stamp.length >= 0;
}

// The bytes a character is compared by start at its record and take the whole record, or for a file
// of one character the whole file (up to a bound); fewer where the file ends sooner.
qint64 comparedLength(const GameInfo &game, qint64 start, qint64 fileLength)
{
    const qint64 wanted = game.isRoster() ? game.recordSize : MaxComparedFileBytes;
    return qBound<qint64>(0, fileLength - start, wanted);
}

// What this program's own saves last wrote, per file and place: bytes on disk equal to them are not
// another program's change, so two windows on one character keep "the later save wins".
class OwnWrites {
public:
    using Key = std::tuple<quint64, quint64, QString, qint64>;

    static Key keyOf(const FileIdentity &identity, const QString &path, qint64 start)
    {
        return {identity.device, identity.file, path, start};
    }

    void remember(const Key &key, const QByteArray &bytes)
    {
        const QMutexLocker lock(&m_mutex);
        m_written[key] = bytes;
    }

    bool wrote(const Key &key, const QByteArray &bytes)
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_written.find(key);
        return found != m_written.end() && found->second == bytes;
    }

private:
    QMutex m_mutex;
    std::map<Key, QByteArray> m_written;
};

OwnWrites &ownWrites()
{
    static OwnWrites writes;
    return writes;
}

DiskChange diskChange(const GameLayout &layout, const QByteArray &expected, const QByteArray &found)
{
    DiskChange change;
    change.was = sheetFromBytes(layout.game.kind, expected);
    change.now = sheetFromBytes(layout.game.kind, found);
    change.fields = differingFields(layout.game.kind, change.was, change.now);
    change.cutShort = found.size() < layout.span;
    return change;
}

QString replacedWhileSaving()
{
    return CharacterFileText::tr("The file was replaced while the character was being saved; your "
                                 "edits are still in this window.");
}

QString tooShort(const GameInfo &game, const CharacterLocation &location, qint64 length)
{
    if (!game.isRoster())
        return CharacterFileText::tr("The file is only %1 bytes long, too short to hold a whole "
                                     "character; nothing was written.")
            .arg(length);
    return CharacterFileText::tr("The roster is only %1 bytes long, too short to hold all of "
                                 "record %2; nothing was written.")
        .arg(length)
        .arg(location.recordNumber);
}

QString notConfirmed()
{
    return CharacterFileText::tr("The character was written, but the system could not confirm "
                                 "that it reached the disk: %1");
}

// Whether the path still names the opened file, and that file is as long as the save found it.
// Before the write this is the last check; after it, it finds a file renamed over the path or
// cut or lengthened by another program while the save wrote.
enum class StillThere { Yes, No, Unknown };

StillThere stillThere(FileAccess &file, const QString &path, const FileStamp &found)
{
    FileIdentity named;
    if (!file.identifyPath(path, named))
        return StillThere::Unknown;
    const qint64 length = file.size();
    if (length < 0)
        return StillThere::Unknown;
    return named == found.identity && length == found.length ? StillThere::Yes : StillThere::No;
}

// What a save writes: the character's compared bytes as the file held them and with the sheet's
// fields put in, of which the first spanLength go out, at start.
struct PlannedWrite {
    qint64 start;
    QByteArray original;
    QByteArray patched;
    qsizetype spanLength;
    OwnWrites::Key place;
};

// The one write of a save, in place, then the wait for the device and the checks that it went
// where the player thinks. Once the write has gone through, its bytes are this program's own, even
// where the device cannot confirm them.
SaveResult writeSpan(FileAccess &file, const QString &path, const FileStamp &found,
                     const PlannedWrite &planned)
{
    const qint64 start = planned.start;
    const QByteArrayView span = QByteArrayView(planned.patched).first(planned.spanLength);
    switch (stillThere(file, path, found)) {
    case StillThere::Yes:
        break;
    case StillThere::No:
        return SaveResult::failed(replacedWhileSaving());
    case StillThere::Unknown:
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    }
    // A termination signal waits until the bytes are on the device.
    const SaveInProgress saving;
    if (!file.writeAt(start, span.data(), span.size())) {
        SaveResult failed = SaveResult::fileFailed(
            CharacterFileText::tr("The character could not be written: %1"), file);
        // A write that stopped part way left new bytes among the old ones: put the old ones back.
        file.writeAt(start, planned.original.constData(), span.size());
        return failed;
    }
    ownWrites().remember(planned.place, planned.patched);
    if (!file.sync())
        return SaveResult::fileFailed(notConfirmed(), file);
    switch (stillThere(file, path, found)) {
    case StillThere::Yes:
        return SaveResult::saved(found, planned.patched);
    case StillThere::Unknown:
        return SaveResult::fileFailed(notConfirmed(), file);
    case StillThere::No:
        break;
    }
    // Cut while the save wrote, and lengthened again by the write: the record the write brought
    // back goes again. A file of one character is left as the write made it.
    if (start > 0 && file.size() == start + span.size()) {
        file.truncate(start);
        file.sync();
    }
    return SaveResult::failed(replacedWhileSaving());
}

} // namespace

std::optional<QString> nameAt(QByteArrayView bytes)
{
    const QByteArrayView area = bytes.first(std::min<qsizetype>(bytes.size(), NameAreaSize));
    const qsizetype end = area.indexOf('\0');
    if (end < 0 && area.size() < NameAreaSize)
        return std::nullopt;
    return decodeAnsi(end < 0 ? area : area.first(end));
}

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

QString refusalMessage(const SaveRefusal &refusal)
{
    switch (refusal.rule) {
    case SaveRule::NameLength:
        return CharacterFileText::tr("Name can hold at most %1 characters.")
            .arg(refusal.limit.highest);
    case SaveRule::NameCharacter:
        return CharacterFileText::tr("Name cannot hold the character \u201C%1\u201D.")
            .arg(refusal.character);
    case SaveRule::NumberInRange:
        return CharacterFileText::tr("%1 must be a whole number from %2 to %3.")
            .arg(fieldLabel(refusal.field), numberToText(refusal.limit.lowest),
                 numberToText(refusal.limit.highest));
    case SaveRule::ItemChosen:
        return CharacterFileText::tr("%1 has no item chosen. Choose one, or \u201CNone\u201D for "
                                     "an empty slot.")
            .arg(fieldLabel(refusal.field));
    }
    return {};
}

std::optional<SaveRefusal> saveRefusal(GameKind kind, const CharacterSheet &sheet,
                                       const QLocale &locale)
{
    CharacterSheet tidied = sheet;
    ValidateNumbers(tidied, locale);
    QList<Patch> unused;
    return encodeSheet(layoutOf(kind), tidied, locale, unused);
}

SaveResult SaveResult::saved(const FileStamp &found, const QByteArray &written)
{
    SaveResult result;
    result.ok = true;
    result.stamp = found;
    result.bytes = written;
    return result;
}

SaveResult SaveResult::failed(const QString &why)
{
    SaveResult result;
    result.error = why;
    return result;
}

SaveResult SaveResult::fileFailed(const QString &what, const FileAccess &file)
{
    return failed(what.arg(file.errorString()));
}

SaveResult SaveResult::refused(const SaveRefusal &refusal)
{
    SaveResult result = failed(refusalMessage(refusal));
    result.field = refusal.field;
    return result;
}

SaveResult SaveResult::changedBy(DiskChange change, const FileStamp &found, const QByteArray &bytes)
{
    SaveResult result = failed(CharacterFileText::tr("Another program changed this character "
                                                     "after it was opened or last saved; nothing "
                                                     "was written."));
    result.changedOnDisk = true;
    result.change = std::move(change);
    result.stamp = found;
    result.bytes = bytes;
    return result;
}

std::optional<CharacterOnDisk> LoadResult::onDisk() const
{
    if (!stamp)
        return std::nullopt;
    return CharacterOnDisk{*stamp, bytes};
}

CharacterSheet sheetFromBytes(GameKind kind, QByteArrayView bytes)
{
    const GameLayout &layout = layoutOf(kind);
    CharacterSheet sheet;
    for (const FieldPlace &place : layout.fields) {
        LoadStep step;
        if (place.encoding != Encoding::Zero &&
            decodeField(place, bytes, layout.game.highestItemCode, step))
            applyLoadStep(sheet, step);
    }
    return sheet;
}

QList<SheetField> differingFields(GameKind kind, const CharacterSheet &was,
                                  const CharacterSheet &now)
{
    QList<SheetField> fields;
    for (const FieldPlace &place : layoutOf(kind).fields) {
        const SheetField field = place.field;
        if (place.encoding == Encoding::Zero)
            continue;
        const bool differs = field.kind == FieldKind::Item
                                 ? was.Item[field.slot - 1] != now.Item[field.slot - 1]
                                 : *was.text(field) != *now.text(field);
        if (differs)
            fields.append(field);
    }
    // The name and the numbers first, then each item with its uses.
    const auto order = [](SheetField field) {
        return field.kind < FieldKind::Item
                   ? std::pair(int(field.kind), 0)
                   : std::pair(int(FieldKind::Item),
                               2 * field.slot + (field.kind == FieldKind::ItemExtra));
    };
    std::stable_sort(fields.begin(), fields.end(),
                     [&order](SheetField a, SheetField b) { return order(a) < order(b); });
    return fields;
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
    if (!recordNumberFits(layout.game, location)) {
        result.error = noSuchRecord(location);
        return result;
    }
    if (!file.open(location.path, FileAccess::Mode::ReadOnly)) {
        result.error =
            CharacterFileText::tr("The file could not be opened: %1").arg(file.errorString());
        return result;
    }
    const CloseOnExit closer(file);
    const qint64 start = recordStart(layout.game, location);
    FileStamp stamp;
    if (!stampOf(file, stamp)) {
        result.error =
            CharacterFileText::tr("The file could not be read: %1").arg(file.errorString());
        return result;
    }
    result.stamp = stamp;
    const qint64 length = stamp.length;
    QByteArray bytes(comparedLength(layout.game, start, length), '\0');
    if (!bytes.isEmpty() && !file.readAt(start, bytes.data(), bytes.size())) {
        result.error =
            CharacterFileText::tr("The file could not be read: %1").arg(file.errorString());
        return result;
    }
    result.bytes = bytes;

    for (const FieldPlace &place : layout.fields) {
        if (place.encoding == Encoding::Zero)
            continue;
        LoadStep step;
        if (!decodeField(place, bytes, layout.game.highestItemCode, step)) {
            result.error = endsTooSoon(layout.game, location, place, length);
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
                         const std::optional<CharacterOnDisk> &expected)
{
    const GameLayout &layout = layoutOf(location.kind);
    if (!recordNumberFits(layout.game, location))
        return SaveResult::failed(noSuchRecord(location));

    QList<Patch> patches;
    if (const std::optional<SaveRefusal> refusal = encodeSheet(layout, sheet, locale, patches))
        return SaveResult::refused(*refusal);

    if (!file.open(location.path, FileAccess::Mode::ReadWrite))
        return SaveResult::fileFailed(
            CharacterFileText::tr("The file could not be opened for writing: %1"), file);
    CloseOnExit closer(file);

    // The file that was opened is the one written, so it is the one compared, whatever the path
    // names by now. Bytes between the fields are read back with the rest of what is compared and
    // written unchanged, so the span goes out in one write.
    FileStamp found;
    if (!stampOf(file, found))
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    const qint64 start = recordStart(layout.game, location);
    QByteArray onDisk(comparedLength(layout.game, start, found.length), '\0');
    if (!onDisk.isEmpty() && !file.readAt(start, onDisk.data(), onDisk.size()))
        return SaveResult::fileFailed(CharacterFileText::tr("The file could not be read: %1"),
                                      file);
    const OwnWrites::Key place = OwnWrites::keyOf(found.identity, location.path, start);
    if (expected && onDisk != expected->bytes && !ownWrites().wrote(place, onDisk))
        return SaveResult::changedBy(diskChange(layout, expected->bytes, onDisk), found, onDisk);
    if (found.length < start + layout.span)
        return SaveResult::failed(tooShort(layout.game, location, found.length));

    PlannedWrite planned{start, onDisk, onDisk, layout.span, place};
    for (const Patch &patch : std::as_const(patches))
        planned.patched.replace(patch.offset, patch.bytes.size(), patch.bytes);
    SaveResult written = writeSpan(file, location.path, found, planned);
    if (written.ok && !closer.closeNow())
        return SaveResult::fileFailed(notConfirmed(), file);
    return written;
}

} // namespace quenfar
