// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/editorfixtures.h"

#include "app/frmmdimain.h"
#include "app/sessionend.h"
#include "editor/frmmain.h"

using namespace editorfixture;

namespace {

// A session manager that gives leave to ask, as xsm's own shutdown with interaction does; the
// offscreen platform's gives none.
class AskingSessionManager : public SessionSaveRequest {
public:
    explicit AskingSessionManager(QString key) : m_key(std::move(key)) {}

    QString sessionKey() const override { return m_key; }
    bool allowsInteraction() override
    {
        ++leaveAsked;
        return true;
    }
    void release() override { ++released; }
    void cancel() override { ++cancelled; }

    int leaveAsked = 0;
    int released = 0;
    int cancelled = 0;

private:
    QString m_key;
};

// Runs the application's event loop until something ends it and gives its exit code, or -1 when
// nothing has ended it after the time given.
int runUntilTheApplicationEnds(int milliseconds)
{
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    giveUp.start(milliseconds);
    return QCoreApplication::exec();
}

} // namespace

class TestSessionEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachSaveAsksOnce_data();
    void eachSaveAsksOnce();
    void quitEndsAtOnceOnlyAfterASaveTheProgramWentAlongWith_data();
    void quitEndsAtOnceOnlyAfterASaveTheProgramWentAlongWith();

private:
    // Two changed editor windows; false (with the reason printed) when they did not open.
    bool openTwoChangedWindows();
    SessionEnd *sessionEnd() const { return m_session.mainWindow()->findChild<SessionEnd *>(); }

    MainWindowSession m_session;
    QString m_paths[2];
    QByteArray m_before[2];
};

void TestSessionEnd::init()
{
    m_session.start(MainWindowSession::Ready::Exposed);
}

void TestSessionEnd::cleanup()
{
    m_session.stop();
}

bool TestSessionEnd::openTwoChangedWindows()
{
    m_paths[0] = m_session.write("hero.tpw", quenfar1File(quenfar1Sample()));
    m_paths[1] = m_session.write("rogue.tw", quenfar2File(quenfar2Sample()));
    const GameKind games[] = {GameKind::QF1, GameKind::QF2};
    for (int i = 0; i < 2; ++i) {
        m_before[i] = readWhole(m_paths[i]);
        frmMain *editor = openCharacter(m_session.mainWindow(), games[i], m_paths[i]);
        if (!editor)
            return false;
        typeInto(textBox(editor, "txtGold"), "9");
    }
    return true;
}

void TestSessionEnd::eachSaveAsksOnce_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("secondKey");
    QTest::addColumn<int>("asked");

    const QList<int> noTwice = {QMessageBox::No, QMessageBox::No};
    const QList<int> cancel = {QMessageBox::Cancel};
    QTest::newRow("a commit and a save of the state, the player goes along")
        << noTwice << "save 1" << 2;
    QTest::newRow("a commit and a save of the state, the player keeps the session")
        << cancel << "save 1" << 1;
    QTest::newRow("two saves") << noTwice + noTwice << "save 2" << 4;
}

// Both requests of one save of the session (a commit of the data and a save of the state carry
// the same key), with leave to ask, ask each changed window's close prompt once: the second
// request asks nothing, whatever the player answered. A later save asks anew.
void TestSessionEnd::eachSaveAsksOnce()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, secondKey);
    QFETCH(int, asked);

    QVERIFY(openTwoChangedWindows());
    QList<SeenBox> prompts(answers.size());
    ModalScript modals;
    for (qsizetype i = 0; i < answers.size(); ++i)
        modals.then("QMessageBox", answerBox(QMessageBox::StandardButton(answers[i]), &prompts[i]));
    AskingSessionManager commit(QStringLiteral("save 1"));
    AskingSessionManager state(secondKey);
    sessionEnd()->save(commit);
    sessionEnd()->save(state);
    QTest::qWait(50);
    QVERIFY2(modals.passed(), qPrintable(modals.report()));

    QCOMPARE(answers.size(), asked);
    for (const SeenBox &prompt : std::as_const(prompts))
        QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const bool cancelled = answers.first() == QMessageBox::Cancel;
    QCOMPARE(commit.cancelled, cancelled ? 1 : 0);
    QCOMPARE(commit.released, 1);
    QCOMPARE(state.leaveAsked + state.released + state.cancelled, secondKey == "save 1" ? 0 : 2);
    QCOMPARE(editors(m_session.mainWindow()).size(), 2);
    QCOMPARE(readWhole(m_paths[0]), m_before[0]);
    QCOMPARE(readWhole(m_paths[1]), m_before[1]);
}

void TestSessionEnd::quitEndsAtOnceOnlyAfterASaveTheProgramWentAlongWith_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("endsAtOnce");
    QTest::newRow("the player went along") << int(QMessageBox::No) << true;
    QTest::newRow("the player kept the session") << int(QMessageBox::Cancel) << false;
}

// After a save the program went along with, the session manager's quit ends the program at once,
// with no prompt and nothing written. After one the player cancelled, a quit is the application's
// ordinary quit: it closes the windows through their prompts, and a Cancel there keeps them open.
void TestSessionEnd::quitEndsAtOnceOnlyAfterASaveTheProgramWentAlongWith()
{
    QFETCH(int, answer);
    QFETCH(bool, endsAtOnce);

    QVERIFY(openTwoChangedWindows());
    {
        ModalScript prompts;
        prompts.then("QMessageBox", answerBox(QMessageBox::StandardButton(answer)));
        if (answer == QMessageBox::No)
            prompts.then("QMessageBox", answerBox(QMessageBox::No));
        AskingSessionManager save(QStringLiteral("save 1"));
        sessionEnd()->save(save);
        QVERIFY2(prompts.passed(), qPrintable(prompts.report()));
    }

    ModalScript closePrompts;
    if (!endsAtOnce)
        closePrompts.then("QMessageBox", answerBox(QMessageBox::Cancel));
    QTimer::singleShot(0, qApp, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
    // An ordinary quit that the player cancels ends nothing: the loop goes on until given up.
    const int exitCode = runUntilTheApplicationEnds(endsAtOnce ? 5000 : 300);
    QVERIFY2(closePrompts.passed(), qPrintable(closePrompts.report()));
    QCOMPARE(exitCode, endsAtOnce ? 0 : -1);
    QCOMPARE(editors(m_session.mainWindow()).size(), 2);
    QCOMPARE(readWhole(m_paths[0]), m_before[0]);
    QCOMPARE(readWhole(m_paths[1]), m_before[1]);
}

QTEST_MAIN(TestSessionEnd)
#include "tst_sessionend.moc"
