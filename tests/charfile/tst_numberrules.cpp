// SPDX-License-Identifier: GPL-3.0-or-later
#include "charfile/charactersheet.h"
#include "charfile/numberrules.h"
#include "charfile/savehint.h"
#include "tests/support/testlayout.h"

#include <QLocale>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

using quenfar::CharacterSheet;
using quenfar::FieldKind;
using quenfar::HintLevel;
using quenfar::SheetField;
using quenfar::StoredWidth;

// Checks how typed texts become numbers, stored integers and tidied sheet entries, and how stored
// integers become text again. The tests come in pairs: a function ending in _data fills a table of
// rows, and the function of the same name fetches one row at a time and compares the program's
// answer with it. Rows that expect no number carry one shared marker value, which the tests turn
// into a check for an empty result. Locales are passed explicitly except where plain decimal
// output is checked, which changes the process-wide default locale and sets it to C at the end.
Q_DECLARE_METATYPE(StoredWidth)
Q_DECLARE_METATYPE(FieldKind)
Q_DECLARE_METATYPE(HintLevel)

namespace {

// Fixed locales keep the expected values independent of the machine's settings. The row structs
// below hold references to these two objects, so they have to outlive every table.
const QLocale English(QLocale::English, QLocale::UnitedStates);
// Separators are the reverse of the English ones: "1.000" is 1000 here and 1 in English, while
// "12,5" is twelve and a half.
const QLocale German(QLocale::German, QLocale::Germany);

// Stands for "not numeric" or "refused" in the tables; no row expects this value.
constexpr qint64 Refused = std::numeric_limits<qint64>::min();

// "1234567890123..." of the given length.
QString manyDigits(int count)
{
    // The digits run 1 to 9, then 0, and repeat: i = 0 gives '1', i = 8 gives '9', i = 9 gives
    // '0'. Starting at 1 means the text has no leading zero, so its length really is its
    // magnitude.
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(u'0' + (i + 1) % 10);
    return digits;
}

// The digits with a separator between every group of three, counted from the right.
QString grouped(const QString &digits, char16_t separator)
{
    // For "1234567" separators go in before i = 1 (six digits left) and i = 4 (three left), giving
    // "1,234,567".
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Without the i > 0 test a length divisible by three, such as "123456", would start with a
        // separator. The 400-digit texts begin with a group of one digit, since 400 leaves 1 when
        // divided by 3.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QChar(separator);
        text += digits[i];
    }
    return text;
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data is not a test itself: it is called first to fill the table for the slot of
// the same name, so the two names must stay in step.
class TestNumberRules : public QObject {
    Q_OBJECT

private slots:
    void readerAcceptsOnlyWholeNumberTexts_data();
    void readerAcceptsOnlyWholeNumberTexts();
    void readerOfOneLocaleReadsEveryTextAsItsLocaleDoes_data();
    void readerOfOneLocaleReadsEveryTextAsItsLocaleDoes();
    void textToStoredRoundsHalfToEvenWithinTheWidth_data();
    void textToStoredRoundsHalfToEvenWithinTheWidth();
    void numberToTextIsPlainDecimal_data();
    void numberToTextIsPlainDecimal();
    void validateNumbersRewritesOnlyWhatItsTwoStepsSay_data();
    void validateNumbersRewritesOnlyWhatItsTwoStepsSay();
    void tidyingAndHintAgreeOnEveryKind_data();
    void tidyingAndHintAgreeOnEveryKind();
};

// The reader takes the whole text as one number in the given locale, and nothing else: no
// infinity or not-a-number, however written, yet a plain number of any length.
void TestNumberRules::readerAcceptsOnlyWholeNumberTexts_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // The marker for refused texts is a qint64, but this column is a double. The marker is minus
    // two to the 63rd power, which a double holds exactly, so comparing against it later stays
    // exact.
    QTest::addColumn<double>("value");

    struct Row {
        const char *name;
        const QLocale &locale;
        const char *text;
        double value;
    };
    // The same characters appear under both locales where their meaning differs, so a reader that
    // ignored its locale would fail. An exponent that overflows, as in "1e400", is refused
    // outright, unlike the long plain numbers further down.
    const Row rows[] = {
        {"en plain", English, "42", 42},
        {"en negative", English, "-5", -5},
        {"en plus sign", English, "+5", 5},
        {"en decimal", English, "12.5", 12.5},
        {"en blanks around", English, "  7 ", 7},
        {"en group separator", English, "1,000", 1000},
        {"en two groups", English, "1,000,000", 1000000},
        {"en German thousands read as decimal", English, "1.000", 1},
        {"en above every limit", English, "99999999999", 99999999999.0},
        {"de group separator", German, "1.000", 1000},
        {"de decimal comma", German, "12,5", 12.5},
        {"de English thousands read as decimal", German, "1,000", 1},
        {"en empty", English, "", Refused},
        {"en blanks only", English, "   ", Refused},
        {"en minus alone", English, "-", Refused},
        {"en plus alone", English, "+", Refused},
        {"en letters", English, "abc", Refused},
        {"en digits then letters", English, "12a", Refused},
        {"en two numbers", English, "1 2", Refused},
        {"en infinity", English, "inf", Refused},
        {"en negative infinity", English, "-inf", Refused},
        {"en not a number", English, "nan", Refused},
        {"en overflowing exponent", English, "1e400", Refused},
        {"en overflowing negative exponent", English, "-1e400", Refused},
        {"de decimal point", German, "12,3.4", Refused},
        {"de infinity", German, "inf", Refused},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.locale << QString::fromUtf8(row.text) << row.value;

    // Plain numbers too long for a double are numbers still, beyond every limit (or, as a
    // fraction, next to zero); anything else about them is read as for short ones.
    const double infinity = std::numeric_limits<double>::infinity();
    // A double ends near 1.8e308, so 400 digits lie beyond it whatever the digits are. 1 followed
    // by 308 zeros still fits, which marks the near side of the border.
    const QString digits400 = manyDigits(400);
    // The texts are built at run time, so this struct holds a QString where the one above holds a
    // character pointer. Overflow alone gives infinity with the sign of the text; the last rows
    // show that length excuses nothing else: a group of four digits, an exponent, a trailing
    // letter, a second sign or a second number is still refused.
    const struct {
        const char *name;
        const QLocale &locale;
        QString text;
        double value;
    } longRows[] = {
        {"en 308 digits still a double", English, QStringLiteral("1") + QString(308, u'0'), 1e308},
        {"en 310 digits", English, manyDigits(310), infinity},
        {"en 400 digits", English, digits400, infinity},
        {"en 400 digits negative", English, QStringLiteral("-") + digits400, -infinity},
        {"en 400 digits plus sign and blanks", English, QStringLiteral(" +") + digits400 + " ",
         infinity},
        {"en 400 digits with a fraction", English, digits400 + QStringLiteral(".5"), infinity},
        {"en 400 digits grouped", English, grouped(digits400, u','), infinity},
        {"de 400 digits grouped", German, grouped(digits400, u'.'), infinity},
        {"en fraction of 400 zeros then a one", English,
         QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1"), 0},
        {"en 400 digits badly grouped", English, QStringLiteral("1,0000") + digits400, Refused},
        {"en 400 digits with an exponent", English, digits400 + QStringLiteral("e1"), Refused},
        {"en 400 digits then a letter", English, digits400 + QStringLiteral("x"), Refused},
        {"en 400 digits, two signs", English, QStringLiteral("--") + digits400, Refused},
        {"en two 400-digit numbers", English, digits400 + QStringLiteral(" ") + digits400, Refused},
        {"de 400 digits with an English decimal point", German, digits400 + QStringLiteral(".5"),
         Refused},
    };
    // The struct has no name, so auto is the only way to refer to a row.
    for (const auto &row : longRows)
        QTest::newRow(row.name) << row.locale << row.text << row.value;
}

// Asks both the yes-or-no question and the reader itself, so the two cannot drift apart on what
// counts as a number.
void TestNumberRules::readerAcceptsOnlyWholeNumberTexts()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, value);

    const std::optional<double> read = quenfar::readNumber(text, locale);
    // Infinity is an accepted value here: a 400-digit text has to be numeric and carry a value,
    // and only the marker means refused.
    QCOMPARE(quenfar::isNumeric(text, locale), value != Refused);
    QCOMPARE(read.has_value(), value != Refused);
    // A refused text leaves nothing to compare, and its emptiness has been checked just above.
    if (read)
        QCOMPARE(*read, value);
}

// The reader a save makes once reads each text as the locale's own reader does, in every locale Qt
// knows and the system's: the plain texts it reads by itself, the texts that only look plain (other
// digits, a leading zero, too many digits for a double to hold exactly, a sign or blank more) and
// those with the locale's separators alike.
void TestNumberRules::readerOfOneLocaleReadsEveryTextAsItsLocaleDoes_data()
{
    // Only the text is a column. The locales are looped over inside the test, which would
    // otherwise need a row for every pair of text and locale.
    QTest::addColumn<QString>("text");
    // Several texts sit just past a limit of a fast integer path. 9007199254740993 is two to the
    // 53rd power plus one, which a double cannot hold; 9999999999999999999 is too large for a
    // signed 64-bit integer but fits an unsigned one, and one more 9 fits neither. The escapes
    // give a no-break space as separator, the Unicode minus sign, and Arabic-Indic, extended
    // Arabic-Indic, Devanagari and full-width digits.
    const char *const texts[] = {
        "0",
        "7",
        "-7",
        "255",
        "-32768",
        "2147483647",
        "-2147483648",
        "-1234567890",
        "999999999999999",
        "1000000000000001",
        "9007199254740993",
        "9999999999999999999",
        "-9999999999999999999",
        "99999999999999999999",
        "-92233720368547758070",
        "007",
        "-0",
        "00",
        "+5",
        " 5",
        "5 ",
        "-",
        "",
        "1,000",
        "1.000",
        "1\u00a0000",
        "12,5",
        "12.5",
        "1e3",
        "\u22125",
        "\u0661\u0662\u0663",
        "-\u06f1\u06f2",
        "\u0967\u0968",
        "\uff15",
        "12a",
    };
    // The quotes in the row name keep the empty text and the texts with blanks recognisable in the
    // test's output.
    for (const char *text : texts)
        QTest::addRow("\"%s\"", text) << QString::fromUtf8(text);
}

// There is no table of expected values here: the general reader's answer is the expectation, so
// this proves agreement between the two readers, while the correctness of that answer rests on the
// test before it.
void TestNumberRules::readerOfOneLocaleReadsEveryTextAsItsLocaleDoes()
{
    QFETCH(QString, text);

    // Asking for any language, script and territory returns every locale Qt has data for.
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // The system locale is added by itself because it can follow the user's own settings, and so
    // differ from the built-in locale of the same name.
    locales << QLocale::system() << QLocale::c();
    // The loop below would pass without checking anything if the list came back empty, so a
    // plausible size is demanded first.
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : std::as_const(locales)) {
        const std::optional<double> expected = quenfar::readNumber(text, locale);
        const std::optional<double> read = quenfar::NumberReader(locale).read(text);
        // The optionals are compared as a whole: both empty counts as agreement, one empty does
        // not, and two values must be equal with no tolerance. The message prints up to 20
        // significant digits, enough to tell neighbouring doubles apart.
        QVERIFY2(read == expected,
                 qPrintable(QStringLiteral("%1 reads \u201C%2\u201D as %3, its reader as %4")
                                .arg(locale.name(), text,
                                     expected ? QString::number(*expected, 'g', 20)
                                              : QStringLiteral("no number"),
                                     read ? QString::number(*read, 'g', 20)
                                          : QStringLiteral("no number"))));
    }
}

// A text stores its nearest whole number, halves to the even neighbour, only within its width.
void TestNumberRules::textToStoredRoundsHalfToEvenWithinTheWidth_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StoredWidth>("width");
    // A qint64 holds the whole range of each width in the table, and the marker for refused lies
    // outside all of them.
    QTest::addColumn<qint64>("stored");

    struct Row {
        const char *name;
        const QLocale &locale;
        const char *text;
        StoredWidth width;
        qint64 stored;
    };
    // The rows near the limits fix the order of the steps: round first, then check the range.
    // 32767.5 rounds to the even 32768 and is refused, yet -32768.5 rounds to the even -32768 and
    // is stored. In the same way 255.5 becomes 256 and does not fit a byte, while -0.5 becomes 0
    // and does.
    const Row rows[] = {
        {"12.5 to even 12", English, "12.5", StoredWidth::Int16, 12},
        {"13.5 to even 14", English, "13.5", StoredWidth::Int16, 14},
        {"2.5 to even 2", English, "2.5", StoredWidth::Int16, 2},
        {"3.5 to even 4", English, "3.5", StoredWidth::Int16, 4},
        {"-2.5 to even -2", English, "-2.5", StoredWidth::Int16, -2},
        {"-3.5 to even -4", English, "-3.5", StoredWidth::Int16, -4},
        {"0.5 to even 0", English, "0.5", StoredWidth::Int16, 0},
        {"just below a half rounds down", English, "1.4999", StoredWidth::Int16, 1},
        {"just above a half rounds up", English, "2.5001", StoredWidth::Int16, 3},
        {"blanks around", English, " -7 ", StoredWidth::Int16, -7},
        {"en group separator", English, "1,000", StoredWidth::Int32, 1000},
        {"de group separator", German, "1.000", StoredWidth::Int32, 1000},
        {"de decimal comma to even", German, "2,5", StoredWidth::Int16, 2},
        {"int16 top", English, "32767", StoredWidth::Int16, 32767},
        {"int16 top by rounding down", English, "32767.4", StoredWidth::Int16, 32767},
        {"int16 past the top by rounding", English, "32767.5", StoredWidth::Int16, Refused},
        {"int16 past the top", English, "32768", StoredWidth::Int16, Refused},
        {"int16 bottom", English, "-32768", StoredWidth::Int16, -32768},
        {"int16 bottom by rounding to even", English, "-32768.5", StoredWidth::Int16, -32768},
        {"int16 past the bottom by rounding", English, "-32768.6", StoredWidth::Int16, Refused},
        {"int16 past the bottom", English, "-32769", StoredWidth::Int16, Refused},
        {"int32 top", English, "2147483647", StoredWidth::Int32, 2147483647},
        {"int32 past the top", English, "2147483648", StoredWidth::Int32, Refused},
        {"int32 past the top by rounding", English, "2147483647.5", StoredWidth::Int32, Refused},
        {"int32 bottom", English, "-2147483648", StoredWidth::Int32, -2147483648LL},
        {"int32 past the bottom", English, "-2147483649", StoredWidth::Int32, Refused},
        {"byte top", English, "255", StoredWidth::UInt8, 255},
        {"byte past the top", English, "256", StoredWidth::UInt8, Refused},
        {"byte past the top by rounding", English, "255.5", StoredWidth::UInt8, Refused},
        {"byte bottom", English, "0", StoredWidth::UInt8, 0},
        {"byte negative half to zero", English, "-0.5", StoredWidth::UInt8, 0},
        {"byte negative", English, "-1", StoredWidth::UInt8, Refused},
        {"empty", English, "", StoredWidth::Int32, Refused},
        {"letters", English, "x", StoredWidth::UInt8, Refused},
        {"infinity", English, "inf", StoredWidth::Int32, Refused},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.locale << QString::fromUtf8(row.text) << row.width
                                << row.stored;
    // The reader accepts these digits as infinity, so the refusal has to come from the conversion
    // to a stored number.
    QTest::newRow("400 digits") << English << manyDigits(400) << StoredWidth::Int32 << Refused;
    QTest::newRow("400 digits negative")
        << English << QStringLiteral("-") + manyDigits(400) << StoredWidth::Int16 << Refused;
    // Too small for a double, the fraction reads as 0 and is stored as such rather than refused.
    // The explicit qint64 is needed because Qt Test requires the streamed type to match the
    // column's.
    QTest::newRow("tiny fraction to zero")
        << English << QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")
        << StoredWidth::UInt8 << qint64(0);
}

// Checks first whether anything may be stored at all and compares the number only when there is
// one.
void TestNumberRules::textToStoredRoundsHalfToEvenWithinTheWidth()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(StoredWidth, width);
    QFETCH(qint64, stored);

    const std::optional<qint64> value = quenfar::textToStored(text, width, locale);
    QCOMPARE(value.has_value(), stored != Refused);
    if (value)
        QCOMPARE(*value, stored);
}

// A stored number shows as bare decimal digits whatever the default locale, with a minus when
// negative.
void TestNumberRules::numberToTextIsPlainDecimal_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");

    // The casts set the sign before the value is widened: FF FF as a signed 16-bit number is -1,
    // while a single FF as an unsigned byte, further down, stays 255.
    QTest::newRow("int16 FF FF") << qint64(qint16(0xFFFF)) << "-1";
    QTest::newRow("int16 00 80") << qint64(qint16(0x8000)) << "-32768";
    QTest::newRow("uses FF") << qint64(quint8(0xFF)) << "255";
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("thousands") << qint64(1234567) << "1234567";
    QTest::newRow("int32 top") << qint64(2147483647) << "2147483647";
    QTest::newRow("int32 bottom") << qint64(-2147483648LL) << "-2147483648";
}

// The function takes no locale, so the process-wide default is the one thing that could leak into
// its result. German would group 1234567 as "1.234.567" if it were followed.
void TestNumberRules::numberToTextIsPlainDecimal()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);

    for (const QLocale &locale : {English, German}) {
        QLocale::setDefault(locale);
        QCOMPARE(quenfar::numberToText(value), text);
    }
    // The default locale belongs to the whole process, so the tests that run after this one should
    // not be left with German.
    QLocale::setDefault(QLocale::c());
}

// ValidateNumbers turns a non-numeric text into "0" and a text above the field's upper limit into
// that limit, and leaves every other text exactly as typed, in the user's locale.
void TestNumberRules::validateNumbersRewritesOnlyWhatItsTwoStepsSay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<FieldKind>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tidied");

    struct Row {
        const char *name;
        const QLocale &locale;
        FieldKind field;
        const char *typed;
        const char *tidied;
    };
    // The limit is compared with the number as typed, before any rounding: "32767.4" is above
    // 32767 and gets rewritten, though rounding would have brought it back, while "32767.0" equals
    // the limit and keeps its spelling. "32.768" is a small fraction in English but 32768 in
    // German, hence "32767" there. Nothing is raised to the lower limit, so "-40000" stays, and
    // the limit is written without separators.
    const Row rows[] = {
        {"empty experience", English, FieldKind::Experience, "", "0"},
        {"letters only experience", English, FieldKind::Experience, "abc", "0"},
        {"blanks only gold", English, FieldKind::Gold, "   ", "0"},
        {"minus alone", English, FieldKind::HitPointsMax, "-", "0"},
        {"infinity", English, FieldKind::HitPointsCurrent, "inf", "0"},
        {"not a number", English, FieldKind::SpellPointsMax, "nan", "0"},
        {"overflowing exponent", English, FieldKind::SpellPointsCurrent, "1e400", "0"},
        {"gold one above the limit", English, FieldKind::Gold, "2147483648", "2147483647"},
        {"gold at the limit", English, FieldKind::Gold, "2147483647", "2147483647"},
        {"gold far above the limit", English, FieldKind::Gold, "99999999999", "2147483647"},
        {"experience above the limit", English, FieldKind::Experience, "2147483647.5",
         "2147483647"},
        {"hit points above the limit", English, FieldKind::HitPointsMax, "32768", "32767"},
        {"hit points at the limit", English, FieldKind::HitPointsCurrent, "32767", "32767"},
        {"at the limit with blanks", English, FieldKind::HitPointsMax, " 32767 ", " 32767 "},
        {"at the limit with a zero fraction", English, FieldKind::SpellPointsMax, "32767.0",
         "32767.0"},
        {"gold at the limit, grouped", English, FieldKind::Gold, "2,147,483,647", "2,147,483,647"},
        {"spell points just above the limit", English, FieldKind::SpellPointsCurrent, "32767.4",
         "32767"},
        {"spell points above the limit", English, FieldKind::SpellPointsMax, "40000", "32767"},
        {"a fraction stays", English, FieldKind::HitPointsMax, "12.5", "12.5"},
        {"blanks around stay", English, FieldKind::HitPointsCurrent, " -5 ", " -5 "},
        {"below the lower limit stays", English, FieldKind::HitPointsMax, "-40000", "-40000"},
        {"far below the lower limit stays", English, FieldKind::Experience, "-3000000000",
         "-3000000000"},
        {"en group separator stays", English, FieldKind::Gold, "1,000", "1,000"},
        {"en point is decimal, below the limit", English, FieldKind::HitPointsMax, "32.768",
         "32.768"},
        {"de group separator stays", German, FieldKind::Gold, "1.000", "1.000"},
        {"de thousands above the limit", German, FieldKind::HitPointsMax, "32.768", "32767"},
        {"de decimal comma just above the limit", German, FieldKind::SpellPointsCurrent, "32767,4",
         "32767"},
        {"de decimal point is no number", German, FieldKind::SpellPointsMax, "1.5", "0"},
        {"de comma is decimal, stays", German, FieldKind::Gold, "1,000", "1,000"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.locale << row.field << QString::fromUtf8(row.typed)
                                << QString::fromUtf8(row.tidied);
    const QString digits400 = manyDigits(400);
    // Digits alone read as infinity, which is above the limit, so the field gets its limit and not
    // the "0" that the overflowing exponent gets.
    QTest::newRow("gold of 400 digits")
        << English << FieldKind::Gold << digits400 << QStringLiteral("2147483647");
    QTest::newRow("hit points of 400 digits, grouped")
        << German << FieldKind::HitPointsMax << grouped(digits400, u'.') << QStringLiteral("32767");
    // Negative infinity is not above any limit, so even this text stays as typed.
    QTest::newRow("experience of 400 digits, negative, stays")
        << English << FieldKind::Experience << QStringLiteral("-") + digits400
        << QStringLiteral("-") + digits400;
}

// Puts one typed text into an otherwise known sheet, tidies the sheet, and then checks that field
// as well as its surroundings, so a rule applied to the wrong field shows up too.
void TestNumberRules::validateNumbersRewritesOnlyWhatItsTwoStepsSay()
{
    QFETCH(QLocale, locale);
    QFETCH(FieldKind, field);
    QFETCH(QString, typed);
    QFETCH(QString, tidied);

    const FieldKind numbers[] = {FieldKind::Experience,     FieldKind::Gold,
                                 FieldKind::HitPointsMax,   FieldKind::HitPointsCurrent,
                                 FieldKind::SpellPointsMax, FieldKind::SpellPointsCurrent};
    CharacterSheet sheet;
    sheet.Name = QStringLiteral(" x ");
    // All six numbers get "7", a text that tidying has no reason to touch, including the field
    // under test. That is why the typed text must be written after this loop.
    for (FieldKind other : numbers)
        *sheet.text({other, 0}) = QStringLiteral("7");
    // "abc" would turn into "0" if the uses were tidied, so finding it unchanged proves they are
    // left out.
    for (QString &uses : sheet.ItemExtra)
        uses = QStringLiteral("abc");
    // 300 is more than one byte can hold, so any clamping of item codes would show. The next item
    // is left as a new sheet has it and is checked against NoSelection at the end.
    sheet.Item[0] = 300;
    *sheet.text({field, 0}) = typed;

    quenfar::ValidateNumbers(sheet, locale);

    QCOMPARE(*sheet.text({field, 0}), tidied);
    for (FieldKind other : numbers) {
        // The field under test has been compared with its own expected text already.
        if (other != field)
            QCOMPARE(*sheet.text({other, 0}), QStringLiteral("7"));
    }
    QCOMPARE(sheet.Name, QStringLiteral(" x "));
    for (const QString &uses : sheet.ItemExtra)
        QCOMPARE(uses, QStringLiteral("abc"));
    QCOMPARE(sheet.Item[0], 300);
    QCOMPARE(sheet.Item[1], CharacterSheet::NoSelection);
}

// Whether a kind is tidied is one property that the tidying and the hint both follow: a text that
// is no number becomes "0" and is hinted as replaced exactly where the kind is tidied, and a number
// above the limit is brought down there alone.
void TestNumberRules::tidyingAndHintAgreeOnEveryKind_data()
{
    QTest::addColumn<SheetField>("field");
    QTest::addColumn<bool>("tidied");
    QTest::addColumn<HintLevel>("hintForLetters");

    struct Row {
        const char *name;
        SheetField field;
        bool tidied;
        HintLevel hintForLetters;
    };
    // Uses differ from the other untidied kinds: letters there are not replaced, and the hint says
    // the save refuses them. A name may hold letters, so it gets no hint. The slot number is 0 for
    // fields that have no slots, and 3 is an example slot for the two that do.
    const Row rows[] = {
        {"name", {FieldKind::Name, 0}, false, HintLevel::None},
        {"experience", {FieldKind::Experience, 0}, true, HintLevel::Changes},
        {"gold", {FieldKind::Gold, 0}, true, HintLevel::Changes},
        {"hit points max", {FieldKind::HitPointsMax, 0}, true, HintLevel::Changes},
        {"hit points current", {FieldKind::HitPointsCurrent, 0}, true, HintLevel::Changes},
        {"spell points max", {FieldKind::SpellPointsMax, 0}, true, HintLevel::Changes},
        {"spell points current", {FieldKind::SpellPointsCurrent, 0}, true, HintLevel::Changes},
        {"item", {FieldKind::Item, 3}, false, HintLevel::None},
        {"uses", {FieldKind::ItemExtra, 3}, false, HintLevel::Refuses},
    };
    // Adding a kind of field stops this from compiling until the table has grown by a row. It
    // compares counts only, so each row still has to name a different kind.
    static_assert(std::size(rows) == quenfar::FieldKindCount, "a row for every kind of field");
    for (const Row &row : rows)
        QTest::newRow(row.name) << row.field << row.tidied << row.hintForLetters;
}

// Compares three sources for one property: the yes-or-no function, the list of tidied numbers and
// the hint. Then it runs the tidying itself, so that a change to one of them alone fails.
void TestNumberRules::tidyingAndHintAgreeOnEveryKind()
{
    QFETCH(SheetField, field);
    QFETCH(bool, tidied);
    QFETCH(HintLevel, hintForLetters);

    QCOMPARE(quenfar::isTidied(field.kind), tidied);
    // Counting, rather than searching, also catches a kind listed twice.
    QCOMPARE(std::ranges::count(quenfar::TidiedNumbers, field.kind), tidied ? 1 : 0);
    QCOMPARE(quenfar::saveHint(field, QStringLiteral("x1"), English).level, hintForLetters);
    // An item is kept in the sheet as a code and not as typed text, so the rewriting check below
    // does not apply to it.
    if (field.kind == FieldKind::Item)
        return;

    // One text for each step of the tidying: "x1" is no number, and "99999999999" is above the
    // larger limit of 2147483647 and so above every field's.
    for (const QString &typed : {QStringLiteral("x1"), QStringLiteral("99999999999")}) {
        // A new sheet for each text keeps the first result from influencing the second.
        CharacterSheet sheet;
        *sheet.text(field) = typed;
        quenfar::ValidateNumbers(sheet, English);
        // Any difference in spelling counts as rewritten; the exact replacement texts are covered
        // by the test before this one.
        const bool rewritten = *sheet.text(field) != typed;
        QVERIFY2(rewritten == tidied,
                 qPrintable(typed + QStringLiteral(" became ") + *sheet.text(field)));
    }
}

// Creates a core application without a GUI, which is enough because nothing here opens a window.
// The include after it brings in the meta-object code, needed in this place because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNumberRules)
#include "tst_numberrules.moc"
