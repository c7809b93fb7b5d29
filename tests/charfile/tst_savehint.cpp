// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/characterfile.h"
#include "charfile/numberrules.h"
#include "charfile/savehint.h"
#include "tests/support/testgames.h"
#include "tests/support/testlayout.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using fixture::English;
using fixture::German;
using quenfar::CharacterLocation;
using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::GameKind;
using quenfar::HintLevel;
using quenfar::SaveHint;
using quenfar::SheetField;

// Checks that the hint given for a field's text agrees with what a real save of that text does.
// Tables give, for each game and locale, the text, the expected hint and, for numbers, the value
// the file should hold afterwards. For a number, the hint is compared with the table, the text
// goes through load, tidy and save on a fresh file, and the bytes read back must match both the
// table and the promise parsed out of the hint's words. Names follow the same path but are
// compared as text. The tests share one temporary directory, made before the first of them runs.
Q_DECLARE_METATYPE(HintLevel)

namespace {

// Stands for a refused save in the tables; no row stores this value.
constexpr qint64 Refused = std::numeric_limits<qint64>::min();

// One table line before it is repeated for each game. The locale is held by reference, so it must
// outlive the table; the test data takes its own copy. Both strings are read as UTF-8, which rows
// such as "zwölf" and the full-width digits need.
struct NumberRow {
    const char *name;
    const QLocale &locale;
    const char *text;
    HintLevel level;
    const char *hint;
    qint64 stored;
};

constexpr HintLevel None = HintLevel::None;
constexpr HintLevel Note = HintLevel::Note;
constexpr HintLevel Changes = HintLevel::Changes;
constexpr HintLevel Refuses = HintLevel::Refuses;

// Shared by the 16-bit and 32-bit tables. Uses have their own wording, because there an unreadable
// text is refused instead of becoming 0.
const char *const NotANumber = "Not a number: the save stores 0.";

// The order and types here must match the values streamed in addNumberRows, and the names must
// match the QFETCH calls in checkNumberHints; a mismatch shows up only when the test runs.
void addNumberColumns()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<HintLevel>("level");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<qint64>("stored");
}

// Each row once for each of the games, named after the game.
template <std::size_t N>
void addNumberRows(const NumberRow (&rows)[N], const QList<GameKind> &games = fixture::gameKinds())
{
    // Columns must exist before the first row is added. As they are added here, a _data function
    // calls addNumberRows once and adds no columns itself.
    addNumberColumns();
    // The game's name in front keeps the tags distinct: "en plain" appears once per game, each
    // time under another tag.
    for (GameKind game : games) {
        for (const NumberRow &row : rows)
            QTest::addRow("%s %s", qPrintable(fixture::gameName(game)), row.name)
                << game << row.locale << QString::fromUtf8(row.text) << row.level
                << QString::fromUtf8(row.hint) << row.stored;
    }
}

// What the hint's own words promise the save will store: the number it names, Refused, or for a
// text without a warning or a note, the number as typed. Empty when the words promise nothing a
// save could do.
std::optional<qint64> promiseOf(const SaveHint &hint, const QString &text, const QLocale &locale)
{
    // The part before the colon is the reason and may hold a number itself: "Above 32767: the save
    // stores 32767." must yield the second number, which is the one captured.
    static const QRegularExpression stores(QStringLiteral("^[^:]+: the save stores (-?\\d+)\\.$"));
    static const QRegularExpression storedAs(QStringLiteral("^Stored as (-?\\d+)$"));
    switch (hint.level) {
    case HintLevel::None: {
        if (!hint.text.isEmpty())
            return std::nullopt;
        // Without a hint the text itself is the promise: "12.0" reads as 12, equals its rounding
        // and promises 12. An unreadable text or a fraction such as 12.5 promises nothing, so the
        // caller's comparison fails.
        const std::optional<double> typed = quenfar::readNumber(text, locale);
        if (!typed || *typed != std::round(*typed))
            return std::nullopt;
        // The conversion needs a value within qint64. The caller has already matched the level to
        // the row, and rows without a hint stay between -2147483648 and 2147483647.
        return qint64(*typed);
    }
    // A note has to carry its number: "Stored as -32768" gives -32768, while any other wording
    // gives an empty result, which equals no saved value.
    case HintLevel::Note:
        if (const QRegularExpressionMatch match = storedAs.match(hint.text); match.hasMatch())
            return match.captured(1).toLongLong();
        return std::nullopt;
    case HintLevel::Changes:
        if (const QRegularExpressionMatch match = stores.match(hint.text); match.hasMatch())
            return match.captured(1).toLongLong();
        return std::nullopt;
    // Only the ending is matched, since the reasons differ: a number below its limit and uses
    // outside 0 to 255 are worded differently but both mean that nothing is stored.
    case HintLevel::Refuses:
        if (hint.text.endsWith(QStringLiteral(": the save refuses it.")))
            return Refused;
        return std::nullopt;
    }
    // Reached only for a level outside the four enumerators; it keeps every path returning a
    // value.
    return std::nullopt;
}

} // namespace

class TestSaveHint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void int16HintsSayWhatTheSaveDoes_data();
    void int16HintsSayWhatTheSaveDoes();
    void int32HintsSayWhatTheSaveDoes_data();
    void int32HintsSayWhatTheSaveDoes();
    void usesHintsSayWhatTheSaveDoes_data();
    void usesHintsSayWhatTheSaveDoes();
    void nameHintsSayWhatTheSaveDoes_data();
    void nameHintsSayWhatTheSaveDoes();

private:
    // Checks the hint of every field of these kinds in the row's game, against a real save of the
    // same text.
    void checkNumberHints(const QList<FieldKind> &kinds);
    // Saves a character whose field holds the text, tidied first as the save command does; the
    // bytes before and after.
    void saveWith(GameKind kind, SheetField field, const QString &text, const QLocale &locale,
                  QByteArray &before, QByteArray &after, quenfar::SaveResult &result);

    // Held by pointer so that it can be made in initTestCase, where a failure can be reported.
    // Destroying it removes the directory and the files in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs once, before the first test function, so all rows share the directory. They do not disturb
// each other, because saveWith rewrites a game's file before each use.
void TestSaveHint::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps the test functions from running, so none of them works with a directory
    // that does not exist.
    QVERIFY(m_dir->isValid());
}

// The results come back through references because QVERIFY returns from the function it stands in,
// which must therefore be void. It ends only this function: a caller has to ask
// QTest::currentTestFailed() before using the results.
void TestSaveHint::saveWith(GameKind kind, SheetField field, const QString &text,
                            const QLocale &locale, QByteArray &before, QByteArray &after,
                            quenfar::SaveResult &result)
{
    const fixture::TestGame &game = fixture::testGame(kind);
    // Roster records count from 1, so a roster game uses its first and only record; the other
    // games pass 0. Each game has one file, named after it.
    const CharacterLocation location{kind, m_dir->filePath(fixture::gameName(kind)),
                                     game.isRoster() ? 1 : 0};
    // A record of its own, or the character with 40 bytes of the file's own after it.
    before = fixture::distinctBytes(game.isRoster() ? game.recordSize : game.layout.end + 40);
    QVERIFY(fixture::writeWhole(location.path, before));
    // Loading first fills the sheet with the file's own values, so that just the field under test
    // is replaced by the row's text.
    const quenfar::LoadResult loaded = quenfar::loadCharacter(location);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    CharacterSheet sheet = quenfar::sheetFromLoad(loaded);
    *sheet.text(field) = text;
    // Tidying changes the sheet in place, so it must come before the save. Both need the row's
    // locale: "1.000" is 1 in English but 1000 in German.
    quenfar::ValidateNumbers(sheet, locale);
    result = quenfar::saveCharacter(location, sheet, locale);
    // Read back after a refusal too, so that the caller can check that the file was left as it
    // was.
    after = fixture::readWhole(location.path);
}

// One table row covers several fields: each kind is checked in turn, from hint to save to stored
// bytes. It reads the current row itself, so it works only inside a test function whose data came
// from addNumberRows.
void TestSaveHint::checkNumberHints(const QList<FieldKind> &kinds)
{
    QFETCH(GameKind, game);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(HintLevel, level);
    QFETCH(QString, hint);
    QFETCH(qint64, stored);

    const int slotCount = fixture::layoutFor(game).itemSlots;
    for (FieldKind kind : kinds) {
        const bool uses = kind == FieldKind::ItemExtra;
        // Item slots count from 1, and the first and last are tried, where a wrong offset or slot
        // limit would show. Other fields have no slot and use 0.
        for (int slot : uses ? QList<int>{1, slotCount} : QList<int>{0}) {
            const SheetField field{kind, slot};
            const QString where =
                fixture::gameName(game) + QLatin1Char(' ') + quenfar::fieldName(field);

            // The hint gets the text as typed, before any tidying. The check on its words names
            // the game and field, since the row's tag names only the game.
            const SaveHint said = quenfar::saveHint(field, text, locale);
            QVERIFY2(said.text == hint, qPrintable(where + QStringLiteral(": ") + said.text));
            QCOMPARE(said.level, level);

            QByteArray before;
            QByteArray after;
            quenfar::SaveResult result;
            saveWith(game, field, text, locale, before, after, result);
            // A failed check inside saveWith does not stop this function; without this test the
            // loop would go on with empty byte arrays.
            if (QTest::currentTestFailed())
                return;
            // Stays at Refused unless the save succeeds, so one comparison with the row's value
            // covers both outcomes.
            qint64 saved = Refused;
            if (result.ok) {
                // The number is taken from the file's bytes at the field's offset and width, not
                // from the sheet, so it shows what was really written.
                const fixture::Place place = fixture::placeOf(fixture::layoutFor(game), field);
                saved = fixture::storedNumber(after, place.offset, place.width);
            } else {
                // The refusal must name the field under test; one caused by another field would
                // otherwise pass as the expected result.
                QVERIFY2(result.field == field, qPrintable(where + result.error));
                QCOMPARE(after, before);
            }
            // After a refusal the message shows -9223372036854775808, the value of Refused.
            const QString outcome = where + QStringLiteral(": the save gave %1").arg(saved);
            QVERIFY2(saved == stored, qPrintable(outcome));
            // Whatever the table says, the hint may promise only what the save did.
            QVERIFY2(promiseOf(said, text, locale) == saved, qPrintable(outcome));
        }
    }
}

// The four point fields: a text the save tidies is named with the number it stores, one below
// -32768 is refused, a rounding is a note, and a text stored as typed has no hint.
void TestSaveHint::int16HintsSayWhatTheSaveDoes_data()
{
    // The top is compared before rounding: 32767.4 would round to 32767 but still gets this
    // warning instead of a note.
    const char *const above = "Above 32767: the save stores 32767.";
    // The bottom is compared after rounding half to even: -32768.5 becomes -32768 and is only a
    // note, while -32768.6 becomes -32769 and is refused.
    const char *const below = "Below -32768: the save refuses it.";
    const NumberRow rows[] = {
        {"en plain", English, "42", None, "", 42},
        {"en negative", English, "-5", None, "", -5},
        {"en plus sign", English, "+5", None, "", 5},
        {"en leading zeros", English, "007", None, "", 7},
        {"en blanks around", English, " 7 ", None, "", 7},
        {"en group separator", English, "1,000", None, "", 1000},
        {"en German thousands read as one", English, "1.000", None, "", 1},
        {"en zero fraction", English, "12.0", None, "", 12},
        {"en top", English, "32767", None, "", 32767},
        {"en bottom", English, "-32768", None, "", -32768},
        {"en half to even, down", English, "12.5", Note, "Stored as 12", 12},
        {"en half to even, up", English, "13.5", Note, "Stored as 14", 14},
        {"en small negative to zero", English, "-0.4", Note, "Stored as 0", 0},
        {"en bottom by rounding to even", English, "-32768.5", Note, "Stored as -32768", -32768},
        {"en just above the top", English, "32767.4", Changes, above, 32767},
        {"en one above the top", English, "32768", Changes, above, 32767},
        {"en far above the top", English, "99999999999999999999", Changes, above, 32767},
        {"en grouped above the top", English, "40,000", Changes, above, 32767},
        {"en below the bottom by rounding", English, "-32768.6", Refuses, below, Refused},
        {"en one below the bottom", English, "-32769", Refuses, below, Refused},
        {"en far below the bottom", English, "-99999999999999999999", Refuses, below, Refused},
        {"en empty", English, "", Changes, NotANumber, 0},
        {"en blanks only", English, "   ", Changes, NotANumber, 0},
        {"en minus alone", English, "-", Changes, NotANumber, 0},
        {"en words", English, "12 thousand", Changes, NotANumber, 0},
        {"en blank between digit groups", English, "1 000", Changes, NotANumber, 0},
        {"en full-width digits", English, "\uFF11\uFF12", Changes, NotANumber, 0},
        {"en German grouped fraction", English, "1.000,5", Changes, NotANumber, 0},
        {"en infinity", English, "inf", Changes, NotANumber, 0},
        {"en not a number", English, "nan", Changes, NotANumber, 0},
        {"en beyond a double", English, "1e400", Changes, NotANumber, 0},
        {"de group separator", German, "1.000", None, "", 1000},
        {"de English thousands read as one", German, "1,000", None, "", 1},
        {"de decimal comma to even", German, "12,5", Note, "Stored as 12", 12},
        {"de thousands above the top", German, "32.768", Changes, above, 32767},
        {"de below the bottom by rounding", German, "-32768,6", Refuses, below, Refused},
        {"de decimal point", German, "1.5", Changes, NotANumber, 0},
        {"de words", German, "zwölf", Changes, NotANumber, 0},
    };
    addNumberRows(rows);
}

void TestSaveHint::int16HintsSayWhatTheSaveDoes()
{
    checkNumberHints({FieldKind::HitPointsMax, FieldKind::HitPointsCurrent,
                      FieldKind::SpellPointsMax, FieldKind::SpellPointsCurrent});
}

// Experience and gold, with the 32-bit limits.
void TestSaveHint::int32HintsSayWhatTheSaveDoes_data()
{
    // The limits behave as in the 16-bit table: 2147483647.5 already counts as above the top,
    // while -2147483648.5 rounds to the even -2147483648 and is stored with a note.
    const char *const above = "Above 2147483647: the save stores 2147483647.";
    const char *const below = "Below -2147483648: the save refuses it.";
    const NumberRow rows[] = {
        {"en plain", English, "678", None, "", 678},
        {"en grouped top", English, "2,147,483,647", None, "", 2147483647},
        {"en top", English, "2147483647", None, "", 2147483647},
        {"en bottom", English, "-2147483648", None, "", -2147483648LL},
        {"en grouped with a half", English, "1,000.5", Note, "Stored as 1000", 1000},
        {"en bottom by rounding to even", English, "-2147483648.5", Note, "Stored as -2147483648",
         -2147483648LL},
        {"en half above the top", English, "2147483647.5", Changes, above, 2147483647},
        {"en one above the top", English, "2147483648", Changes, above, 2147483647},
        {"en far above the top", English, "99999999999999999999", Changes, above, 2147483647},
        {"en one below the bottom", English, "-2147483649", Refuses, below, Refused},
        {"en far below the bottom", English, "-3000000000", Refuses, below, Refused},
        {"en empty", English, "", Changes, NotANumber, 0},
        {"en words", English, "12 thousand", Changes, NotANumber, 0},
        {"en letters", English, "lots", Changes, NotANumber, 0},
        {"en blank between digit groups", English, "1 000", Changes, NotANumber, 0},
        {"en negative infinity", English, "-inf", Changes, NotANumber, 0},
        {"en beyond a double", English, "1e400", Changes, NotANumber, 0},
        {"de grouped top", German, "2.147.483.647", None, "", 2147483647},
        {"de grouped with a half", German, "1.000,5", Note, "Stored as 1000", 1000},
        {"de grouped above the top", German, "2.147.483.648", Changes, above, 2147483647},
        {"de one below the bottom", German, "-2147483649", Refuses, below, Refused},
        {"de English fraction", German, "12.5", Changes, NotANumber, 0},
    };
    addNumberRows(rows);
}

void TestSaveHint::int32HintsSayWhatTheSaveDoes()
{
    checkNumberHints({FieldKind::Experience, FieldKind::Gold});
}

// Uses are not tidied: anything the save cannot store in a byte is refused, a rounding is a note.
void TestSaveHint::usesHintsSayWhatTheSaveDoes_data()
{
    // One sentence serves for too large, negative, empty and unreadable texts alike. Both limits
    // apply after rounding: 255.4 is stored as 255 with a note, 255.5 rounds to the even 256 and
    // is refused, and -0.5 becomes 0.
    const char *const refused = "Uses must be a whole number from 0 to 255: the save refuses it.";
    const NumberRow rows[] = {
        {"en top", English, "255", None, "", 255},
        {"en bottom", English, "0", None, "", 0},
        {"en plus sign and blanks", English, " +7 ", None, "", 7},
        {"en German thousands read as one", English, "1.000", None, "", 1},
        {"en half to even, down", English, "2.5", Note, "Stored as 2", 2},
        {"en half to even, up", English, "3.5", Note, "Stored as 4", 4},
        {"en negative half to zero", English, "-0.5", Note, "Stored as 0", 0},
        {"en top by rounding down", English, "255.4", Note, "Stored as 255", 255},
        {"en above the top by rounding", English, "255.5", Refuses, refused, Refused},
        {"en one above the top", English, "256", Refuses, refused, Refused},
        {"en grouped thousand", English, "1,000", Refuses, refused, Refused},
        {"en negative", English, "-1", Refuses, refused, Refused},
        {"en empty", English, "", Refuses, refused, Refused},
        {"en letters", English, "many", Refuses, refused, Refused},
        {"en beyond a double", English, "1e400", Refuses, refused, Refused},
        {"de English thousands read as one", German, "1,000", None, "", 1},
        {"de decimal comma to even", German, "2,5", Note, "Stored as 2", 2},
        {"de grouped thousand", German, "1.000", Refuses, refused, Refused},
        {"de decimal point", German, "2.5", Refuses, refused, Refused},
    };
    // Only the games that keep uses.
    QList<GameKind> withUses;
    for (const fixture::TestGame &game : fixture::testGames()) {
        if (game.hasUses())
            withUses.append(game.kind);
    }
    addNumberRows(rows, withUses);
}

void TestSaveHint::usesHintsSayWhatTheSaveDoes()
{
    checkNumberHints({FieldKind::ItemExtra});
}

// A name is stored as typed, or refused for a character Windows-1252 has no byte for (named whole,
// also where it takes two places in the text) or for being longer than the name area allows.
void TestSaveHint::nameHintsSayWhatTheSaveDoes_data()
{
    // There is no stored column: a name that is saved must read back as the text itself, and a
    // refused one must leave the file unchanged.
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<HintLevel>("level");
    QTest::addColumn<QString>("hint");

    // The two longest names mark the limit: fourteen characters and the zero byte fill the 15-byte
    // area, and a fifteenth is refused. Where several characters do not fit the code page, the
    // hint names the first, so "Zoë ł 中" is refused for the ł.
    const struct {
        const char *name;
        const char *text;
        HintLevel level;
        const char *hint;
    } rows[] = {
        {"plain", "Aldric", None, ""},
        {"empty", "", None, ""},
        {"Latin-1 letters", "\u00C6lfwynn Zo\u00EB", None, ""},
        {"letters of 0x80 to 0x9F", "\u20AC \u0152 \u0178 \u2122", None, ""},
        {"unassigned byte's control character", "Ab\u0081", None, ""},
        {"fourteen characters", "ABCDEFGHIJKLMN", None, ""},
        {"Polish letter", "\u0141ucja", Refuses,
         "Name cannot hold the character \u201C\u0141\u201D: the save refuses it."},
        {"first of several", "Zo\u00EB \u0142 \u4E2D", Refuses,
         "Name cannot hold the character \u201C\u0142\u201D: the save refuses it."},
        {"beyond the first 65536 characters", "Ann\U0001F600", Refuses,
         "Name cannot hold the character \u201C\U0001F600\u201D: the save refuses it."},
        {"fifteen characters", "ABCDEFGHIJKLMNO", Refuses,
         "Name can hold at most 14 characters: the save refuses it."},
    };
    for (GameKind game : fixture::gameKinds()) {
        // Both locales expect the same hint and outcome, because number formats must have no
        // influence on a name.
        for (const auto &[tag, locale] : {std::pair{"en", English}, std::pair{"de", German}}) {
            for (const auto &row : rows)
                QTest::addRow("%s %s %s", qPrintable(fixture::gameName(game)), tag, row.name)
                    << game << locale << QString::fromUtf8(row.text) << row.level
                    << QString::fromUtf8(row.hint);
        }
    }
}

void TestSaveHint::nameHintsSayWhatTheSaveDoes()
{
    QFETCH(GameKind, game);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(HintLevel, level);
    QFETCH(QString, hint);

    const SheetField field{FieldKind::Name, 0};
    const SaveHint said = quenfar::saveHint(field, text, locale);
    QCOMPARE(said.text, hint);
    QCOMPARE(said.level, level);

    QByteArray before;
    QByteArray after;
    quenfar::SaveResult result;
    saveWith(game, field, text, locale, before, after, result);
    if (QTest::currentTestFailed())
        return;
    // The level decides which outcome is demanded: a refusal has to name the name field and leave
    // every byte as it was.
    if (level == HintLevel::Refuses) {
        QVERIFY(!result.ok);
        QVERIFY(result.field == field);
        QCOMPARE(after, before);
    } else {
        QVERIFY2(result.ok, qPrintable(result.error));
        // The name area is the first 15 bytes of the file, as a roster save goes to record 1.
        // Cutting at the first zero byte needs one in the area, which a stored name of at most 14
        // characters leaves room for; an empty name has it at index 0.
        const QByteArray area = after.first(15);
        QCOMPARE(fixture::windows1252(area.first(area.indexOf('\0'))), text);
    }
}

QTEST_GUILESS_MAIN(TestSaveHint)
#include "tst_savehint.moc"
