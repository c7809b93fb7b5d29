// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's answers to a character changed on disk, driven through the Save command and
// the real question: the merge the save writes and the window then shows, the character followed
// through its roster or never written over another, a file cut short, a question asked again; the
// close prompt's list of what a save would store; and a save the file system did not keep.
#include "tests/support/editorfixtures.h"
#include "tests/support/lostwritefileaccess.h"

#include "items/itemcatalogue.h"

using namespace editorfixture;

namespace {

// The character the tests edit, and the file it is in: its own, or record 2 of Alpha, Beta and
// Gamma.
Character sampleOf(GameKind game)
{
    return testGame(game).sample;
}

const Character Alpha = quenfar3Sample(1, "Alpha");
const Character Gamma = quenfar3Sample(3, "Gamma");

QByteArray fileWith(GameKind game, const Character &character)
{
    return testGame(game).fileWith(character);
}

qint64 startOf(GameKind game)
{
    return testGame(game).startOf(testGame(game).sampleRecord());
}

qint64 startOf(GameKind game, int record)
{
    return testGame(game).startOf(record);
}

// Edits as the player makes them: "Gold=4321" types into txtGold, "Item3=7" picks code 7 in
// cboItem3.
[[nodiscard]] bool editFields(QWidget *editor, const QStringList &edits)
{
    for (const QString &edit : edits) {
        const QString name = edit.section(QLatin1Char('='), 0, 0);
        const QString value = edit.section(QLatin1Char('='), 1);
        if (fixture::fieldNamed(name).kind == quenfar::FieldKind::Item) {
            if (!pickItem(control<QComboBox>(editor, QStringLiteral("cbo") + name), value.toInt()))
                return false;
        } else {
            typeInto(textBox(editor, QStringLiteral("txt") + name), value);
        }
    }
    return true;
}

// The value the window shows in a field.
QString shown(QWidget *editor, const QString &name)
{
    if (fixture::fieldNamed(name).kind == quenfar::FieldKind::Item)
        return QString::number(
            control<QComboBox>(editor, QStringLiteral("cbo") + name)->currentIndex());
    return textBox(editor, QStringLiteral("txt") + name)->text();
}

QString questionText(const QString &path, const QString &since, const QStringList &lines,
                     const QString &ending)
{
    return QStringLiteral("Another program changed this character in \u201C%1\u201D after you %2 "
                          "it:\n\n%3\n\n%4")
        .arg(QDir::toNativeSeparators(path), since, lines.join(QLatin1Char('\n')), ending);
}

const QString SaveOrReload = QStringLiteral("Save your edits into the file as it is now, or reload "
                                            "the character from it and drop your edits?");
const QString ReloadOrCancel =
    QStringLiteral("Your edits cannot be saved there. Reload to drop them and show what the file "
                   "holds now, or cancel to keep them in this window.");
const QString CancelOnly =
    QStringLiteral("Your edits cannot be saved there; Cancel keeps them in this window.");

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

// Notes the box, then clicks Cancel: for a question whose other buttons the test looks at.
ModalScript::Action cancelBox(SeenBox *seen)
{
    return clickButton(QStringLiteral("btnCancelSave"), seen);
}

QStringList sortedButtons(SeenBox box)
{
    box.buttonTexts.sort();
    return box.buttonTexts;
}

} // namespace

class TestChangeQuestion : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveMyEditsWritesTheMergeAndTheWindowShowsIt_data();
    void saveMyEditsWritesTheMergeAndTheWindowShowsIt();
    void characterMovedInItsRosterIsFollowed_data();
    void characterMovedInItsRosterIsFollowed();
    void anotherCharacterInItsPlaceIsOnlyOfferedForAReload_data();
    void anotherCharacterInItsPlaceIsOnlyOfferedForAReload();
    void fileCutBeforeTheCharacterOffersOnlyCancel_data();
    void fileCutBeforeTheCharacterOffersOnlyCancel();
    void fileChangedWhileTheQuestionIsOpenIsAskedAgain_data();
    void fileChangedWhileTheQuestionIsOpenIsAskedAgain();
    void afterASaveTheQuestionAndThePromptCompareWithIt_data();
    void afterASaveTheQuestionAndThePromptCompareWithIt();
    void closePromptListsWhatTheSaveWouldStore_data();
    void closePromptListsWhatTheSaveWouldStore();
    void windowsOnRecordsTwoTwoAndThreeSaveByTurnsWithoutAQuestion();
    void saveTheFileSystemDidNotKeepLeavesTheWindowChanged();
    void byteFarFromTheCharacterOfALargeFileIsAskedAbout_data();
    void byteFarFromTheCharacterOfALargeFileIsAskedAbout();

private:
    // Writes the file and opens its character (record 2 of a roster) in a new window.
    frmMain *openOn(GameKind game, const QByteArray &bytes, QString *path);

    MainWindowSession m_session;
};

void TestChangeQuestion::init()
{
    m_session.start(MainWindowSession::Ready::Active);
}

void TestChangeQuestion::cleanup()
{
    m_session.stop();
}

frmMain *TestChangeQuestion::openOn(GameKind game, const QByteArray &bytes, QString *path)
{
    *path = m_session.write(testGame(game).fileName, bytes);
    frmMain *editor = openCharacter(m_session.mainWindow(), game, *path, 2);
    if (editor && !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    return editor;
}

void TestChangeQuestion::saveMyEditsWritesTheMergeAndTheWindowShowsIt_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QStringList>("player");
    QTest::addColumn<QStringList>("changes");
    // What the question lists; empty where the save asks nothing.
    QTest::addColumn<QStringList>("lines");
    // What the save puts into the file as the game left it.
    QTest::addColumn<QStringList>("written");

    for (const GameKind game : fixture::gameKinds()) {
        const Character was = sampleOf(game);
        const QByteArray tag = fixture::gameName(game).toLatin1();
        QTest::addRow("%s the game changes fields the player did not touch", tag.constData())
            << game << QStringList{"Gold=4321"}
            << QStringList{"Experience=99999", "HitPointsMax=321"}
            << QStringList{QStringLiteral("Experience is now 99999 (it was %1 when you opened it).")
                               .arg(was.experience),
                           QStringLiteral("Hit Points (Max) is now 321 (it was %1 when you opened "
                                          "it).")
                               .arg(was.hitPointsMax)}
            << QStringList{"Gold=4321"};
        QTest::addRow("%s both change gold", tag.constData())
            << game << QStringList{"Gold=4321", "Experience=5"} << QStringList{"Gold=222222"}
            << QStringList{"Changed by both (a save writes yours):",
                           "Gold: you 4321, the file now 222222"}
            << QStringList{"Gold=4321", "Experience=5"};
        QTest::addRow("%s the player renames, the game changes gold", tag.constData())
            << game << QStringList{"Name=Bert"} << QStringList{"Gold=222222"}
            << QStringList{QStringLiteral("Gold is now 222222 (it was %1 when you opened it).")
                               .arg(was.gold)}
            << QStringList{"Name=Bert"};
        QTest::addRow("%s only bytes the window does not show change", tag.constData())
            << game << QStringList{"Gold=4321"}
            << QStringList{QStringLiteral("@%1=104").arg(
                   fixture::byteBetweenTheFields(fixture::layoutFor(game)))}
            << QStringList() << QStringList{"Gold=4321"};
    }
}

// The game saved the character while the window held edits. Where anything of the game's is at
// stake the Save command asks first, listing the game's changes and the fields both changed apart;
// Save My Edits writes the player's changed fields into the file as the game left it, and the
// window then shows what was written and is unchanged: it closes without a question. Where only
// bytes the window does not show changed, it saves without asking and keeps them.
void TestChangeQuestion::saveMyEditsWritesTheMergeAndTheWindowShowsIt()
{
    QFETCH(GameKind, game);
    QFETCH(QStringList, player);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, written);

    QString path;
    frmMain *editor = openOn(game, fileWith(game, sampleOf(game)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, player));
    QByteArray bytes = readWhole(path);
    QVERIFY(fixture::putFields(bytes, game, startOf(game), changes));
    QVERIFY(writeWhole(path, bytes));
    QByteArray expected = bytes;
    QVERIFY(fixture::putFields(expected, game, startOf(game), written));

    SeenBox question;
    {
        ModalScript modals;
        if (!lines.isEmpty())
            modals.then("QMessageBox", clickButton("btnSaveOverChange", &question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    if (!lines.isEmpty()) {
        QCOMPARE(question.text, questionText(path, "opened", lines, SaveOrReload));
        QCOMPARE(sortedButtons(question),
                 (QStringList{"&Reload From File", "&Save My Edits", "Cancel"}));
    }
    QCOMPARE(readWhole(path), expected);
    QVERIFY(!editor->blnDirty);
    // The window shows what was written: the game's values where the player changed nothing.
    for (const QString &change : changes) {
        const QString name = change.section(QLatin1Char('='), 0, 0);
        const bool players = std::any_of(player.cbegin(), player.cend(), [&name](const QString &p) {
            return p.section(QLatin1Char('='), 0, 0) == name;
        });
        if (!name.startsWith(QLatin1Char('@')) && !players)
            QCOMPARE(shown(editor, name), change.section(QLatin1Char('='), 1));
    }
    ModalScript noPrompt;
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QTRY_VERIFY(editors(m_session.mainWindow()).isEmpty());
    QVERIFY2(noPrompt.passed(), qPrintable(noPrompt.report()));
}

void TestChangeQuestion::characterMovedInItsRosterIsFollowed_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("answer");
    // The record Beta is in once the game has changed the roster.
    QTest::addColumn<int>("record");
    for (const char *answer : {"btnSaveOverChange", "btnReloadFromFile", "btnCancelSave"})
        QTest::addRow("records 2 and 3 swapped, %s", answer) << "swap" << answer << 3;
    QTest::newRow("a record inserted before it") << "insert"
                                                 << "btnSaveOverChange" << 3;
    QTest::newRow("the record before it removed") << "remove"
                                                  << "btnSaveOverChange" << 1;
}

// The game moved Beta to another record. The save finds the one record that holds Beta as
// opened, the question says "Beta is now record N." and the window follows it there: its caption
// names the new record whatever the answer. Save My Edits writes Beta's edits there and nowhere
// else; a reload shows Beta from there; Cancel keeps the edits.
void TestChangeQuestion::characterMovedInItsRosterIsFollowed()
{
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(int, record);

    const Character beta = sampleOf(GameKind::QF3);
    QString path;
    frmMain *editor = openOn(GameKind::QF3, fileWith(GameKind::QF3, beta), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=4321"}));
    const Character delta = quenfar3Sample(4, "Delta");
    const QByteArray moved = change == QLatin1String("swap") ? roster({Alpha, Gamma, beta})
                             : change == QLatin1String("insert")
                                 ? roster({delta, Alpha, beta, Gamma})
                                 : roster({beta, Gamma});
    QVERIFY(writeWhole(path, moved));

    SeenBox question;
    {
        ModalScript modals;
        modals.then("QMessageBox", clickButton(answer, &question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(question.text,
             questionText(path, "opened", {QStringLiteral("Beta is now record %1.").arg(record)},
                          SaveOrReload));
    QCOMPARE(editor->parentWidget()->windowTitle(),
             path + QStringLiteral(" (Character # %1)").arg(record));
    // There the record holds Beta as opened, so the save writes every field, as any save does:
    // the code 249 in slot 11, beyond the game's list, becomes 0.
    QByteArray expected = moved;
    if (answer == QLatin1String("btnSaveOverChange"))
        QVERIFY(fixture::putFields(expected, GameKind::QF3, startOf(GameKind::QF3, record),
                                   {"Gold=4321", "Item11=0"}));
    QCOMPARE(readWhole(path), expected);
    QCOMPARE(editor->blnDirty, answer == QLatin1String("btnCancelSave"));
    QCOMPARE(shown(editor, "Gold"), answer == QLatin1String("btnReloadFromFile")
                                        ? QString::number(beta.gold)
                                        : QStringLiteral("4321"));

    // The next save goes to the record followed, without a question.
    QVERIFY(editFields(editor, {"Gold=77"}));
    ModalScript noQuestion;
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
    QVERIFY(fixture::putFields(expected, GameKind::QF3, startOf(GameKind::QF3, record),
                               {"Gold=77", "Item11=0"}));
    QCOMPARE(readWhole(path), expected);
}

void TestChangeQuestion::anotherCharacterInItsPlaceIsOnlyOfferedForAReload_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("reloadButton");
    QTest::addColumn<QString>("answer");

    const QString nowhere = "No one record of the roster holds Beta as you opened it.";
    QTest::newRow("QF3 renamed in place, reload")
        << GameKind::QF3 << "rename" << QStringList{"Record 2 now holds B&rt, not Beta.", nowhere}
        << "&Reload B&&rt"
        << "btnReloadFromFile";
    QTest::newRow("QF3 renamed in place, cancel")
        << GameKind::QF3 << "rename" << QStringList{"Record 2 now holds B&rt, not Beta.", nowhere}
        << "&Reload B&&rt"
        << "btnCancelSave";
    QTest::newRow("QF3 removed") << GameKind::QF3 << "other"
                                 << QStringList{"Record 2 now holds Gamma, not Beta.", nowhere}
                                 << "&Reload Gamma"
                                 << "btnReloadFromFile";
    for (const TestGame &tested : testGames()) {
        if (tested.isRoster())
            continue;
        const QString line = QStringLiteral("The file now holds Gamma, not %1.")
                                 .arg(QString::fromLatin1(tested.sample.name));
        for (const char *answer : {"btnReloadFromFile", "btnCancelSave"})
            QTest::addRow("%s another character's file, %s",
                          qPrintable(fixture::gameName(tested.kind)), answer)
                << tested.kind << "other" << QStringList{line} << "&Reload Gamma" << answer;
    }
}

// The record or file now holds another character: no answer writes the window's edits into it.
// The question names both, offers a reload that names the character it will show (an "&" in the
// name shown as it stands), and Cancel; reloading shows that character and leaves the window
// unchanged, cancelling keeps the edits; the file keeps its bytes either way.
void TestChangeQuestion::anotherCharacterInItsPlaceIsOnlyOfferedForAReload()
{
    QFETCH(GameKind, game);
    QFETCH(QString, change);
    QFETCH(QStringList, lines);
    QFETCH(QString, reloadButton);
    QFETCH(QString, answer);

    QString path;
    frmMain *editor = openOn(game, fileWith(game, sampleOf(game)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=4321"}));
    Character other = Gamma;
    if (change == QLatin1String("rename")) {
        other = sampleOf(game);
        other.name = "B&rt";
    }
    const QByteArray changed = testGame(game).isRoster() && change == QLatin1String("other")
                                   ? roster({Alpha, Gamma})
                                   : fileWith(game, other);
    QVERIFY(writeWhole(path, changed));

    SeenBox question;
    {
        ModalScript modals;
        modals.then("QMessageBox", clickButton(answer, &question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(question.text, questionText(path, "opened", lines, ReloadOrCancel));
    QCOMPARE(question.shown, question.text);
    QCOMPARE(sortedButtons(question), (QStringList{reloadButton, "Cancel"}));
    QCOMPARE(question.defaultButton, QStringLiteral("btnCancelSave"));
    QCOMPARE(readWhole(path), changed);
    const bool reloaded = answer == QLatin1String("btnReloadFromFile");
    QCOMPARE(editor->blnDirty, !reloaded);
    QCOMPARE(shown(editor, "Name"),
             reloaded ? QString::fromLatin1(other.name) : QString::fromLatin1(sampleOf(game).name));
    QCOMPARE(shown(editor, "Gold"),
             reloaded ? QString::number(other.gold) : QStringLiteral("4321"));
}

void TestChangeQuestion::fileCutBeforeTheCharacterOffersOnlyCancel_data()
{
    QTest::addColumn<GameKind>("game");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("lines");
    for (const TestGame &tested : testGames()) {
        const QByteArray game = fixture::gameName(tested.kind).toLatin1();
        if (tested.isRoster()) {
            const int record = tested.sampleRecord();
            QTest::addRow("%s cut inside the record", game.constData())
                << tested.kind << int(tested.startOf(record)) + 50
                << QStringList{QStringLiteral("The roster now ends before the end of record %1.")
                                   .arg(record),
                               QStringLiteral("No one record of the roster holds %1 as you "
                                              "opened it.")
                                   .arg(QString::fromLatin1(tested.sample.name))};
            continue;
        }
        const QStringList line{"The file now ends before the end of the character."};
        QTest::addRow("%s cut inside the character", game.constData())
            << tested.kind << tested.layout.end - 17 << line;
        QTest::addRow("%s cut to nothing", game.constData()) << tested.kind << 0 << line;
    }
}

// A file that now ends before the character gets no answer that saves or reloads: the question
// says where it ends and offers Cancel alone, which keeps the edits and writes nothing.
void TestChangeQuestion::fileCutBeforeTheCharacterOffersOnlyCancel()
{
    QFETCH(GameKind, game);
    QFETCH(int, length);
    QFETCH(QStringList, lines);

    QString path;
    frmMain *editor = openOn(game, fileWith(game, sampleOf(game)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=4321"}));
    const QByteArray cut = readWhole(path).first(length);
    QVERIFY(writeWhole(path, cut));

    SeenBox question;
    {
        ModalScript modals;
        modals.then("QMessageBox", cancelBox(&question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(question.text, questionText(path, "opened", lines, CancelOnly));
    QCOMPARE(question.buttonTexts, QStringList{"Cancel"});
    QCOMPARE(readWhole(path), cut);
    QVERIFY(editor->blnDirty);
    QCOMPARE(shown(editor, "Gold"), QStringLiteral("4321"));
}

void TestChangeQuestion::fileChangedWhileTheQuestionIsOpenIsAskedAgain_data()
{
    QTest::addColumn<GameKind>("game");
    for (const GameKind game : fixture::gameKinds())
        QTest::newRow(qPrintable(fixture::gameName(game))) << game;
}

// The game saves again while the question is open: Save My Edits compares once more and asks
// again, naming the values against the character as opened, not as the first question showed
// them; the second Save My Edits writes the edits into the file as the game last left it.
void TestChangeQuestion::fileChangedWhileTheQuestionIsOpenIsAskedAgain()
{
    QFETCH(GameKind, game);

    QString path;
    frmMain *editor = openOn(game, fileWith(game, sampleOf(game)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Experience=5"}));
    QByteArray bytes = readWhole(path);
    QVERIFY(fixture::putFields(bytes, game, startOf(game), {"Gold=1111"}));
    QVERIFY(writeWhole(path, bytes));
    QVERIFY(fixture::putFields(bytes, game, startOf(game), {"Gold=2222"}));
    const QByteArray changedAgain = bytes;

    const QString opened = QString::number(sampleOf(game).gold);
    SeenBox first;
    SeenBox second;
    {
        ModalScript modals;
        modals.then("QMessageBox", [&](QWidget *box) {
            // The game saves once more before the player answers.
            return writeWhole(path, changedAgain) && clickButton("btnSaveOverChange", &first)(box);
        });
        modals.then("QMessageBox", clickButton("btnSaveOverChange", &second));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(first.text,
             questionText(
                 path, "opened",
                 {QStringLiteral("Gold is now 1111 (it was %1 when you opened it).").arg(opened)},
                 SaveOrReload));
    QCOMPARE(second.text,
             questionText(
                 path, "opened",
                 {QStringLiteral("Gold is now 2222 (it was %1 when you opened it).").arg(opened)},
                 SaveOrReload));
    QByteArray expected = changedAgain;
    QVERIFY(fixture::putFields(expected, game, startOf(game), {"Experience=5"}));
    QCOMPARE(readWhole(path), expected);
    QVERIFY(!editor->blnDirty);
    QCOMPARE(shown(editor, "Gold"), QStringLiteral("2222"));
}

void TestChangeQuestion::afterASaveTheQuestionAndThePromptCompareWithIt_data()
{
    QTest::addColumn<GameKind>("game");
    for (const GameKind game : fixture::gameKinds())
        QTest::newRow(qPrintable(fixture::gameName(game))) << game;
}

// After a save the window compares with what it saved: Gold saved as 5000 and typed as 6000 is
// listed by the close prompt as "Gold: 5000 → 6000", which also says that the file changed since
// the save, and the question of the next save speaks of the last save.
void TestChangeQuestion::afterASaveTheQuestionAndThePromptCompareWithIt()
{
    QFETCH(GameKind, game);

    QString path;
    frmMain *editor = openOn(game, fileWith(game, sampleOf(game)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=5000"}));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY(!editor->blnDirty);
    QVERIFY(editFields(editor, {"Gold=6000"}));

    SeenBox prompt;
    {
        ModalScript modals;
        modals.then("QMessageBox", answerBox(QMessageBox::Cancel, &prompt));
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(prompt.informativeText, QStringLiteral("Gold: 5000 \u2192 6000"));

    QByteArray bytes = readWhole(path);
    QVERIFY(fixture::putFields(bytes, game, startOf(game), {"Experience=1"}));
    QVERIFY(writeWhole(path, bytes));
    {
        ModalScript modals;
        modals.then("QMessageBox", answerBox(QMessageBox::Cancel, &prompt));
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(prompt.informativeText,
             QStringLiteral("Gold: 5000 \u2192 6000\n\nThe file has changed on disk since you last "
                            "saved it."));

    SeenBox question;
    {
        ModalScript modals;
        modals.then("QMessageBox", cancelBox(&question));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(question.text,
             questionText(path, "last saved",
                          {QStringLiteral("Experience is now 1 (it was %1 when you last saved it).")
                               .arg(sampleOf(game).experience)},
                          SaveOrReload));
}

void TestChangeQuestion::closePromptListsWhatTheSaveWouldStore_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("listed");

    QTest::newRow("not a number") << QStringList{"Gold=12o5"}
                                  << QStringLiteral(
                                         "Gold: 678 \u2192 0, \u201C12o5\u201D is not a number");
    QTest::newRow("not a number, %1 and markup as they stand")
        << QStringList{"Gold=%1 <b>&"}
        << QStringLiteral("Gold: 678 \u2192 0, \u201C%1 <b>&\u201D is not a number");
    QTest::newRow("above the limit")
        << QStringList{"Experience=99999999999"}
        << QStringLiteral("Experience: 12345 \u2192 2147483647, \u201C99999999999\u201D is above "
                          "2147483647");
    QTest::newRow("a fraction, rounded")
        << QStringList{"HitPointsMax=12.5"} << QStringLiteral("Hit Points (Max): 40 \u2192 12");
    QTest::newRow("the stored number typed anew") << QStringList{"Gold=678.0"} << QString();
    QTest::newRow("grouped in the player's locale")
        << QStringList{"Gold=1,000"} << QStringLiteral("Gold: 678 \u2192 1000");
    QTest::newRow("below the limit, refused")
        << QStringList{"Gold=5", "HitPointsCurrent=-40000"}
        << QStringLiteral("A save would store nothing: Hit Points (Current) must be a whole "
                          "number from -32768 to 32767.");
}

// The close prompt's list says what a save would store: the numbers as tidied and stored, with
// the reason where the tidying replaces a text; a text typed anew as it is stored is no change,
// and a save that would be refused says so instead.
void TestChangeQuestion::closePromptListsWhatTheSaveWouldStore()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, listed);

    const PlayersLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
    QString path;
    frmMain *editor =
        openOn(GameKind::QF1, fileWith(GameKind::QF1, sampleOf(GameKind::QF1)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, edits));

    SeenBox prompt;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::Cancel, &prompt));
    QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(prompt.text, QStringLiteral("You have made changes to your Quenfar 1 character, "
                                         "Aldric.  Do you want to save your changes before you "
                                         "close their file?"));
    QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(prompt.informativeText, listed);
    QVERIFY2(prompt.shown.endsWith(listed), qPrintable(prompt.shown));
}

// Windows on records 2, 2 and 3 of a roster whose records 2 and 3 hold characters of one name
// save by turns through the Save command: none asks, as each finds this program's own last write
// at its place. Another program that copies record 2 as saved into record 3 has changed it: the
// window on record 3 asks.
void TestChangeQuestion::windowsOnRecordsTwoTwoAndThreeSaveByTurnsWithoutAQuestion()
{
    const Character beta = sampleOf(GameKind::QF3);
    Character otherBeta = quenfar3Sample(3, "Beta");
    QString path;
    frmMain *first = openOn(GameKind::QF3, roster({Alpha, beta, otherBeta}), &path);
    QVERIFY(first);
    frmMain *second = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 2);
    QVERIFY(second);
    frmMain *third = openCharacter(m_session.mainWindow(), GameKind::QF3, path, 3);
    QVERIFY(third);
    const QList<frmMain *> windows{first, second, third};
    {
        ModalScript noQuestion;
        for (int turn = 0; turn < 7; ++turn) {
            frmMain *editor = windows[turn % 3];
            mdiArea(m_session.mainWindow())
                ->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
            QVERIFY(editFields(editor, {QStringLiteral("Gold=%1").arg(100 + turn)}));
            QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
            QVERIFY2(!editor->blnDirty, qPrintable(QStringLiteral("turn %1").arg(turn)));
        }
        QVERIFY2(noQuestion.passed(), qPrintable(noQuestion.report()));
    }
    QByteArray bytes = readWhole(path);
    QCOMPARE(fixture::storedNumber(bytes, startOf(GameKind::QF3, 2) + 25, fixture::Width::Int32),
             106);
    bytes.replace(qsizetype(2) * fixture::RecordSize, fixture::RecordSize,
                  bytes.sliced(fixture::RecordSize, fixture::RecordSize));
    QVERIFY(writeWhole(path, bytes));

    mdiArea(m_session.mainWindow())
        ->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(third->parentWidget()));
    QVERIFY(editFields(third, {"Experience=1"}));
    SeenBox question;
    ModalScript modals;
    modals.then("QMessageBox", cancelBox(&question));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QVERIFY2(question.text.contains("Gold is now 106 (it was 105 when you last saved it)."),
             qPrintable(question.text));
    QCOMPARE(readWhole(path), bytes);
}

// A file system that drops the save's write and reports it done: the save reads the character back,
// says that the file system did not keep it, and the window keeps its edits and stays changed.
void TestChangeQuestion::saveTheFileSystemDidNotKeepLeavesTheWindowChanged()
{
    QString path;
    frmMain *editor =
        openOn(GameKind::QF3, fileWith(GameKind::QF3, sampleOf(GameKind::QF3)), &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=4321"}));
    const QByteArray before = readWhole(path);
    editor->setFileAccess(std::make_unique<LostWriteFileAccess>());

    SeenBox message;
    ModalScript modals;
    modals.then("QMessageBox", answerBox(QMessageBox::Ok, &message));
    QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
    QVERIFY2(modals.passed(), qPrintable(modals.report()));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.text,
             QStringLiteral("The character could not be saved to \u201C%1\u201D.\n\nThe file "
                            "system did not keep the character: reading it back gives other "
                            "bytes. Your edits are still in this window.")
                 .arg(QDir::toNativeSeparators(path)));
    QVERIFY(editor->blnDirty);
    QCOMPARE(shown(editor, "Gold"), QStringLiteral("4321"));
    QCOMPARE(readWhole(path), before);
}

void TestChangeQuestion::byteFarFromTheCharacterOfALargeFileIsAskedAbout_data()
{
    QTest::addColumn<GameKind>("game");
    for (const GameKind game : {GameKind::QF1, GameKind::QF2})
        QTest::newRow(qPrintable(fixture::gameName(game))) << game;
}

// A window on a file of one character keeps the character's bytes and a digest of the rest of the
// file's first MiB: a byte the game changes far from the character in a file of that size is
// still a change on disk, which the close prompt names, and which, made again while the question
// is open, the save asks about again.
void TestChangeQuestion::byteFarFromTheCharacterOfALargeFileIsAskedAbout()
{
    QFETCH(GameKind, game);

    constexpr qsizetype Far = 1000000;
    QByteArray bytes = fileWith(game, sampleOf(game));
    bytes += QByteArray(quenfar::MaxComparedFileBytes + 64 - bytes.size(), char(0x5C));
    QString path;
    frmMain *editor = openOn(game, bytes, &path);
    QVERIFY(editor);
    QVERIFY(editFields(editor, {"Gold=4321"}));
    bytes[Far] = char(0x33);
    QVERIFY(writeWhole(path, bytes));

    SeenBox prompt;
    {
        ModalScript modals;
        modals.then("QMessageBox", answerBox(QMessageBox::Cancel, &prompt));
        QVERIFY(trigger(m_session.mainWindow(), "mnuClose"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    QCOMPARE(prompt.informativeText,
             QStringLiteral("Gold: %1 \u2192 4321\n\nThe file has changed on disk since you opened "
                            "it.")
                 .arg(sampleOf(game).gold));

    QVERIFY(fixture::putFields(bytes, game, startOf(game), {"Experience=99999"}));
    QVERIFY(writeWhole(path, bytes));
    bytes[Far + 1] = char(0x34);
    const QByteArray changedAgain = bytes;
    SeenBox first;
    SeenBox second;
    {
        ModalScript modals;
        modals.then("QMessageBox", [&](QWidget *box) {
            // The game saves once more before the player answers, far from the character.
            return writeWhole(path, changedAgain) && clickButton("btnSaveOverChange", &first)(box);
        });
        modals.then("QMessageBox", clickButton("btnSaveOverChange", &second));
        QVERIFY(trigger(m_session.mainWindow(), "mnuSave"));
        QVERIFY2(modals.passed(), qPrintable(modals.report()));
    }
    const QStringList lines{
        QStringLiteral("Experience is now 99999 (it was %1 when you opened it).")
            .arg(sampleOf(game).experience)};
    QCOMPARE(first.text, questionText(path, "opened", lines, SaveOrReload));
    QCOMPARE(second.text, first.text);
    QByteArray expected = changedAgain;
    QVERIFY(fixture::putFields(expected, game, startOf(game), {"Gold=4321"}));
    QCOMPARE(readWhole(path), expected);
    QVERIFY(!editor->blnDirty);
}

QTEST_MAIN(TestChangeQuestion)
#include "tst_changequestion.moc"
