// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"
#include "tests/support/expecteditems.h"
#include "tests/support/expectedwindow.h"
#include "tests/support/faultyfileaccess.h"

#include "app/frmmdimain.h"
#include "editor/frmmain.h"
#include "items/itemcatalogue.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <cstdio>

using namespace editorfixture;

namespace {

const QString LoadErrorStart = QStringLiteral(
    "There was an error loading this character.  If you'd like it fixed, E-Mail your character "
    "file to ");
const QString LoadErrorEnd = QStringLiteral(", and we'll fix it right away.");

// Where the test side's layout puts a field of the character the tests save: the file's own, or
// the roster record's; -1 when the game has no such field.
int offsetOf(GameKind game, quenfar::SheetField field)
{
    return int(testGame(game).offsetInSample(field));
}

// Where a number of the second roster record, or of a character file, is stored.
struct NumberPlaces {
    int experience;
    int gold;
};

NumberPlaces numberPlacesOf(GameKind game)
{
    return {offsetOf(game, {quenfar::FieldKind::Experience, 0}),
            offsetOf(game, {quenfar::FieldKind::Gold, 0})};
}

qint32 storedInt32(const QByteArray &bytes, int offset)
{
    return qint32(fixture::storedNumber(bytes, offset, fixture::Width::Int32));
}

// The bytes a save writes: from the character's name to the end of its fields.
struct SavedSpan {
    int start;
    int end;
};

SavedSpan savedSpanOf(GameKind game)
{
    const TestGame &tested = testGame(game);
    const int start = int(tested.startOf(tested.sampleRecord()));
    return {start, start + tested.layout.end};
}

QStringList usesTexts(QWidget *editor)
{
    QStringList texts;
    for (int slot = 1; slot <= 12; ++slot)
        texts << textBox(editor, QStringLiteral("txtItem%1Extra").arg(slot))->text();
    return texts;
}

// Where a save stores the code and the uses of slot 1.
struct SlotPlaces {
    int code;
    int uses;
};

SlotPlaces firstSlotOf(GameKind game)
{
    return {offsetOf(game, {quenfar::FieldKind::Item, 1}),
            offsetOf(game, {quenfar::FieldKind::ItemExtra, 1})};
}

// The game's sample with another item in slot 1.
QByteArray sampleWithFirstItem(GameKind game, int code)
{
    Character character = testGame(game).sample;
    character.items[0] = quint8(code);
    return testGame(game).fileWith(character);
}

// Turns the mouse wheel by whole notches (negative: towards the player) over a widget, delivered
// as the window system delivers it, so that Qt first gives the focus to a widget that takes it by
// the wheel.
void turnWheel(QWidget *over, int notches)
{
    const QPoint inside = over->rect().center();
    QWheelEvent wheel(inside, over->mapToGlobal(inside), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(over, &wheel);
}

// A field the player types into before a save the limits refuse: its text as typed, and its text
// and stored value once the refused field is mended and the save goes ahead.
struct TypedField {
    quenfar::SheetField field;
    QString typed;
    QString saved;
    qint64 stored = 0;
};

QLineEdit *fieldBox(QWidget *editor, quenfar::SheetField field)
{
    return textBox(editor, QStringLiteral("txt") + quenfar::fieldName(field));
}

} // namespace

Q_DECLARE_METATYPE(QList<TypedField>)

class TestEditorWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changeMarkFollowsLoadEditAndSave_data();
    void changeMarkFollowsLoadEditAndSave();
    void everyVisibleFieldMarksTheWindowChanged_data();
    void everyVisibleFieldMarksTheWindowChanged();
    void nameTakesAtMostFourteenCharacters();
    void quenfar2PickPresetsTheSlotsUses_data();
    void quenfar2PickPresetsTheSlotsUses();
    void otherGamesPickLeavesTheUses_data();
    void otherGamesPickLeavesTheUses();
    void failedLoadKeepsWhatWasReadAndRefusesSave_data();
    void failedLoadKeepsWhatWasReadAndRefusesSave();
    void closePromptNamesTheCharacterAsLoaded_data();
    void closePromptNamesTheCharacterAsLoaded();
    void messagesShowPathsAndNamesAsTheyAre_data();
    void messagesShowPathsAndNamesAsTheyAre();
    void closePromptListsWhatTheSaveWouldChange_data();
    void closePromptListsWhatTheSaveWouldChange();
    void refusedSaveNamesTheFaultAndWritesNothing_data();
    void refusedSaveNamesTheFaultAndWritesNothing();
    void refusedSaveLeavesEveryTextAsTyped_data();
    void refusedSaveLeavesEveryTextAsTyped();
    void refusedSaveSaysNothingWasSavedAndSelectsTheRefusedText_data();
    void refusedSaveSaysNothingWasSavedAndSelectsTheRefusedText();
    void failedSaveAtYesKeepsTheWindowOpen_data();
    void failedSaveAtYesKeepsTheWindowOpen();
    void failingFileCallKeepsTheEditsAndTheOldBytes_data();
    void failingFileCallKeepsTheEditsAndTheOldBytes();
    void fileChangedOnDiskAsksBeforeTheSave_data();
    void fileChangedOnDiskAsksBeforeTheSave();
    void windowsOnOneRecordSaveWithoutAQuestion();
    void typedTextOffersTheMatchingItems();
    void textMatchingNoItemGoesBackToTheSelectedItem_data();
    void textMatchingNoItemGoesBackToTheSelectedItem();
    void placeholderEntriesKeepTheirOwnCode();
    void typedTextChangesTheItemOnlyWhenConfirmed_data();
    void typedTextChangesTheItemOnlyWhenConfirmed();
    void wheelTurnsOnlyTheSelectorInFocus_data();
    void wheelTurnsOnlyTheSelectorInFocus();
    void selectorsTurnSearchableOnlyWhileTheKeyboardIsInThem_data();
    void selectorsTurnSearchableOnlyWhileTheKeyboardIsInThem();
    void typingAfterTheListClosedStartsASearch_data();
    void typingAfterTheListClosedStartsASearch();
    void offerShowsWholeRowsInTheSelectorsFont_data();
    void offerShowsWholeRowsInTheSelectorsFont();
    void contextMenuOfASearchableSelectorLeavesItAsItWas();
    void fieldsCarryTheirLabelsAsAccessibleNames_data();
    void fieldsCarryTheirLabelsAsAccessibleNames();
    void fontFitsEveryLabelWholeForEachBaseFont_data();
    void fontFitsEveryLabelWholeForEachBaseFont();

private:
    // Opens the game's sample (in a roster, its record).
    frmMain *openSample(GameKind game, QString *path = nullptr);
    // Opens the game's sample with another item in slot 1.
    frmMain *openWithFirstItem(GameKind game, int code, QString *path);

    MainWindowSession m_session;
};

void TestEditorWindow::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestEditorWindow::cleanup()
{
    m_session.stop();
}

frmMain *TestEditorWindow::openSample(GameKind game, QString *path)
{
    const QString written = m_session.writeSample(game);
    if (path)
        *path = written;
    return editorfixture::openSample(m_session.mainWindow(), game, written);
}

frmMain *TestEditorWindow::openWithFirstItem(GameKind game, int code, QString *path)
{
    *path = m_session.write(testGame(game).fileName, sampleWithFirstItem(game, code));
    return editorfixture::openSample(m_session.mainWindow(), game, *path);
}

void TestEditorWindow::changeMarkFollowsLoadEditAndSave_data()
{
    QTest::addColumn<GameKind>("game");
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

// A window starts unchanged, an edit marks it changed, and Save writes the edit and clears the
// mark, also where the save's tidying replaced a text (letters in Experience become "0"); the
// window then closes without a question.
void TestEditorWindow::changeMarkFollowsLoadEditAndSave()
{
    QFETCH(GameKind, game);

    QString path;
    frmMain *editor = openSample(game, &path);
    QVERIFY(editor);
    QVERIFY(!editor->blnDirty);

    typeInto(textBox(editor, "txtGold"), "4321");
    QVERIFY(editor->blnDirty);
    typeInto(textBox(editor, "txtExperience"), "lots");

    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY(!editor->blnDirty);
    QCOMPARE(textBox(editor, "txtExperience")->text(), QStringLiteral("0"));
    const QByteArray saved = readWhole(path);
    const NumberPlaces places = numberPlacesOf(game);
    QCOMPARE(storedInt32(saved, places.gold), 4321);
    QCOMPARE(storedInt32(saved, places.experience), 0);

    ModalScript noPrompt;
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QTRY_VERIFY(editors(m_session.mainWindow()).isEmpty());
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 0);
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
}

void TestEditorWindow::everyVisibleFieldMarksTheWindowChanged_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("control");

    QTest::newRow("Quenfar 1 name") << GameKind::QF1 << "txtName";
    QTest::newRow("Quenfar 1 current spell points") << GameKind::QF1 << "txtSpellPointsCurrent";
    QTest::newRow("Quenfar 1 item 8") << GameKind::QF1 << "cboItem8";
    QTest::newRow("Quenfar 2 uses 8") << GameKind::QF2 << "txtItem8Extra";
    QTest::newRow("Quenfar 2 item 1") << GameKind::QF2 << "cboItem1";
    QTest::newRow("Quenfar 3 current hit points") << GameKind::QF3 << "txtHitPointsCurrent";
    QTest::newRow("Quenfar 3 uses 12") << GameKind::QF3 << "txtItem12Extra";
    QTest::newRow("Quenfar 3 item 12") << GameKind::QF3 << "cboItem12";
}

// Typing one character into any visible text field (uses boxes included), or picking an item in
// any visible selector, marks the window changed.
void TestEditorWindow::everyVisibleFieldMarksTheWindowChanged()
{
    QFETCH(GameKind, game);
    QFETCH(QString, control);

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    QVERIFY(!editor->blnDirty);
    if (auto *combo = qobject_cast<QComboBox *>(editorfixture::control<QWidget>(editor, control))) {
        QVERIFY(combo->isVisible());
        QVERIFY(pickItem(combo, 5));
        QCOMPARE(combo->currentIndex(), 5);
    } else {
        QLineEdit *field = textBox(editor, control);
        QVERIFY(field && field->isVisible());
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_1);
    }
    QVERIFY(editor->blnDirty);
}

// The name field takes no fifteenth typed character.
void TestEditorWindow::nameTakesAtMostFourteenCharacters()
{
    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    QLineEdit *name = textBox(editor, "txtName");
    typeInto(name, "ABCDEFGHIJKLMNOP");
    QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMN"));
}

void TestEditorWindow::quenfar2PickPresetsTheSlotsUses_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("uses");

    QTest::newRow("None") << 0 << "0";
    QTest::newRow("Torch") << 1 << "255";
    QTest::newRow("Broadsword, the item already there") << 3 << "255";
    QTest::newRow("Leather Armor") << 12 << "0";
    QTest::newRow("Leather Glvs") << 18 << "0";
    QTest::newRow("Gauntlets") << 19 << "255";
    QTest::newRow("Spectre Snare") << 127 << "255";
}

// In a Quenfar 2 window, picking an item in slot 5 (which holds a Broadsword with 7 uses) sets that
// slot's uses to 255 or 0 by the item's flag, every time an item is picked, leaves the other slots
// alone, and the next save stores the preset.
void TestEditorWindow::quenfar2PickPresetsTheSlotsUses()
{
    QFETCH(int, code);
    QFETCH(QString, uses);

    QString path;
    frmMain *editor = openSample(GameKind::QF2, &path);
    QVERIFY(editor);
    QCOMPARE(textBox(editor, "txtItem5Extra")->text(), QStringLiteral("7"));
    QStringList expected = usesTexts(editor);

    QVERIFY(pickItem(selector(editor, 5), code));
    expected[4] = uses;
    QCOMPARE(usesTexts(editor), expected);
    QVERIFY(editor->blnDirty);

    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    const QByteArray saved = readWhole(path);
    QCOMPARE(quint8(saved.at(43 + 2 * 4)), quint8(code));
    QCOMPARE(QString::number(quint8(saved.at(59 + 4))), uses);
}

void TestEditorWindow::otherGamesPickLeavesTheUses_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("slot");

    QTest::newRow("Quenfar 1, slot 5") << GameKind::QF1 << 5;
    QTest::newRow("Quenfar 3, slot 5") << GameKind::QF3 << 5;
    QTest::newRow("Quenfar 3, slot 12") << GameKind::QF3 << 12;
}

// Picking an item (the Torch, whose Quenfar 2 flag is set) in a Quenfar 1 or Quenfar 3 window
// leaves every uses box as it was and only marks the window changed.
void TestEditorWindow::otherGamesPickLeavesTheUses()
{
    QFETCH(GameKind, game);
    QFETCH(int, slot);

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    const QStringList before = usesTexts(editor);
    QVERIFY(pickItem(selector(editor, slot), 1));
    QCOMPARE(selector(editor, slot)->currentIndex(), 1);
    QCOMPARE(usesTexts(editor), before);
    QVERIFY(editor->blnDirty);
}

void TestEditorWindow::failedLoadKeepsWhatWasReadAndRefusesSave_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariantMap>("texts");
    QTest::addColumn<QList<int>>("items");

    const QVariantMap noMoney = {{"txtExperience", ""}, {"txtGold", ""}};

    // Ends after the code of slot 4.
    QVariantMap quenfar1 = noMoney;
    quenfar1.insert({{"txtName", "Aldric"},
                     {"txtHitPointsMax", "40"},
                     {"txtHitPointsCurrent", "35"},
                     {"txtSpellPointsMax", "20"},
                     {"txtSpellPointsCurrent", "15"}});
    QTest::newRow("Quenfar 1, ends in the item slots")
        << GameKind::QF1 << quenfar1File(quenfar1Sample()).left(60) << quenfar1
        << QList<int>{1, 2, 8, 78, -1, -1, -1, -1, -1, -1, -1, -1};

    // Ends after the item codes, before the uses: the presets of the picked items stay.
    QVariantMap quenfar2 = noMoney;
    quenfar2.insert({{"txtName", "Brienne"},
                     {"txtHitPointsMax", "-1"},
                     {"txtItem1Extra", "0"},
                     {"txtItem2Extra", "0"},
                     {"txtItem3Extra", "255"},
                     {"txtItem4Extra", "0"},
                     {"txtItem5Extra", "255"},
                     {"txtItem8Extra", "255"}});
    QTest::newRow("Quenfar 2, ends before the uses")
        << GameKind::QF2 << quenfar2File(quenfar2Sample()).left(59) << quenfar2
        << QList<int>{12, 0, 1, 18, 3, 19, 127, 8, -1, -1, -1, -1};

    // Ends after the points, before the item codes: no item was picked, so no uses box is filled.
    QVariantMap quenfar2Points = noMoney;
    quenfar2Points.insert({{"txtName", "Brienne"},
                           {"txtHitPointsMax", "-1"},
                           {"txtHitPointsCurrent", "-32768"},
                           {"txtSpellPointsCurrent", "9"},
                           {"txtSpellPointsMax", "32767"}});
    for (int slot = 1; slot <= 12; ++slot)
        quenfar2Points.insert(QStringLiteral("txtItem%1Extra").arg(slot), QString());
    QTest::newRow("Quenfar 2, ends before the item codes")
        << GameKind::QF2 << quenfar2File(quenfar2Sample()).left(43) << quenfar2Points
        << QList<int>(12, -1);

    // A single record whose last piece ends after slot 4's uses.
    QVariantMap quenfar3 = noMoney;
    quenfar3.insert({{"txtName", "Alpha"},
                     {"txtHitPointsMax", "31"},
                     {"txtSpellPointsCurrent", "1"},
                     {"txtItem4Extra", "4"},
                     {"txtItem5Extra", ""},
                     {"txtItem12Extra", ""}});
    QTest::newRow("Quenfar 3, record ends in the item slots")
        << GameKind::QF3 << quenfar3Record(quenfar3Sample(1, "Alpha")).left(61) << quenfar3
        << QList<int>{151, 239, 248, 150, -1, -1, -1, -1, -1, -1, -1, -1};
}

// A load that fails shows the load-error message and still opens a counted, unchanged window
// captioned with the path, showing all twelve rows and the Uses column, with the fields read before
// the failure (Quenfar 2: the presets of the items read); its Save explains that the character
// could not be loaded and writes nothing, and it closes without a question.
void TestEditorWindow::failedLoadKeepsWhatWasReadAndRefusesSave()
{
    QFETCH(GameKind, game);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariantMap, texts);
    QFETCH(QList<int>, items);

    const QString path = m_session.write(testGame(game).fileName, bytes);
    SeenBox loadError;
    ModalScript opening;
    opening.then("filedlg", chooseFile(path));
    if (testGame(game).isRoster())
        opening.then("frmQF3Char", pickRecord(0));
    opening.then("QMessageBox", answerBox(QMessageBox::Ok, &loadError));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(game)));
    QVERIFY2(opening.passed(), qPrintable(opening.report()));

    QCOMPARE(loadError.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(loadError.icon, QMessageBox::Warning);
    QCOMPARE(loadError.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(loadError.text.startsWith(LoadErrorStart) && loadError.text.endsWith(LoadErrorEnd),
             qPrintable(loadError.text));

    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QVERIFY(!editor->blnDirty);
    QCOMPARE(editor->parentWidget()->windowTitle(), path);
    for (const fixture::ExpectedControl &expected : fixture::editorControlsAfterAFailedLoad()) {
        const QWidget *widget = control<QWidget>(editor, expected.name);
        QVERIFY2(widget && widget->isVisible(), qPrintable(expected.name));
    }
    for (int slot = 1; slot <= 12; ++slot)
        QCOMPARE(selector(editor, slot)->currentIndex(), items[slot - 1]);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        QCOMPARE(textBox(editor, it.key())->text(), it.value().toString());

    // Nothing can be changed in it: every field is read-only and every selector disabled.
    const QList<QLineEdit *> fields = editor->findChildren<QLineEdit *>(
        QRegularExpression(QStringLiteral("^txt")), Qt::FindDirectChildrenOnly);
    QCOMPARE(fields.size(), fixture::editorTextFieldCount());
    for (QLineEdit *field : fields)
        QVERIFY2(field->isReadOnly(), qPrintable(field->objectName()));
    for (int slot = 1; slot <= 12; ++slot)
        QVERIFY2(!selector(editor, slot)->isEnabled(), qPrintable(QString::number(slot)));
    typeInto(textBox(editor, "txtName"), "Changed");
    QCOMPARE(textBox(editor, "txtName")->text(), texts.value("txtName").toString());
    QVERIFY(!editor->blnDirty);

    SeenBox refusal;
    ModalScript saving;
    saving.then("QMessageBox", answerBox(QMessageBox::Ok, &refusal));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(saving.passed(), qPrintable(saving.report()));
    QCOMPARE(refusal.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(refusal.icon, QMessageBox::Warning);
    QVERIFY2(refusal.text.contains(QStringLiteral("could not be loaded")),
             qPrintable(refusal.text));
    QCOMPARE(readWhole(path), bytes);

    ModalScript noPrompt;
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QTRY_VERIFY(editors(m_session.mainWindow()).isEmpty());
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
}

void TestEditorWindow::closePromptNamesTheCharacterAsLoaded_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closeButton");

    QTest::newRow("Yes, from the menu") << int(QMessageBox::Yes) << false;
    QTest::newRow("No, from the window's close button") << int(QMessageBox::No) << true;
    QTest::newRow("Cancel, from the menu") << int(QMessageBox::Cancel) << false;
}

// Closing a changed window asks, with a question icon and Yes, No and Cancel, "You have made
// changes to your Quenfar 2 character, <name>.  ..." naming the whole name as loaded (15
// characters) even after the name was edited; Yes saves and closes, No closes without writing,
// Cancel keeps the window open and changed; the count and Save/Close follow.
void TestEditorWindow::closePromptNamesTheCharacterAsLoaded()
{
    QFETCH(int, answer);
    QFETCH(bool, closeButton);

    Character character = quenfar2Sample();
    character.name = "Fifteen-Letters";
    const QByteArray original = quenfar2File(character);
    const QString path = m_session.write(QStringLiteral("rogue.tw"), original);
    frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF2, path);
    QVERIFY(editor);
    QCOMPARE(textBox(editor, "txtName")->text(), QStringLiteral("Fifteen-Letter"));
    typeInto(textBox(editor, "txtName"), "Bob");

    SeenBox prompt;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::StandardButton(answer), &prompt));
    if (closeButton)
        editor->parentWidget()->close();
    else
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(prompt.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(prompt.icon, QMessageBox::Question);
    QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(prompt.text, QStringLiteral("You have made changes to your Quenfar 2 character, "
                                         "Fifteen-Letters.  Do you want to save your changes "
                                         "before you close their file?"));
    QCOMPARE(prompt.informativeText, QStringLiteral("Name: Fifteen-Letter \u2192 Bob"));

    const bool stays = answer == QMessageBox::Cancel;
    QTRY_COMPARE(editors(m_session.mainWindow()).size(), stays ? 1 : 0);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, stays ? 1 : 0);
    QCOMPARE(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled(), stays);
    QCOMPARE(menuItem(m_session.mainWindow(), "mnuClose")->isEnabled(), stays);
    QByteArray expected = original;
    if (answer == QMessageBox::Yes)
        expected.replace(0, 4, QByteArray("Bob\0", 4));
    QCOMPARE(readWhole(path), expected);
    if (stays) {
        QVERIFY(editor->blnDirty);
        QCOMPARE(textBox(editor, "txtName")->text(), QStringLiteral("Bob"));
    }
}

void TestEditorWindow::messagesShowPathsAndNamesAsTheyAre_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("held");

    // Names of files (a file dialog reads double quotes as a list of names, so they have single
    // ones) and names of characters, each within 14 characters.
    const QStringList fileNames = {QStringLiteral("%2 & 'a' %1"), QStringLiteral("<b>hero"),
                                   QStringLiteral("&lt;hero")};
    const QStringList characterNames = {QStringLiteral("%2 & \"Al\" %1"),
                                        QStringLiteral("<b>Bo</b>"), QStringLiteral("Tom&lt;Jo")};
    for (const QString &message : {QStringLiteral("load error"), QStringLiteral("not loaded"),
                                   QStringLiteral("save failure")}) {
        for (const QString &fileName : fileNames)
            QTest::addRow("%s, %s", qPrintable(message), qPrintable(fileName))
                << message << fileName;
    }
    for (const QString &name : characterNames)
        QTest::addRow("close prompt, %s", qPrintable(name))
            << QStringLiteral("close prompt") << name;
}

// Every message that holds a path or a character's name shows it exactly as it stands, in its
// place in the text: percent signs, ampersands, quotes and what looks like markup included. The
// load error keeps its own text and adds the path and the reason below it.
void TestEditorWindow::messagesShowPathsAndNamesAsTheyAre()
{
    QFETCH(QString, message);
    QFETCH(QString, held);

    SeenBox seen;
    QString expected;
    if (message == QLatin1String("close prompt")) {
        Character character = quenfar2Sample();
        character.name = held.toLatin1();
        const QString path = m_session.write(QStringLiteral("rogue.tw"), quenfar2File(character));
        frmMain *editor = openCharacter(m_session.mainWindow(), GameKind::QF2, path);
        QVERIFY(editor);
        typeInto(textBox(editor, "txtGold"), "1");
        ModalScript closing;
        closing.then("QMessageBox", answerBox(QMessageBox::Cancel, &seen));
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QVERIFY2(closing.passed(), qPrintable(closing.report()));
        expected = QStringLiteral("You have made changes to your Quenfar 2 character, ") + held +
                   QStringLiteral(".  Do you want to save your changes before you close their "
                                  "file?");
        QCOMPARE(seen.text, expected);
        // Below it, what the save would change.
        QCOMPARE(seen.shown, expected + QStringLiteral("\n\nGold: -5 \u2192 1"));
        return;
    }

    const bool loads = message == QLatin1String("save failure");
    const QByteArray whole = quenfar1File(quenfar1Sample());
    const QString path =
        m_session.write(held + QStringLiteral(".tpw"), loads ? whole : whole.left(11));
    const QString shownPath = QDir::toNativeSeparators(path);
    SeenBox loadError;
    ModalScript opening;
    opening.then("filedlg", chooseFile(path));
    if (!loads)
        opening.then("QMessageBox", answerBox(QMessageBox::Ok, &loadError));
    QVERIFY(trigger(m_session.mainWindow(), openItemOf(GameKind::QF1)));
    QVERIFY2(opening.passed(), qPrintable(opening.report()));
    frmMain *editor = activeEditor(m_session.mainWindow());
    QVERIFY(editor);

    if (message == QLatin1String("load error")) {
        const QString below =
            LoadErrorEnd + QStringLiteral("\n\n") + shownPath +
            QStringLiteral(
                "\n\nThe file ends after 11 bytes, before the Hit Points (Max), bytes 45 "
                "to 46.");
        QVERIFY2(loadError.shown.startsWith(LoadErrorStart) && loadError.shown.endsWith(below),
                 qPrintable(loadError.shown));
        QVERIFY2(loadError.text.startsWith(LoadErrorStart) && loadError.text.endsWith(LoadErrorEnd),
                 qPrintable(loadError.text));
        return;
    }
    if (loads) {
        typeInto(textBox(editor, "txtName"), "Edited");
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(m_session.folder()).mkdir(QFileInfo(path).fileName()));
    }
    ModalScript saving;
    saving.then("QMessageBox", answerBox(QMessageBox::Ok, &seen));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(saving.passed(), qPrintable(saving.report()));
    if (loads) {
        expected = QStringLiteral("The character could not be saved to \u201C") + shownPath +
                   QStringLiteral("\u201D.\n\n");
        QVERIFY2(seen.text.startsWith(expected), qPrintable(seen.text));
        QVERIFY2(seen.shown.startsWith(expected), qPrintable(seen.shown));
        return;
    }
    expected = QStringLiteral("This character could not be loaded, so it cannot be saved: saving "
                              "would write fields that were never read over the character in "
                              "\u201C") +
               shownPath + QStringLiteral("\u201D.");
    QCOMPARE(seen.text, expected);
    QCOMPARE(seen.shown, expected);
}

void TestEditorWindow::closePromptListsWhatTheSaveWouldChange_data()
{
    // Pairs of a control's name and what the player puts into it: a text, or for a selector the
    // code of the item picked.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("listed");

    quenfar::ItemCatalogue items;
    items.InitItemData(&quenfar::Quenfar1Items);
    QTest::newRow("gold") << QStringList{"txtGold", "5000"}
                          << QStringLiteral("Gold: 678 \u2192 5000");
    QTest::newRow("name and an item")
        << QStringList{"cboItem1", "3", "txtName", "Bold"}
        << QStringLiteral("Name: Aldric \u2192 Bold\nItem #1: %1 \u2192 %2")
               .arg(items.name(1), items.name(3));
    QTest::newRow("gold typed and put back")
        << QStringList{"txtGold", "5", "txtGold", "678"} << QString();
    QTest::newRow("five fields, the list cut short")
        << QStringList{"txtSpellPointsCurrent",
                       "1",
                       "txtSpellPointsMax",
                       "2",
                       "txtHitPointsCurrent",
                       "3",
                       "txtGold",
                       "4",
                       "txtName",
                       "Zed"}
        << QStringLiteral("Name: Aldric \u2192 Zed\nGold: 678 \u2192 4\nHit Points (Current): 35 "
                          "\u2192 3\nand 2 other fields");
}

// Below its question, the close prompt lists what a save would change, field by field, from the
// character as opened to the window as it stands, in the window's order and at most a few lines;
// fields typed back to what they were are not listed.
void TestEditorWindow::closePromptListsWhatTheSaveWouldChange()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, listed);

    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        if (edits[i].startsWith(QLatin1String("cbo")))
            QVERIFY(pickItem(control<QComboBox>(editor, edits[i]), edits[i + 1].toInt()));
        else
            typeInto(textBox(editor, edits[i]), edits[i + 1]);
    }

    SeenBox prompt;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::Cancel, &prompt));
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(prompt.text, QStringLiteral("You have made changes to your Quenfar 1 character, "
                                         "Aldric.  Do you want to save your changes before you "
                                         "close their file?"));
    QCOMPARE(prompt.informativeText, listed);
}

void TestEditorWindow::refusedSaveNamesTheFaultAndWritesNothing_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named");

    QTest::newRow("Quenfar 2 uses above 255") << GameKind::QF2 << "txtItem3Extra"
                                              << "300" << QStringList{"Item #3 Uses", "0", "255"};
    QTest::newRow("Quenfar 3 uses below 0") << GameKind::QF3 << "txtItem12Extra"
                                            << "-1" << QStringList{"Item #12 Uses", "0", "255"};
    QTest::newRow("Quenfar 2 uses of letters") << GameKind::QF2 << "txtItem8Extra"
                                               << "many" << QStringList{"Item #8 Uses", "0", "255"};
    QTest::newRow("Quenfar 1 hit points below -32768")
        << GameKind::QF1 << "txtHitPointsMax"
        << "-40000" << QStringList{"Hit Points (Max)", "-32768", "32767"};
    QTest::newRow("Quenfar 3 gold below -2147483648")
        << GameKind::QF3 << "txtGold"
        << "-2147483649" << QStringList{"Gold", "-2147483648", "2147483647"};
    QTest::newRow("file replaced by a folder") << GameKind::QF1 << ""
                                               << "" << QStringList();
}

// A save refused by the limits shows a warning titled "Quenfar Editor" with OK that names the field
// and its range, and moves the focus to that field; a save the file system refuses names the file;
// either way nothing is written and the window stays changed.
void TestEditorWindow::refusedSaveNamesTheFaultAndWritesNothing()
{
    QFETCH(GameKind, game);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, named);

    QString path;
    frmMain *editor = openSample(game, &path);
    QVERIFY(editor);
    QLineEdit *name = textBox(editor, "txtName");
    typeInto(name, "Edited");
    QLineEdit *atFault = field.isEmpty() ? nullptr : textBox(editor, field);
    if (atFault)
        typeInto(atFault, text);
    name->setFocus(Qt::OtherFocusReason);
    QByteArray before = readWhole(path);
    if (!atFault) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(m_session.folder()).mkdir(testGame(game).fileName));
        before.clear();
    }

    SeenBox message;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(message.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    if (!atFault)
        named = QStringList{QDir::toNativeSeparators(path)};
    for (const QString &part : std::as_const(named))
        QVERIFY2(message.text.contains(part), qPrintable(message.text));
    QVERIFY(editor->blnDirty);
    if (atFault) {
        QCOMPARE(readWhole(path), before);
        QCOMPARE(atFault->text(), text);
        QTRY_COMPARE(m_session.mainWindow()->focusWidget(), static_cast<QWidget *>(atFault));
    } else {
        QVERIFY(QFileInfo(path).isDir());
    }
}

void TestEditorWindow::refusedSaveLeavesEveryTextAsTyped_data()
{
    using quenfar::FieldKind;
    using quenfar::SheetField;
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QList<TypedField>>("fields");
    QTest::addColumn<SheetField>("refused");
    QTest::addColumn<QString>("reason");

    const SheetField experience{FieldKind::Experience, 0};
    const SheetField gold{FieldKind::Gold, 0};
    const SheetField hitPointsMax{FieldKind::HitPointsMax, 0};
    const SheetField hitPointsCurrent{FieldKind::HitPointsCurrent, 0};
    const SheetField spellPointsMax{FieldKind::SpellPointsMax, 0};
    const SheetField spellPointsCurrent{FieldKind::SpellPointsCurrent, 0};
    const SheetField name{FieldKind::Name, 0};
    const SheetField uses3{FieldKind::ItemExtra, 3};

    QTest::newRow("Quenfar 1, a typo and a number too large before hit points too low")
        << GameKind::QF1
        << QList<TypedField>{{gold, "12o5", "0", 0},
                             {experience, "99999999999", "2147483647", 2147483647},
                             {hitPointsMax, "-40000", "40", 40}}
        << hitPointsMax
        << QStringLiteral("Hit Points (Max) must be a whole number from -32768 to 32767.");
    QTest::newRow("Quenfar 2, uses above 255 after numbers the tidying replaces")
        << GameKind::QF2
        << QList<TypedField>{{experience, "lots", "0", 0},
                             {spellPointsCurrent, "32767.4", "32767", 32767},
                             {uses3, "300", "30", 30}}
        << uses3 << QStringLiteral("Item #3 Uses must be a whole number from 0 to 255.");
    QTest::newRow("Quenfar 3, gold too low beside points too high and empty")
        << GameKind::QF3
        << QList<TypedField>{{hitPointsCurrent, "99999", "32767", 32767},
                             {spellPointsMax, "", "0", 0},
                             {gold, "-2147483649", "12.5", 12}}
        << gold << QStringLiteral("Gold must be a whole number from -2147483648 to 2147483647.");
    QTest::newRow("Quenfar 1, a name the code page lacks beside letters in gold")
        << GameKind::QF1
        << QList<TypedField>{{gold, "x", "0", 0}, {name, QStringLiteral("Bo\u0141"), "Bob", 0}}
        << name << QStringLiteral("Name cannot hold the character \u201C\u0141\u201D.");
}

// A save the limits refuse writes nothing and changes nothing: every field keeps its text exactly
// as typed, also those the tidying before a save would replace, while the warning names the field
// and the focus goes to it. Once the player mends that field, Save tidies the texts and writes.
void TestEditorWindow::refusedSaveLeavesEveryTextAsTyped()
{
    QFETCH(GameKind, game);
    QFETCH(QList<TypedField>, fields);
    QFETCH(quenfar::SheetField, refused);
    QFETCH(QString, reason);

    QString path;
    frmMain *editor = openSample(game, &path);
    QVERIFY(editor);
    QString mended;
    for (const TypedField &typed : std::as_const(fields)) {
        typeInto(fieldBox(editor, typed.field), typed.typed);
        if (typed.field == refused)
            mended = typed.saved;
    }
    textBox(editor, "txtName")->setFocus(Qt::OtherFocusReason);
    const QByteArray before = readWhole(path);

    SeenBox warning;
    ModalScript refusing;
    refusing.then("QMessageBox", answerBox(QMessageBox::Ok, &warning));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(refusing.passed(), qPrintable(refusing.report()));

    QCOMPARE(warning.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.text, QStringLiteral("Nothing was saved: ") + reason);
    for (const TypedField &typed : std::as_const(fields))
        QCOMPARE(fieldBox(editor, typed.field)->text(), typed.typed);
    QCOMPARE(readWhole(path), before);
    QVERIFY(editor->blnDirty);
    QTRY_COMPARE(m_session.mainWindow()->focusWidget(),
                 static_cast<QWidget *>(fieldBox(editor, refused)));

    typeInto(fieldBox(editor, refused), mended);
    ModalScript noQuestion;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
    QVERIFY(!editor->blnDirty);
    const QByteArray saved = readWhole(path);
    const fixture::Layout layout = fixture::layoutFor(game);
    for (const TypedField &typed : std::as_const(fields)) {
        QCOMPARE(fieldBox(editor, typed.field)->text(), typed.saved);
        const int offset = offsetOf(game, typed.field);
        if (typed.field.kind == quenfar::FieldKind::Name) {
            QCOMPARE(saved.mid(offset, typed.saved.size() + 1), typed.saved.toLatin1() + '\0');
        } else {
            const fixture::Width width = fixture::placeOf(layout, typed.field).width;
            QCOMPARE(fixture::storedNumber(saved, offset, width), typed.stored);
        }
    }
}

void TestEditorWindow::refusedSaveSaysNothingWasSavedAndSelectsTheRefusedText_data()
{
    using quenfar::FieldKind;
    using quenfar::SheetField;
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<SheetField>("refused");
    // Typed into the field; for an item slot, its selection is taken away instead.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    QTest::newRow("Quenfar 1, a name the code page lacks")
        << GameKind::QF1 << SheetField{FieldKind::Name, 0} << QStringLiteral("Bo\u0141")
        << QStringLiteral("Nothing was saved: Name cannot hold the character \u201C\u0141\u201D.");
    QTest::newRow("Quenfar 1, hit points below -32768")
        << GameKind::QF1 << SheetField{FieldKind::HitPointsMax, 0} << QStringLiteral("-40000")
        << QStringLiteral(
               "Nothing was saved: Hit Points (Max) must be a whole number from -32768 to 32767.");
    QTest::newRow("Quenfar 2, uses above 255")
        << GameKind::QF2 << SheetField{FieldKind::ItemExtra, 3} << QStringLiteral("300")
        << QStringLiteral("Nothing was saved: Item #3 Uses must be a whole number from 0 to 255.");
    QTest::newRow("Quenfar 2, a slot with no item")
        << GameKind::QF2 << SheetField{FieldKind::Item, 6} << QString()
        << QStringLiteral("Nothing was saved: Item #6 has no item chosen. Choose one, or "
                          "\u201CNone\u201D for an empty slot.");
    QTest::newRow("Quenfar 3, gold below -2147483648")
        << GameKind::QF3 << SheetField{FieldKind::Gold, 0} << QStringLiteral("-2147483649")
        << QStringLiteral("Nothing was saved: Gold must be a whole number from -2147483648 to "
                          "2147483647.");
    QTest::newRow("Quenfar 3, a slot with no item")
        << GameKind::QF3 << SheetField{FieldKind::Item, 11} << QString()
        << QStringLiteral("Nothing was saved: Item #11 has no item chosen. Choose one, or "
                          "\u201CNone\u201D for an empty slot.");
}

// A save the limits refuse says that nothing was saved, then the refusal's own words; the refused
// field takes the keyboard with its whole text selected, so that the next keys replace it. An item
// slot with no item chosen takes the keyboard. Nothing is written.
void TestEditorWindow::refusedSaveSaysNothingWasSavedAndSelectsTheRefusedText()
{
    QFETCH(GameKind, game);
    QFETCH(quenfar::SheetField, refused);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    QString path;
    frmMain *editor = openSample(game, &path);
    QVERIFY(editor);
    const bool isItem = refused.kind == quenfar::FieldKind::Item;
    QWidget *control =
        isItem ? static_cast<QWidget *>(selector(editor, refused.slot)) : fieldBox(editor, refused);
    if (isItem)
        selector(editor, refused.slot)->setCurrentIndex(-1);
    else
        typeInto(control, typed);
    // The keyboard is elsewhere, at the end of another field's text.
    QLineEdit *elsewhere = textBox(editor, "txtExperience");
    elsewhere->setFocus(Qt::OtherFocusReason);
    elsewhere->end(false);
    const QByteArray before = readWhole(path);

    SeenBox warning;
    ModalScript refusing;
    refusing.then("QMessageBox", answerBox(QMessageBox::Ok, &warning));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(refusing.passed(), qPrintable(refusing.report()));

    QCOMPARE(warning.text, message);
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(readWhole(path), before);
    QTRY_COMPARE(m_session.mainWindow()->focusWidget(), control);
    if (isItem)
        return;
    auto *refusedText = static_cast<QLineEdit *>(control);
    QCOMPARE(refusedText->selectedText(), typed);
    QTest::keyClicks(m_session.mainWindow()->focusWidget(), QStringLiteral("7"));
    QCOMPARE(refusedText->text(), QStringLiteral("7"));
}

void TestEditorWindow::failedSaveAtYesKeepsTheWindowOpen_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("uses text 300") << false;
    QTest::newRow("file replaced by a folder") << true;
}

// When Yes at the close prompt leads to a save that fails, the window stays open, changed and
// counted, with its edits, after the failure is shown.
void TestEditorWindow::failedSaveAtYesKeepsTheWindowOpen()
{
    QFETCH(bool, folder);

    QString path;
    frmMain *editor = openSample(GameKind::QF2, &path);
    QVERIFY(editor);
    typeInto(textBox(editor, "txtName"), "Edited");
    const QByteArray before = readWhole(path);
    if (folder) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(m_session.folder()).mkdir(testGame(GameKind::QF2).fileName));
    } else {
        typeInto(textBox(editor, "txtItem3Extra"), "300");
    }

    SeenBox failure;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::Yes));
    modals.then("QMessageBox", answerBox(QMessageBox::Ok, &failure));
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(failure.icon, QMessageBox::Warning);
    QTest::qWait(50);
    QCOMPARE(editors(m_session.mainWindow()).size(), 1);
    QCOMPARE(m_session.mainWindow()->intOpenFiles, 1);
    QVERIFY(menuItem(m_session.mainWindow(), "mnuSave")->isEnabled());
    QVERIFY(editor->blnDirty);
    QCOMPARE(textBox(editor, "txtName")->text(), QStringLiteral("Edited"));
    if (!folder)
        QCOMPARE(readWhole(path), before);
}

void TestEditorWindow::failingFileCallKeepsTheEditsAndTheOldBytes_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("failingCall");
    // Whether the failing call comes after the one write, so that the file holds the new character.
    QTest::addColumn<bool>("afterTheWrite");
    const char *calls[] = {"open",
                           "identify",
                           "size",
                           "read",
                           "path's identity",
                           "size before the write",
                           "write",
                           "sync",
                           "path's identity after",
                           "size after",
                           "close",
                           "open to read back",
                           "read back"};
    constexpr int Sync = 8;
    for (const GameKind game : fixture::gameKinds()) {
        for (int call = 1; call <= int(std::size(calls)); ++call)
            QTest::addRow("Quenfar %d, %s", quenfar::gameNumber(game), calls[call - 1])
                << game << call << (call >= Sync);
    }
}

// Whichever call of a save fails, the player is told the file and the system's reason, the window
// keeps its edits and stays changed, and the file holds its old bytes, or after the one write
// (a failed sync, close or read back) the old bytes with the complete new character; the next
// save, on a working disk, writes the edits.
void TestEditorWindow::failingFileCallKeepsTheEditsAndTheOldBytes()
{
    QFETCH(GameKind, game);
    QFETCH(int, failingCall);
    QFETCH(bool, afterTheWrite);

    QString path;
    frmMain *editor = openSample(game, &path);
    QVERIFY(editor);
    QLineEdit *gold = textBox(editor, "txtGold");
    typeInto(gold, "4321");
    const QByteArray before = readWhole(path);
    auto failing = std::make_unique<FaultyFileAccess>();
    failing->failAtCall(failingCall);
    editor->setFileAccess(std::move(failing));

    SeenBox message;
    {
        ModalScript modals;
        modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
    QVERIFY2(message.text.contains(FaultyFileAccess::reason()), qPrintable(message.text));
    QVERIFY(editor->blnDirty);
    QCOMPARE(gold->text(), QStringLiteral("4321"));

    const QByteArray after = readWhole(path);
    QCOMPARE(after.size(), before.size());
    const NumberPlaces places = numberPlacesOf(game);
    if (!afterTheWrite) {
        QCOMPARE(after, before);
    } else {
        const SavedSpan span = savedSpanOf(game);
        QCOMPARE(after.first(span.start), before.first(span.start));
        QCOMPARE(after.sliced(span.end), before.sliced(span.end));
        QCOMPARE(storedInt32(after, places.gold), 4321);
    }

    editor->setFileAccess(std::make_unique<quenfar::FileAccess>());
    ModalScript noDialog;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noDialog.passed(), qPrintable(noDialog.report()));
    QVERIFY(!editor->blnDirty);
    QCOMPARE(storedInt32(readWhole(path), places.gold), 4321);
}

void TestEditorWindow::fileChangedOnDiskAsksBeforeTheSave_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("change");
    // The button the player clicks.
    QTest::addColumn<QString>("answer");
    // What the question lists, or nothing where the save asks nothing.
    QTest::addColumn<QStringList>("lines");
    // The file's name, where not the game's usual one.
    QTest::addColumn<QString>("fileName");

    const QStringList answers = {"btnSaveOverChange", "btnReloadFromFile", "btnCancelSave"};
    // The player typed 4321 into Gold, so gold changed in the file is changed by both.
    const QStringList goldLine = {"Changed by both (a save writes yours):",
                                  "Gold: you 4321, the file now 222222"};
    for (const GameKind game : fixture::gameKinds()) {
        for (const QString &answer : answers)
            QTest::addRow("Quenfar %d gold rewritten in place, %s", quenfar::gameNumber(game),
                          qPrintable(answer))
                << game << "gold in place" << answer << goldLine << QString();
        QTest::addRow("Quenfar %d gold renamed over", quenfar::gameNumber(game))
            << game << "gold renamed over" << answers.first() << goldLine << QString();
    }
    QTest::newRow("Quenfar 1 gold rewritten in place, a name with %1 and &")
        << GameKind::QF1 << "gold in place" << answers[2] << goldLine
        << QStringLiteral("50%1 & co\u2019s.tpw");
    QTest::newRow("Quenfar 1 gold rewritten in place, a name that looks like markup")
        << GameKind::QF1 << "gold in place" << answers[2] << goldLine
        << QStringLiteral("<b>hero.tpw");
    // The window follows its character into record 3.
    QTest::newRow("Quenfar 3 records swapped, reload")
        << GameKind::QF3 << "records swapped" << answers[1] << QStringList{"Beta is now record 3."}
        << QString();
    QTest::newRow("Quenfar 3 records swapped, save")
        << GameKind::QF3 << "records swapped" << answers[0] << QStringList{"Beta is now record 3."}
        << QString();
    // Nothing of anyone's is at stake: the save keeps the byte and asks nothing.
    QTest::newRow("Quenfar 1 byte outside the fields")
        << GameKind::QF1 << "hidden byte" << QString() << QStringList() << QString();
    QTest::newRow("Quenfar 2 five fields, the list cut short")
        << GameKind::QF2 << "five fields" << answers[2]
        << QStringList{"Experience is now 1 (it was 54321 when you opened it).",
                       "Hit Points (Max) is now 3 (it was -1 when you opened it).",
                       "Hit Points (Current) is now 4 (it was -32768 when you opened it).",
                       "Spell Points (Max) is now 5 (it was 32767 when you opened it).",
                       "",
                       "Changed by both (a save writes yours):",
                       "Gold: you 4321, the file now 2"}
        << QString();
    QTest::newRow("Quenfar 3 other records renamed over, record 2 as opened")
        << GameKind::QF3 << "other record renamed over" << QString() << QStringList() << QString();
}

namespace {

// The file's bytes as another program leaves them after the change a row of
// fileChangedOnDiskAsksBeforeTheSave names (a roster holds Alpha, Beta and Gamma).
QByteArray changedByAnotherProgram(QByteArray bytes, GameKind game, const QString &change)
{
    if (change.contains(QLatin1String("gold"))) {
        fixture::putNumber(bytes, numberPlacesOf(game).gold, fixture::Width::Int32, 222222);
    } else if (change == QLatin1String("records swapped")) {
        bytes = roster(
            {quenfar3Sample(1, "Alpha"), quenfar3Sample(3, "Gamma"), quenfar3Sample(2, "Beta")});
    } else if (change == QLatin1String("hidden byte")) {
        bytes[20] = 'h';
    } else if (change == QLatin1String("five fields")) {
        using quenfar::FieldKind;
        const FieldKind kinds[] = {FieldKind::Experience, FieldKind::Gold, FieldKind::HitPointsMax,
                                   FieldKind::HitPointsCurrent, FieldKind::SpellPointsMax};
        for (int value = 1; value <= 5; ++value) {
            const FieldKind kind = kinds[value - 1];
            const auto width = quenfar::storedWidthOf(kind) == quenfar::StoredWidth::Int32
                                   ? fixture::Width::Int32
                                   : fixture::Width::Int16;
            fixture::putNumber(bytes, offsetOf(game, {kind, 0}), width, value);
        }
    } else {
        bytes.replace(1, 3, "xyz");
    }
    return bytes;
}

} // namespace

// A save into a file whose character another program changed, rewritten in place or written anew
// and renamed over the path, first asks: a question titled "Quenfar Editor" that names the file
// and lists what changed, with Save My Edits, Reload From File and Cancel, Cancel the default.
// Saving writes the edits into the file as it now is; reloading shows the character as the file
// now holds it, writes nothing and leaves the window unchanged; Cancel writes nothing and the
// window keeps its edits. After saving or reloading, the next save asks nothing. A roster whose
// other records changed holds the window's record as opened, and a byte outside the fields is
// nobody's edit: nothing is asked. A character moved to another record is followed there.
void TestEditorWindow::fileChangedOnDiskAsksBeforeTheSave()
{
    QFETCH(GameKind, game);
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QStringList, lines);
    QFETCH(QString, fileName);

    const QString path = m_session.write(fileName.isEmpty() ? testGame(game).fileName : fileName,
                                         testGame(game).sampleFile());
    frmMain *editor = editorfixture::openSample(m_session.mainWindow(), game, path);
    QVERIFY(editor);
    QLineEdit *gold = textBox(editor, "txtGold");
    typeInto(gold, "4321");

    const QByteArray bytes = changedByAnotherProgram(readWhole(path), game, change);
    // Where the character's gold is once the file has changed: in record 3 after the swap.
    const int goldAt = numberPlacesOf(game).gold +
                       (change == QLatin1String("records swapped") ? testGame(game).recordSize : 0);
    if (change.contains(QLatin1String("renamed over"))) {
        const QString written = m_session.write(QStringLiteral("other.new"), bytes);
        QVERIFY(std::rename(QFile::encodeName(written).constData(),
                            QFile::encodeName(path).constData()) == 0);
    } else {
        QVERIFY(writeWhole(path, bytes));
    }
    const QByteArray changed = readWhole(path);

    if (lines.isEmpty()) {
        ModalScript noQuestion;
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
        QVERIFY(!editor->blnDirty);
        const QByteArray saved = readWhole(path);
        QCOMPARE(storedInt32(saved, goldAt), 4321);
        QCOMPARE(saved.at(20), changed.at(20));
        return;
    }
    SeenBox question;
    {
        ModalScript modals;
        modals.then("QMessageBox", clickButton(answer, &question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(question.title, QStringLiteral("Quenfar Editor"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.defaultButton, QStringLiteral("btnCancelSave"));
    question.buttonTexts.sort();
    QCOMPARE(question.buttonTexts, (QStringList{"&Reload From File", "&Save My Edits", "Cancel"}));
    QCOMPARE(question.text,
             QStringLiteral("Another program changed this character in \u201C%1\u201D after you "
                            "opened it:\n\n%2\n\nSave your edits into the file as it is now, "
                            "or reload the character from it and drop your edits?")
                 .arg(QDir::toNativeSeparators(path), lines.join(QLatin1Char('\n'))));
    QCOMPARE(question.shown, question.text);

    if (answer == QLatin1String("btnCancelSave")) {
        QCOMPARE(readWhole(path), changed);
        QVERIFY(editor->blnDirty);
        QCOMPARE(gold->text(), QStringLiteral("4321"));
        return;
    }
    QVERIFY(!editor->blnDirty);
    if (answer == QLatin1String("btnReloadFromFile")) {
        QCOMPARE(readWhole(path), changed);
        QCOMPARE(gold->text(), QString::number(storedInt32(changed, goldAt)));
    } else {
        QCOMPARE(storedInt32(readWhole(path), goldAt), 4321);
    }
    typeInto(gold, "5");
    ModalScript noQuestion;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
    QCOMPARE(storedInt32(readWhole(path), goldAt), 5);
}

// Two windows on one roster record each save in place without a question, and the later save
// wins, whichever window saved first.
void TestEditorWindow::windowsOnOneRecordSaveWithoutAQuestion()
{
    QString path;
    frmMain *first = openSample(GameKind::QF3, &path);
    QVERIFY(first);
    frmMain *second = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 2);
    QVERIFY(second);
    const int goldAt = numberPlacesOf(GameKind::QF3).gold;

    ModalScript noQuestion;
    for (const auto &[editor, gold] :
         {std::pair{first, 111}, std::pair{second, 222}, std::pair{first, 333}}) {
        mdiArea(m_session.mainWindow())
            ->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
        typeInto(textBox(editor, "txtGold"), QString::number(gold));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY(!editor->blnDirty);
        QCOMPARE(storedInt32(readWhole(path), goldAt), gold);
    }
    QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
}

// Typing "dmnd" into a selector offers exactly the items whose names contain it, in any letter
// case, and picking one from the offer selects that item's own code, which the save stores.
void TestEditorWindow::typedTextOffersTheMatchingItems()
{
    QString path;
    frmMain *editor = openSample(GameKind::QF1, &path);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 1);

    typeInto(combo, "dmnd");
    QCompleter *completer = combo->completer();
    QVERIFY(completer);
    QTRY_VERIFY(completer->popup()->isVisible());
    QStringList offered;
    for (int row = 0; row < completer->completionModel()->rowCount(); ++row)
        offered << completer->completionModel()->index(row, 0).data().toString();
    QCOMPARE(offered,
             (QStringList{"Dmnd Sword", "Dmnd Shield", "Dmnd Dagger", "Dmnd Helm", "Dmnd Plate"}));

    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_VERIFY(!completer->popup()->isVisible());
    QCOMPARE(combo->currentIndex(), 79);
    QCOMPARE(combo->currentText(), QStringLiteral("Dmnd Shield"));
    QVERIFY(editor->blnDirty);

    textBox(editor, "txtName")->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!combo->hasFocus());
    QCOMPARE(combo->currentIndex(), 79);
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QCOMPARE(quint8(readWhole(path).at(53)), quint8(79));
}

void TestEditorWindow::textMatchingNoItemGoesBackToTheSelectedItem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");

    QTest::newRow("no such item, Tab") << "zzz" << false;
    QTest::newRow("no such item, Enter") << "zzz" << true;
    QTest::newRow("part of names, Tab") << "dmnd" << false;
    QTest::newRow("emptied, Tab") << "" << false;
}

// Text typed into a selector that names no item goes back to the selected item's name when the
// field is left with Tab (or Enter is pressed), and the selection stays on its code.
void TestEditorWindow::textMatchingNoItemGoesBackToTheSelectedItem()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);

    QString path;
    frmMain *editor = openSample(GameKind::QF1, &path);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 2);
    QCOMPARE(combo->currentText(), QStringLiteral("Lamp"));

    typeInto(combo, typed);
    QCOMPARE(combo->currentText(), typed);
    if (enter) {
        pressKey(Qt::Key_Return);
    } else {
        pressKey(Qt::Key_Tab);
        QTRY_VERIFY(!combo->hasFocus());
    }
    QTRY_COMPARE(combo->currentText(), QStringLiteral("Lamp"));
    QCOMPARE(combo->currentIndex(), 2);

    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QCOMPARE(quint8(readWhole(path).at(55)), quint8(2));
}

// The "x" entries of a Quenfar 3 selector stay apart: the "x" at 239 keeps code 239 when the field
// is entered and left or Enter is pressed in it, a picked "x" at 224 keeps 224, and the save stores
// those codes.
void TestEditorWindow::placeholderEntriesKeepTheirOwnCode()
{
    QString path;
    frmMain *editor = openSample(GameKind::QF3, &path);
    QVERIFY(editor);
    QComboBox *second = selector(editor, 2);
    QComboBox *third = selector(editor, 3);
    QCOMPARE(second->currentIndex(), 239);
    QLineEdit *name = textBox(editor, "txtName");

    second->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(second->hasFocus());
    name->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!second->hasFocus());
    QCOMPARE(second->currentIndex(), 239);

    second->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(second->hasFocus());
    const QSignalSpy enterReachedTheField(second->lineEdit(), &QLineEdit::returnPressed);
    pressKey(Qt::Key_Return);
    QCOMPARE(enterReachedTheField.count(), 1);
    QCOMPARE(second->currentIndex(), 239);

    QVERIFY(pickItem(third, 224));
    QCOMPARE(third->currentText(), QStringLiteral("x"));
    third->setFocus(Qt::OtherFocusReason);
    name->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!third->hasFocus());
    QCOMPARE(third->currentIndex(), 224);

    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    const QByteArray saved = readWhole(path);
    QCOMPARE(quint8(saved.at(offsetOf(GameKind::QF3, {quenfar::FieldKind::Item, 1}))), quint8(151));
    QCOMPARE(quint8(saved.at(offsetOf(GameKind::QF3, {quenfar::FieldKind::Item, 2}))), quint8(239));
    QCOMPARE(quint8(saved.at(offsetOf(GameKind::QF3, {quenfar::FieldKind::Item, 3}))), quint8(224));
}

namespace {

// The keys a row of typedTextChangesTheItemOnlyWhenConfirmed presses after its text.
const QList<int> EscapeKeys = {Qt::Key_Escape};
const QList<int> EscapeTabKeys = {Qt::Key_Escape, Qt::Key_Tab};
const QList<int> TabKeys = {Qt::Key_Tab};
const QList<int> EnterKeys = {Qt::Key_Return};

void addQuenfar3TypedRows()
{
    // Quenfar 3: 22 codes share the name "x"; Bard Bow is 74.
    QTest::newRow("QF3 x over Bard Bow, Escape: the name is back")
        << GameKind::QF3 << 74 << "x" << EscapeKeys << 74 << "Bard Bow"
        << "";
    QTest::newRow("QF3 x over Bard Bow, Escape, Tab")
        << GameKind::QF3 << 74 << "x" << EscapeTabKeys << 74 << "Bard Bow"
        << "";
    QTest::newRow("QF3 x over Bard Bow, Tab")
        << GameKind::QF3 << 74 << "x" << TabKeys << 74 << "Bard Bow"
        << "";
    QTest::newRow("QF3 x over Bard Bow, Enter: names 22 items")
        << GameKind::QF3 << 74 << "x" << EnterKeys << 74 << "Bard Bow"
        << "";
    QTest::newRow("QF3 X over the x at 239, Tab")
        << GameKind::QF3 << 239 << "X" << TabKeys << 239 << "x"
        << "";
    QTest::newRow("QF3 X over the x at 239, Enter")
        << GameKind::QF3 << 239 << "X" << EnterKeys << 239 << "x"
        << "";
    QTest::newRow("QF3 halb, Enter: part of two names")
        << GameKind::QF3 << 2 << "halb" << EnterKeys << 2 << "Lamp"
        << "";
    QTest::newRow("QF3 x, Up twice to the last x but one, Enter")
        << GameKind::QF3 << 74 << "x" << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Return} << 238
        << "x"
        << "";
}

void addQuenfar1TypedRows()
{
    // Quenfar 1, over the Lamp (2).
    QTest::newRow("QF1 dagger, Enter: names an item, part of others")
        << GameKind::QF1 << 2 << "dagger" << EnterKeys << 5 << "Dagger"
        << "";
    QTest::newRow("QF1 halb, Enter: part of one name")
        << GameKind::QF1 << 2 << "halb" << EnterKeys << 7 << "Halbard"
        << "";
    QTest::newRow("QF1 halb, Tab: left unconfirmed")
        << GameKind::QF1 << 2 << "halb" << TabKeys << 2 << "Lamp"
        << "";
    QTest::newRow("QF1 dmnd, Enter: part of five names")
        << GameKind::QF1 << 2 << "dmnd" << EnterKeys << 2 << "Lamp"
        << "";
    QTest::newRow("QF1 dmnd, Escape") << GameKind::QF1 << 2 << "dmnd" << EscapeKeys << 2 << "Lamp"
                                      << "";
    QTest::newRow("QF1 dmnd, Down, Enter: the first offered")
        << GameKind::QF1 << 2 << "dmnd" << QList<int>{Qt::Key_Down, Qt::Key_Return} << 78
        << "Dmnd Sword"
        << "";
    QTest::newRow("QF1 nothing typed, Down: the next item")
        << GameKind::QF1 << 2 << "" << QList<int>{Qt::Key_Down} << 3 << "Broadsword"
        << "";
}

void addQuenfar2TypedRows()
{
    // Quenfar 2, over the Leather Armor (12) with 3 uses: only a change of item presets them.
    QTest::newRow("QF2 torch, Enter: names an item, part of another")
        << GameKind::QF2 << 12 << "torch" << EnterKeys << 1 << "Torch"
        << "255";
    QTest::newRow("QF2 halb, Enter") << GameKind::QF2 << 12 << "halb" << EnterKeys << 7 << "Halbard"
                                     << "255";
    QTest::newRow("QF2 torch, Escape, Tab")
        << GameKind::QF2 << 12 << "torch" << EscapeTabKeys << 12 << "Leather Armor"
        << "3";
    QTest::newRow("QF2 halb, Tab")
        << GameKind::QF2 << 12 << "halb" << TabKeys << 12 << "Leather Armor"
        << "3";
    QTest::newRow("QF2 leather armor, Enter: the item already there")
        << GameKind::QF2 << 12 << "leather armor" << EnterKeys << 12 << "Leather Armor"
        << "3";
    QTest::newRow("QF2 nothing typed, Up")
        << GameKind::QF2 << 12 << "" << QList<int>{Qt::Key_Up} << 11 << "Tower Shield"
        << "255";
}

} // namespace

void TestEditorWindow::typedTextChangesTheItemOnlyWhenConfirmed_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("uses");

    addQuenfar3TypedRows();
    addQuenfar1TypedRows();
    addQuenfar2TypedRows();
}

// With the keyboard in slot 1 (reached with Tab from the field before it), typed text changes the
// item only when Enter confirms text that names an item or is part of exactly one name, or when an
// arrow key or the offer picks one; Escape puts the chosen item's name back, and so does leaving
// the field. Position decides, not name: the "x" placeholders stay apart. A Quenfar 2 slot's uses
// follow only a change of item, and the save stores the code shown.
void TestEditorWindow::typedTextChangesTheItemOnlyWhenConfirmed()
{
    QFETCH(GameKind, game);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(int, code);
    QFETCH(QString, shown);
    QFETCH(QString, uses);

    QString path;
    frmMain *editor = openWithFirstItem(game, start, &path);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 1);
    QCOMPARE(combo->currentIndex(), start);
    QLineEdit *usesBox = textBox(editor, "txtItem1Extra");
    const QString storedUses = usesBox->text();

    QLineEdit *before = textBox(editor, "txtHitPointsCurrent");
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QTRY_VERIFY(combo->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    if (!typed.isEmpty())
        QCOMPARE(combo->currentText(), typed);
    for (int key : std::as_const(keys))
        pressKey(Qt::Key(key));

    QCOMPARE(combo->currentIndex(), code);
    QCOMPARE(combo->currentText(), shown);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(editor->blnDirty, code != start);
    if (testGame(game).presetsUses)
        QCOMPARE(usesBox->text(), uses);
    else
        QCOMPARE(usesBox->text(), storedUses);

    textBox(editor, "txtName")->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(!combo->hasFocus());
    QCOMPARE(combo->currentIndex(), code);
    QCOMPARE(combo->currentText(), shown);
    typeInto(textBox(editor, "txtName"), "Edited");
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    const QByteArray saved = readWhole(path);
    const SlotPlaces places = firstSlotOf(game);
    QCOMPARE(quint8(saved.at(places.code)), quint8(code));
    if (testGame(game).presetsUses)
        QCOMPARE(QString::number(quint8(saved.at(places.uses))), uses);
}

void TestEditorWindow::wheelTurnsOnlyTheSelectorInFocus_data()
{
    QTest::addColumn<GameKind>("game");
    // Slot 2 holds the Lamp (2) in Quenfar 1, None in Quenfar 2 and the x at 239 in Quenfar 3. One
    // notch on: the Broadsword, the Torch (whose Quenfar 2 uses are preset to 255) and 240.
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind;
}

// The wheel turned over a selector the keyboard is not in changes nothing (in Quenfar 2 not the
// uses either) and does not take the focus there; in the selector that has the focus it moves one
// item per notch, through the same handling as a pick.
void TestEditorWindow::wheelTurnsOnlyTheSelectorInFocus()
{
    QFETCH(GameKind, game);

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 2);
    const int start = combo->currentIndex();
    QLineEdit *uses = textBox(editor, "txtItem2Extra");
    const QString storedUses = uses->text();
    QLineEdit *name = textBox(editor, "txtName");
    name->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(name->hasFocus());

    turnWheel(combo, -1);
    turnWheel(combo, -1);
    QVERIFY(name->hasFocus());
    QCOMPARE(combo->currentIndex(), start);
    QCOMPARE(uses->text(), storedUses);
    QVERIFY(!editor->blnDirty);

    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->hasFocus());
    turnWheel(combo, -1);
    QCOMPARE(combo->currentIndex(), start + 1);
    QCOMPARE(combo->currentText(), combo->itemText(start + 1));
    QVERIFY(editor->blnDirty);
    // The uses follow the item where its pick presets them, and stay as stored elsewhere.
    const QList<bool> presets = expecteditems::itemsOf(game).presets;
    if (testGame(game).presetsUses)
        QCOMPARE(uses->text(), presets.at(start + 1) ? QStringLiteral("255") : QStringLiteral("0"));
    else
        QCOMPARE(uses->text(), storedUses);
}

void TestEditorWindow::selectorsTurnSearchableOnlyWhileTheKeyboardIsInThem_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QStringList>("order");
    for (const TestGame &game : testGames())
        QTest::newRow(qPrintable(game.title)) << game.kind << fixture::editorTabOrder(game);
}

// A window's selectors open as plain drop-down lists, with no line edit or completer of their own.
// Tab walks the fields in their fixed order; a selector it reaches becomes a search field with its
// item's name selected, and turns plain again when Tab leaves it. Walking all of them changes
// nothing: no item, no uses (no Quenfar 2 preset), no change mark.
void TestEditorWindow::selectorsTurnSearchableOnlyWhileTheKeyboardIsInThem()
{
    QFETCH(GameKind, game);
    QFETCH(QStringList, order);

    frmMain *editor = openSample(game);
    QVERIFY(editor);
    QList<int> codes;
    for (int slot = 1; slot <= 12; ++slot) {
        QVERIFY(!selector(editor, slot)->isEditable());
        codes << selector(editor, slot)->currentIndex();
    }
    QCOMPARE(editor->findChildren<QLineEdit *>().size(), fixture::editorTextFieldCount());
    QVERIFY(editor->findChildren<QCompleter *>().isEmpty());
    const QStringList uses = usesTexts(editor);

    QWidget *start = textBox(editor, "txtName");
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());
    QStringList visited;
    QWidget *at = start;
    do {
        visited << at->objectName();
        if (auto *combo = qobject_cast<QComboBox *>(at)) {
            QVERIFY2(combo->isEditable(), qPrintable(at->objectName()));
            QCOMPARE(combo->lineEdit()->selectedText(), combo->itemText(combo->currentIndex()));
        }
        QTest::keyClick(at, Qt::Key_Tab);
        if (auto *left = qobject_cast<QComboBox *>(at))
            QVERIFY2(!left->isEditable(), qPrintable(at->objectName()));
        at = QApplication::focusWidget();
    } while (at && at != start && visited.size() <= order.size());
    QCOMPARE(visited, order);

    for (int slot = 1; slot <= 12; ++slot)
        QCOMPARE(selector(editor, slot)->currentIndex(), codes[slot - 1]);
    QCOMPARE(usesTexts(editor), uses);
    QVERIFY(!editor->blnDirty);
}

void TestEditorWindow::typingAfterTheListClosedStartsASearch_data()
{
    QTest::addColumn<bool>("arrowFirst");
    QTest::newRow("typing at once") << false;
    QTest::newRow("an arrow key, then typing") << true;
}

// A click on a selector opens its list as a plain drop-down list's does; once the list is closed
// again, the first letter typed starts a search instead of jumping to an item, and none is lost,
// also after an arrow key has chosen the next item.
void TestEditorWindow::typingAfterTheListClosedStartsASearch()
{
    QFETCH(bool, arrowFirst);

    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 2);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QTRY_VERIFY(combo->view()->isVisible());
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!combo->view()->isVisible());
    QTRY_VERIFY(combo->hasFocus());
    QCOMPARE(combo->currentIndex(), 2);
    const int chosen = arrowFirst ? 3 : 2;
    if (arrowFirst)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), chosen);

    QTest::keyClicks(QApplication::focusWidget(), "dmnd");
    QCOMPARE(combo->currentIndex(), chosen);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), QStringLiteral("dmnd"));
    QTRY_VERIFY(combo->completer()->popup()->isVisible());
    QCOMPARE(combo->completer()->completionCount(), 5);
    QCOMPARE(editor->blnDirty, arrowFirst);
}

// The line edit's own menu opens on a selector the keyboard has made searchable, takes the focus
// while it is open and closes again with the selector still searchable, its item and the window
// unchanged.
void TestEditorWindow::contextMenuOfASearchableSelectorLeavesItAsItWas()
{
    frmMain *editor = openSample(GameKind::QF3);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, 5);
    const int code = combo->currentIndex();
    combo->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(combo->isEditable());

    QLineEdit *text = combo->lineEdit();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, text->rect().center(),
                                 text->mapToGlobal(text->rect().center()));
    QApplication::sendEvent(text, &rightClick);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QVERIFY(combo->isEditable());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QTRY_VERIFY(combo->hasFocus());
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentIndex(), code);
    QCOMPARE(combo->currentText(), combo->itemText(code));
    QVERIFY(!editor->blnDirty);
}

void TestEditorWindow::offerShowsWholeRowsInTheSelectorsFont_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("matches");
    QTest::addColumn<bool>("atScreenBottom");

    QTest::newRow("five names below") << 1 << "dmnd" << 5 << false;
    QTest::newRow("more names than it shows, below") << 1 << "s" << 62 << false;
    QTest::newRow("more names than it shows, above") << 8 << "s" << 62 << true;
}

// The names offered for typed text stand in the selector's own font (the one fitted to the
// window), and the offer is as high as its frame and a whole number of rows: every name it shows
// is shown whole, also where it opens above a selector at the foot of the screen.
void TestEditorWindow::offerShowsWholeRowsInTheSelectorsFont()
{
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(int, matches);
    QFETCH(bool, atScreenBottom);

    frmMain *editor = openSample(GameKind::QF1);
    QVERIFY(editor);
    QComboBox *combo = selector(editor, slot);
    if (atScreenBottom) {
        // The window at the foot of the workspace, which fills the screen.
        QWidget *frame = editor->parentWidget();
        frame->move(frame->x(), frame->parentWidget()->height() - frame->height());
        const int roomBelow = combo->screen()->availableGeometry().bottom() -
                              combo->mapToGlobal(combo->rect().bottomLeft()).y();
        QVERIFY2(roomBelow < 60, qPrintable(QString::number(roomBelow)));
    }

    typeInto(combo, typed);
    QCompleter *completer = combo->completer();
    QVERIFY(completer);
    QAbstractItemView *offer = completer->popup();
    QTRY_VERIFY(offer->isVisible());
    QCOMPARE(completer->completionCount(), matches);

    QCOMPARE(offer->font(), combo->font());
    QCOMPARE(QFontInfo(offer->font()).pixelSize(), QFontInfo(editor->font()).pixelSize());
    const int rowHeight = offer->sizeHintForRow(0);
    const int rows = std::min(matches, completer->maxVisibleItems());
    QCOMPARE(offer->height(), rows * rowHeight + 2 * offer->frameWidth());
    const QRect comboOnScreen(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    if (atScreenBottom)
        QVERIFY(offer->geometry().bottom() < comboOnScreen.bottom());
    else
        QVERIFY(offer->geometry().top() > comboOnScreen.top());
}

void TestEditorWindow::fieldsCarryTheirLabelsAsAccessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    QTest::newRow("name") << "txtName"
                          << "Name";
    QTest::newRow("experience") << "txtExperience"
                                << "Experience";
    QTest::newRow("gold") << "txtGold"
                          << "Gold";
    QTest::newRow("maximum hit points") << "txtHitPointsMax"
                                        << "Hit Points (Max)";
    QTest::newRow("current spell points") << "txtSpellPointsCurrent"
                                          << "Spell Points (Current)";
    QTest::newRow("item 3") << "cboItem3"
                            << "Item #3";
    QTest::newRow("item 12") << "cboItem12"
                             << "Item #12";
    QTest::newRow("uses 3") << "txtItem3Extra"
                            << "Item #3 Uses";
    QTest::newRow("uses 12") << "txtItem12Extra"
                             << "Item #12 Uses";
}

// Each text field, selector and uses box tells a screen reader its label, so they can be told
// apart.
void TestEditorWindow::fieldsCarryTheirLabelsAsAccessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QString, name);

    frmMain *editor = openSample(GameKind::QF3);
    QVERIFY(editor);
    QWidget *widget = editorfixture::control<QWidget>(editor, control);
    QVERIFY(widget);
    QCOMPARE(widget->accessibleName(), name);
    // Qt on Linux reports a selector's current item as its name and its label through the
    // "labelled by" relation, which screen readers there read out; elsewhere the name is the label.
    QAccessibleInterface *reported = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(reported);
    QStringList heard = {reported->text(QAccessible::Name)};
    const auto labels = reported->relations(QAccessible::Label);
    for (const auto &label : labels)
        heard << label.first->text(QAccessible::Name);
    QVERIFY2(heard.contains(name), qPrintable(heard.join(QStringLiteral(", "))));
}

void TestEditorWindow::fontFitsEveryLabelWholeForEachBaseFont_data()
{
    QTest::addColumn<GameKind>("game");
    for (const GameKind game : fixture::gameKinds()) {
        QTest::addRow("Quenfar %d", quenfar::gameNumber(game)) << game;
    }
}

// Each window of a game takes the largest size of the player's font, at most that font's own, at
// which every one of its labels shows whole; a window opened after the player changed the font
// fits to the new one, and one opened with the first font again gets the first fit back.
void TestEditorWindow::fontFitsEveryLabelWholeForEachBaseFont()
{
    QFETCH(GameKind, game);

    const QFont before = QApplication::font();
    auto fitFor = [this, game](qreal pointSize) {
        QFont base = QApplication::font();
        base.setPointSizeF(pointSize);
        QApplication::setFont(base);
        frmMain *editor = openSample(game);
        if (!editor)
            return QFont();
        const QFont font = editor->font();
        const QFontMetrics metrics(font);
        for (const QLabel *label : editor->findChildren<QLabel *>()) {
            if (!label->wordWrap() && metrics.horizontalAdvance(label->text()) > label->width())
                qWarning("%s is cut", qPrintable(label->objectName()));
        }
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        const QFontMetrics largerMetrics(larger);
        const QList<QLabel *> labels = editor->findChildren<QLabel *>();
        const bool largerFits = std::all_of(labels.cbegin(), labels.cend(), [&](const QLabel *l) {
            return l->wordWrap() || largerMetrics.horizontalAdvance(l->text()) <= l->width();
        });
        if (font.pointSizeF() < pointSize && largerFits)
            qWarning("a larger font fits too");
        return font;
    };

    QTest::failOnWarning(QRegularExpression(QStringLiteral("is cut|a larger font fits")));
    const QFont small = fitFor(6);
    const QFont wide = fitFor(20);
    const QFont smallAgain = fitFor(6);
    QApplication::setFont(before);
    QCOMPARE(small.pointSizeF(), 6.0);
    QVERIFY2(wide.pointSizeF() < 20 && wide.pointSizeF() > 6, qPrintable(wide.toString()));
    QCOMPARE(smallAgain, small);
}

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
