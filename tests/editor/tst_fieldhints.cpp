// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include <QAccessible>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace editorfixture;

namespace {

const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

// Makes the player's locale the given one for as long as it lives.
class PlayersLocale {
public:
    explicit PlayersLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~PlayersLocale() { QLocale::setDefault(m_before); }
    PlayersLocale(const PlayersLocale &) = delete;
    PlayersLocale &operator=(const PlayersLocale &) = delete;

private:
    QLocale m_before;
};

// Types text as the keyboard sends it, one character per key press, letters beyond Latin-1
// included (QTest::keyClicks takes Latin-1 only).
void typeCharacters(QWidget *field, const QString &text)
{
    for (QChar character : text) {
        const Qt::Key key = character.isDigit() && character.unicode() < 0x80
                                ? Qt::Key(Qt::Key_0 + character.digitValue())
                                : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, field, key, QString(character), Qt::NoModifier);
    }
}

// Replaces a field's text by typing: select all, then type.
void retype(QLineEdit *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeCharacters(field, text);
}

QString describedAs(QWidget *field)
{
    QAccessibleInterface *reported = QAccessible::queryAccessibleInterface(field);
    return reported ? reported->text(QAccessible::Description) : QStringLiteral("<none>");
}

// Contrast between two colours as the web content guidelines measure it, from 1 to 21.
double contrast(const QColor &one, const QColor &other)
{
    auto luminance = [](const QColor &colour) {
        auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

// The text fields of an editor window, uses boxes included.
QList<QLineEdit *> textFields(QWidget *editor)
{
    return editor->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^txt")));
}

// What a field shows of a hint: its tooltip, its description for screen readers, and whether it
// has colours of its own.
struct Shown {
    QString toolTip;
    QString description;
    bool coloured = false;
};

Shown shownOn(QLineEdit *field)
{
    return {field->toolTip(), describedAs(field), field->testAttribute(Qt::WA_SetPalette)};
}

QString describe(const Shown &shown)
{
    return QStringLiteral("tooltip \"%1\", description \"%2\", %3")
        .arg(shown.toolTip, shown.description,
             shown.coloured ? QStringLiteral("coloured") : QStringLiteral("plain"));
}

} // namespace

class TestFieldHints : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typedTextShowsWhatTheSaveWillDo_data();
    void typedTextShowsWhatTheSaveWillDo();
    void hintFollowsEachKeystrokeAndTheSave();
    void replacedAndRefusedTextsShowTheirOwnColours();
    void saveStoresWhatTheHintSaid_data();
    void saveStoresWhatTheHintSaid();
    void loadedValuesShowNoHint_data();
    void loadedValuesShowNoHint();

private:
    frmMain *openRoster();

    MainWindowSession m_session;
};

void TestFieldHints::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestFieldHints::cleanup()
{
    m_session.stop();
}

// A Quenfar 3 character, which has every kind of field.
frmMain *TestFieldHints::openRoster()
{
    const QString path =
        m_session.write(QStringLiteral("THIEVES.INF"), roster({quenfar3Sample(1, "Alpha")}));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 1);
    if (editor && !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    return editor;
}

void TestFieldHints::typedTextShowsWhatTheSaveWillDo_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("warning");

    const char *const usesRefused =
        "Uses must be a whole number from 0 to 255: the save refuses it.";
    const struct {
        const char *name;
        const QLocale &locale;
        const char *field;
        const char *typed;
        const char *hint;
        bool warning;
    } rows[] = {
        {"en gold in words", English, "txtGold", "12 thousand", "Not a number: the save stores 0.",
         true},
        {"en gold above the top", English, "txtGold", "2147483648",
         "Above 2147483647: the save stores 2147483647.", true},
        {"en experience below the bottom", English, "txtExperience", "-2147483649",
         "Below -2147483648: the save refuses it.", true},
        {"en hit points above the top", English, "txtHitPointsMax", "32768",
         "Above 32767: the save stores 32767.", true},
        {"en spell points below the bottom", English, "txtSpellPointsCurrent", "-40000",
         "Below -32768: the save refuses it.", true},
        {"en uses 12 above the top", English, "txtItem12Extra", "256", usesRefused, true},
        {"en uses 1 of letters", English, "txtItem1Extra", "many", usesRefused, true},
        {"en name with a letter the code page lacks", English, "txtName", "\u0141ucja",
         "Name cannot hold the character \u201C\u0141\u201D: the save refuses it.", true},
        {"en rounding is a note", English, "txtHitPointsCurrent", "12.5", "Stored as 12", false},
        {"en grouped gold is fine", English, "txtGold", "1,000", "", false},
        {"de grouped gold is fine", German, "txtGold", "1.000", "", false},
        {"de decimal comma is a note", German, "txtItem3Extra", "2,5", "Stored as 2", false},
        {"de thousands above the top", German, "txtSpellPointsMax", "32.768",
         "Above 32767: the save stores 32767.", true},
        {"de English decimal point", German, "txtGold", "12.5", "Not a number: the save stores 0.",
         true},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.locale << row.field << QString::fromUtf8(row.typed)
                                << QString::fromUtf8(row.hint) << row.warning;
}

// Typing a text into a field shows, in the player's locale, what the save will do with it: the
// words as the field's tooltip and accessible description, and for a text the save replaces or
// refuses a warning colour that reads on the black window, with the field's place, size and font
// as laid out. Typing a fine text takes the hint away again.
void TestFieldHints::typedTextShowsWhatTheSaveWillDo()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(bool, warning);

    const PlayersLocale players(locale);
    frmMain *editor = openRoster();
    QVERIFY(editor);
    QLineEdit *edit = textBox(editor, field);
    QVERIFY(edit && edit->isVisible());
    const QRect place = edit->geometry();
    const QFont font = edit->font();
    const QSize sizeHint = edit->sizeHint();
    const QPalette plain = edit->palette();

    retype(edit, typed);
    QCOMPARE(edit->text(), typed);
    const Shown shown = shownOn(edit);
    QVERIFY2(shown.toolTip == hint && shown.description == hint && shown.coloured == warning,
             qPrintable(describe(shown)));
    QCOMPARE(edit->geometry(), place);
    QCOMPARE(edit->font(), font);
    QCOMPARE(edit->sizeHint(), sizeHint);
    if (warning) {
        const QColor background = edit->palette().color(QPalette::Base);
        QVERIFY(background != plain.color(QPalette::Base));
        QVERIFY2(contrast(background, editor->palette().color(QPalette::Window)) >= 7,
                 qPrintable(background.name()));
        QVERIFY2(contrast(background, edit->palette().color(QPalette::Text)) >= 7,
                 qPrintable(background.name()));
    }

    retype(edit, field == QLatin1String("txtName") ? QStringLiteral("Lucja") : QStringLiteral("7"));
    const Shown cleared = shownOn(edit);
    QVERIFY2(cleared.toolTip.isEmpty() && cleared.description.isEmpty() && !cleared.coloured,
             qPrintable(describe(cleared)));
    QCOMPARE(edit->palette(), plain);
    QCOMPARE(edit->geometry(), place);
}

// The hint changes with every key: it comes with the keystroke that takes a number past its limit
// and goes with the one that brings it back. When the save tidies a text, the field then holds
// the stored number and its hint goes, and the window is unchanged after the save.
void TestFieldHints::hintFollowsEachKeystrokeAndTheSave()
{
    const PlayersLocale players(English);
    frmMain *editor = openRoster();
    QVERIFY(editor);
    QLineEdit *hitPoints = textBox(editor, "txtHitPointsMax");
    const QString above = QStringLiteral("Above 32767: the save stores 32767.");

    retype(hitPoints, QStringLiteral("3276"));
    QCOMPARE(hitPoints->toolTip(), QString());
    typeCharacters(hitPoints, QStringLiteral("8"));
    QCOMPARE(hitPoints->toolTip(), above);
    QCOMPARE(describedAs(hitPoints), above);
    QVERIFY(hitPoints->testAttribute(Qt::WA_SetPalette));
    QTest::keyClick(hitPoints, Qt::Key_Backspace);
    QCOMPARE(hitPoints->text(), QStringLiteral("3276"));
    QCOMPARE(hitPoints->toolTip(), QString());
    QCOMPARE(describedAs(hitPoints), QString());
    QVERIFY(!hitPoints->testAttribute(Qt::WA_SetPalette));

    QLineEdit *gold = textBox(editor, "txtGold");
    retype(gold, QStringLiteral("lots"));
    typeCharacters(hitPoints, QStringLiteral("9"));
    QCOMPARE(gold->toolTip(), QStringLiteral("Not a number: the save stores 0."));
    QCOMPARE(hitPoints->toolTip(), above);

    // No question and no message before or after the save.
    ModalScript noDialog;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noDialog.passed(), qPrintable(noDialog.report()));
    QVERIFY(!editor->blnDirty);
    QCOMPARE(gold->text(), QStringLiteral("0"));
    QCOMPARE(hitPoints->text(), QStringLiteral("32767"));
    for (QLineEdit *field : {gold, hitPoints}) {
        const Shown shown = shownOn(field);
        QVERIFY2(shown.toolTip.isEmpty() && shown.description.isEmpty() && !shown.coloured,
                 qPrintable(describe(shown)));
    }
}

// A text the save would replace and one it would refuse are told apart by colour, whatever the
// field: every replacement shows one colour and every refusal another.
void TestFieldHints::replacedAndRefusedTextsShowTheirOwnColours()
{
    const PlayersLocale players(English);
    frmMain *editor = openRoster();
    QVERIFY(editor);
    auto colourAfterTyping = [editor](const char *field, const QString &typed) {
        QLineEdit *edit = textBox(editor, field);
        retype(edit, typed);
        return edit->palette().color(QPalette::Base);
    };

    const QColor replaced = colourAfterTyping("txtGold", QStringLiteral("12 thousand"));
    QCOMPARE(colourAfterTyping("txtHitPointsMax", QStringLiteral("32768")), replaced);
    const QColor refused = colourAfterTyping("txtExperience", QStringLiteral("-2147483649"));
    QCOMPARE(colourAfterTyping("txtItem1Extra", QStringLiteral("many")), refused);
    QCOMPARE(colourAfterTyping("txtName", QStringLiteral("\u0141ucja")), refused);
    QVERIFY2(replaced != refused, qPrintable(replaced.name()));
}

void TestFieldHints::saveStoresWhatTheHintSaid_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<quenfar::SheetField>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shownAfterSave");
    QTest::addColumn<int>("stored");

    using quenfar::FieldKind;
    using quenfar::SheetField;
    const SheetField gold{FieldKind::Gold, 0};
    QTest::newRow("en grouped gold") << English << gold << "1,000"
                                     << ""
                                     << "1,000" << 1000;
    QTest::newRow("en rounded hit points")
        << English << SheetField{FieldKind::HitPointsCurrent, 0} << "12.5"
        << "Stored as 12"
        << "12.5" << 12;
    QTest::newRow("de grouped gold") << German << gold << "1.000"
                                     << ""
                                     << "1.000" << 1000;
    QTest::newRow("de decimal comma in uses")
        << German << SheetField{FieldKind::ItemExtra, 3} << "2,5"
        << "Stored as 2"
        << "2,5" << 2;
    QTest::newRow("de thousands above the top")
        << German << SheetField{FieldKind::SpellPointsMax, 0} << "32.768"
        << "Above 32767: the save stores 32767."
        << "32767" << 32767;
    QTest::newRow("de English decimal point") << German << gold << "12.5"
                                              << "Not a number: the save stores 0."
                                              << "0" << 0;
}

// What the hint says a save will do with a number typed in the player's locale is what the save
// does: it goes ahead without a word, tidies the field's text and stores the number the hint named.
void TestFieldHints::saveStoresWhatTheHintSaid()
{
    QFETCH(QLocale, locale);
    QFETCH(quenfar::SheetField, field);
    QFETCH(QString, typed);
    QFETCH(QString, hint);
    QFETCH(QString, shownAfterSave);
    QFETCH(int, stored);

    const PlayersLocale players(locale);
    const QString path =
        m_session.write(QStringLiteral("THIEVES.INF"), roster({quenfar3Sample(1, "Alpha")}));
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 1);
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    QLineEdit *edit = textBox(editor, QStringLiteral("txt") + quenfar::fieldName(field));
    QVERIFY(edit);
    retype(edit, typed);
    QCOMPARE(edit->toolTip(), hint);

    ModalScript noDialog;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noDialog.passed(), qPrintable(noDialog.report()));
    QVERIFY(!editor->blnDirty);
    QCOMPARE(edit->text(), shownAfterSave);
    const fixture::Place place =
        fixture::placeOf(fixture::layoutFor(quenfar::GameKind::QF3), field);
    QCOMPARE(fixture::storedNumber(readWhole(path),
                                   fixture::startOf(quenfar::GameKind::QF3, 1) + place.offset,
                                   place.width),
             qint64(stored));
}

void TestFieldHints::loadedValuesShowNoHint_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");

    Character extremes = quenfar2Sample();
    extremes.name = "\x80\x8A\x9F\xFF Ends";
    extremes.experience = -2147483647 - 1;
    extremes.gold = 2147483647;
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind << game.sampleFile() << true;
    QTest::newRow("Quenfar 2, the extremes of every number")
        << GameKind::QF2 << quenfar2File(extremes) << true;
    QTest::newRow("Quenfar 2, a load that fails in the item slots")
        << GameKind::QF2 << quenfar2File(quenfar2Sample()).left(50) << false;
}

// The values a load puts in show no hint, nor do the uses a Quenfar 2 item pick presets. A window
// whose load failed cannot be saved, so nothing typed there shows a hint.
void TestFieldHints::loadedValuesShowNoHint()
{
    QFETCH(GameKind, game);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);

    const QString path = m_session.write(testGame(game).fileName, bytes);
    ModalScript opening;
    opening.then("filedlg", chooseFile(path));
    if (testGame(game).isRoster())
        opening.then("frmQF3Char", pickRecord(0));
    if (!loads)
        opening.then("QMessageBox", answerBox(QMessageBox::Ok));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(opening.passed(), qPrintable(opening.report()));
    QVERIFY(reactivate(m_session.mainWindow()));
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);

    if (testGame(game).presetsUses && loads)
        QVERIFY(pickItem(selector(editor, 4), 1));
    if (!loads) {
        retype(textBox(editor, "txtGold"), QStringLiteral("lots"));
        retype(textBox(editor, "txtItem3Extra"), QStringLiteral("300"));
    }
    for (QLineEdit *field : textFields(editor)) {
        const Shown shown = shownOn(field);
        QVERIFY2(shown.toolTip.isEmpty() && shown.description.isEmpty() && !shown.coloured,
                 qPrintable(field->objectName() + QStringLiteral(": ") + describe(shown)));
    }
}

QTEST_MAIN(TestFieldHints)
#include "tst_fieldhints.moc"
