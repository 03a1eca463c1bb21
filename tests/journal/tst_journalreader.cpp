// The journal's reader on its own: whole journals, every prefix of one,
// journals cut short anywhere in their last line, damaged lines, foreign
// files and journals that ended. A reading is either the game of the last
// whole line or nothing; never a guess.
#include "JournalText.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using pryx::JournalStatus;
using namespace pryxtest;
namespace j = pryx::journal;

Q_DECLARE_METATYPE(pryx::JournalStatus)

class JournalReaderTest : public QObject {
    Q_OBJECT
private slots:
    void everyPrefixOfAGame();
    void cutShortAnywhereInTheLastLine();
    void cutShortFirstLine_data();
    void cutShortFirstLine();
    void damagedLines_data();
    void damagedLines();
    void foreignFiles_data();
    void foreignFiles();
    void endedGames_data();
    void endedGames();
    void aResumedGameReplacesTheReplay();
    void snapshotsComeBackAsWritten_data();
    void snapshotsComeBackAsWritten();
    void randomDamageGivesAGameInRangeOrNothing();
    void aRestoredSessionIsTheSnapshotInOneSignal();
};

void JournalReaderTest::everyPrefixOfAGame()
{
    const QList<QByteArray> lines = SampleJournal();
    for (int n = 1; n <= lines.size(); ++n) {
        const pryx::JournalReading reading = pryx::ReadJournal(Joined(lines, n));
        QCOMPARE(reading.wholeLines, n);
        QVERIFY(!reading.cutShort);
        QCOMPARE(reading.setPath, QStringLiteral("/sets/Sample.TQ2"));
        QCOMPARE(reading.setSha256, kSha);
        if (n < 3) {
            QCOMPARE(reading.status, JournalStatus::NotStarted);
            continue;
        }
        QCOMPARE(reading.status, JournalStatus::Resumable);
        QCOMPARE(Summary(reading.game), SampleAfter(n));
        QCOMPARE(reading.game.teams, 2);
        QCOMPARE(reading.game.titles[1], QStringLiteral("Rivers"));
        QVERIFY(reading.game.titles[5].isEmpty());
    }
}

// A crash in the middle of writing a line: every cut gives the game of the
// line before, never a part of the new one.
void JournalReaderTest::cutShortAnywhereInTheLastLine()
{
    const QList<QByteArray> lines = SampleJournal();
    for (int last = 3; last < lines.size(); ++last) {
        const QByteArray whole = Joined(lines, last);
        const QByteArray next = lines[last];
        for (int cut = 1; cut < next.size(); ++cut) { // next.size() - 1 bytes: all but its line feed
            const pryx::JournalReading reading = pryx::ReadJournal(whole + next.left(cut));
            QCOMPARE(reading.status, JournalStatus::Resumable);
            QVERIFY(reading.cutShort);
            QCOMPARE(reading.wholeLines, last);
            QCOMPARE(Summary(reading.game), SampleAfter(last));
        }
        // Zeros where the line should be: what a power cut can leave.
        const pryx::JournalReading zeros = pryx::ReadJournal(whole + QByteArray(next.size() - 1, '\0'));
        QCOMPARE(zeros.status, JournalStatus::Resumable);
        QCOMPARE(Summary(zeros.game), SampleAfter(last));
    }
}

void JournalReaderTest::cutShortFirstLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<JournalStatus>("status");
    const QByteArray first = SampleJournal().first();
    QTest::newRow("nothing") << QByteArray() << JournalStatus::Empty;
    QTest::newRow("one byte") << first.left(1) << JournalStatus::Empty;
    QTest::newRow("half the first line") << first.left(first.size() / 2) << JournalStatus::Empty;
    QTest::newRow("all but its line feed") << first.chopped(1) << JournalStatus::Empty;
    QTest::newRow("zeros") << QByteArray(40, '\0') << JournalStatus::Unreadable;
    QTest::newRow("someone else's start")
        << QByteArray("{\"e\":\"set\",\"journal\":\"Other") << JournalStatus::Unreadable;
}

void JournalReaderTest::cutShortFirstLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(JournalStatus, status);
    const pryx::JournalReading reading = pryx::ReadJournal(bytes);
    QCOMPARE(reading.status, status);
    QCOMPARE(reading.wholeLines, 0);
    if (status == JournalStatus::Unreadable)
        QVERIFY(!reading.problem.isEmpty());
}

void JournalReaderTest::damagedLines_data()
{
    QTest::addColumn<int>("line"); // 1-based line replaced
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QString>("problem");
    const QByteArray v = ",\"v\":1}\n";
    QTest::newRow("not JSON") << 5 << QByteArray("{\"e\":\"cell\",\"cell\":0,\"sta\n") << "line 5 is damaged";
    QTest::newRow("a JSON array") << 5 << QByteArray("[1,2,3]\n") << "line 5 is damaged";
    QTest::newRow("an empty line") << 5 << QByteArray("\n") << "line 5 is damaged";
    QTest::newRow("zeros and a line feed") << 5 << QByteArray(30, '\0') + '\n' << "line 5 is damaged";
    QTest::newRow("no version") << 5 << QByteArray("{\"e\":\"cell\",\"cell\":0,\"state\":\"taken\",\"cleared\":5}\n")
                                << "line 5 is damaged";
    QTest::newRow("a newer version") << 5 << QByteArray("{\"e\":\"cell\",\"v\":2}\n")
                                     << "it was written by a newer version of the game";
    QTest::newRow("cell as text") << 5 << "{\"e\":\"cell\",\"cell\":\"0\",\"state\":\"taken\",\"cleared\":5" + v
                                  << "line 5 is damaged";
    QTest::newRow("cell 30") << 5 << "{\"e\":\"cell\",\"cell\":30,\"state\":\"taken\",\"cleared\":5" + v
                             << "line 5 is damaged";
    QTest::newRow("cell 1.5") << 5 << "{\"e\":\"cell\",\"cell\":1.5,\"state\":\"taken\",\"cleared\":5" + v
                              << "line 5 is damaged";
    QTest::newRow("unknown state") << 5 << "{\"e\":\"cell\",\"cell\":0,\"state\":\"gone\",\"cleared\":5" + v
                                   << "line 5 is damaged";
    QTest::newRow("cleared 31") << 6 << "{\"e\":\"closed\",\"cleared\":31" + v << "line 6 is damaged";
    QTest::newRow("no cleared") << 6 << "{\"e\":\"closed\"" + v << "line 6 is damaged";
    QTest::newRow("team 11") << 7 << "{\"e\":\"score\",\"team\":11,\"delta\":1,\"total\":1" + v << "line 7 is damaged";
    QTest::newRow("total beyond 32 bits")
        << 7 << "{\"e\":\"score\",\"team\":1,\"delta\":1,\"total\":2147483648" + v << "line 7 is damaged";
    QTest::newRow("round 4") << 3
                             << "{\"cells\":\"" + QByteArray(30, 'i') +
                                    "\",\"cleared\":0,\"dd\":[1,2],\"e\":\"round\",\"round\":4,\"titles\":"
                                    "[\"\",\"\",\"\",\"\",\"\",\"\"]" +
                                    v
                             << "line 3 is damaged";
    QTest::newRow("29 cells") << 3
                              << "{\"cells\":\"" + QByteArray(29, 'i') +
                                     "\",\"cleared\":0,\"dd\":[1,2],\"e\":\"round\",\"round\":1,\"titles\":"
                                     "[\"\",\"\",\"\",\"\",\"\",\"\"]" +
                                     v
                              << "line 3 is damaged";
    QTest::newRow("five titles") << 3
                                 << "{\"cells\":\"" + QByteArray(30, 'i') +
                                        "\",\"cleared\":0,\"dd\":[1,2],\"e\":\"round\",\"round\":1,\"titles\":"
                                        "[\"\",\"\",\"\",\"\",\"\"]" +
                                        v
                                 << "line 3 is damaged";
    QTest::newRow("daily double 30") << 3
                                     << "{\"cells\":\"" + QByteArray(30, 'i') +
                                            "\",\"cleared\":0,\"dd\":[1,30],\"e\":\"round\",\"round\":1,\"titles\":"
                                            "[\"\",\"\",\"\",\"\",\"\",\"\"]" +
                                            v
                                     << "line 3 is damaged";
    QTest::newRow("a final clue on a cell") << 4
                                            << "{\"cell\":3,\"cleared\":5,\"dd\":false,\"e\":\"clue\",\"final\":true,"
                                               "\"round\":1" +
                                                   v
                                            << "line 4 is damaged";
    QTest::newRow("a second set") << 4 << SampleJournal().first() << "line 4 is damaged";
    QTest::newRow("a second game") << 4 << j::TeamsLine(3) << "line 4 is damaged";
    QTest::newRow("a round before the teams") << 2 << SampleJournal()[2] << "line 2 is damaged";
    QTest::newRow("a clue before the round") << 3 << SampleJournal()[3] << "line 3 is damaged";
}

void JournalReaderTest::damagedLines()
{
    QFETCH(int, line);
    QFETCH(QByteArray, replacement);
    QFETCH(QString, problem);
    QList<QByteArray> lines = SampleJournal();
    lines[line - 1] = replacement;
    const pryx::JournalReading reading = pryx::ReadJournal(Joined(lines));
    QCOMPARE(reading.status, JournalStatus::Unreadable);
    QCOMPARE(reading.problem, problem);
    QCOMPARE(reading.wholeLines, line - 1);
}

void JournalReaderTest::foreignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QString foreign = QStringLiteral("it is not the journal of a game");
    QTest::newRow("a question set") << QByteArray("[Round1]\r\nDescription=Birds\r\nCategory0=Birds\r\n") << foreign;
    QTest::newRow("another program's JSON lines")
        << QByteArray("{\"event\":\"start\",\"v\":1}\n{\"event\":\"stop\",\"v\":1}\n") << foreign;
    QTest::newRow("empty objects") << QByteArray("{}\n{}\n") << foreign;
    QTest::newRow("a set line of another journal")
        << QByteArray("{\"e\":\"set\",\"journal\":\"Other\",\"path\":\"x\",\"sha256\":\"\",\"v\":1}\n") << foreign;
    QTest::newRow("a bad hash")
        << QByteArray("{\"e\":\"set\",\"journal\":\"PryxTriv\",\"path\":\"x\",\"sha256\":\"XYZ\",\"v\":1}\n")
        << foreign;
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe{\0\"\0e\0\"\0}\0\n\0", 14) << foreign;
    QTest::newRow("from a newer version")
        << QByteArray("{\"e\":\"set\",\"journal\":\"PryxTriv\",\"path\":\"x\",\"sha256\":\"\",\"v\":2}\n")
        << QStringLiteral("it was written by a newer version of the game");
    QByteArray binary(4096, '\0');
    QRandomGenerator random(7);
    for (char &c : binary)
        c = char(random.bounded(256));
    binary[100] = '\n';
    QTest::newRow("binary") << binary << foreign;
    QTest::newRow("a huge file") << QByteArray(pryx::kJournalByteLimit + 1, '\n') << QStringLiteral("it is too large");
    QTest::newRow("a huge line") << SampleJournal().first() + QByteArray(pryx::kJournalLineLimit + 1, ' ') + '\n'
                                 << QStringLiteral("line 2 is too long");
}

void JournalReaderTest::foreignFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const pryx::JournalReading reading = pryx::ReadJournal(bytes);
    QCOMPARE(reading.status, JournalStatus::Unreadable);
    QCOMPARE(reading.problem, problem);
}

void JournalReaderTest::endedGames_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<JournalStatus>("status");
    QTest::newRow("the game's end") << j::OverLine() << JournalStatus::Finished;
    QTest::newRow("the host's end") << j::QuitLine() << JournalStatus::Finished;
    QTest::newRow("the end cut short") << j::OverLine().chopped(1) << JournalStatus::Resumable;
    QTest::newRow("after the end, nothing counts") << j::QuitLine() + "garbage\n" << JournalStatus::Finished;
    QTest::newRow("kinds of a newer version are skipped")
        << QByteArray("{\"e\":\"cheer\",\"loud\":true,\"v\":1}\n") << JournalStatus::Resumable;
}

void JournalReaderTest::endedGames()
{
    QFETCH(QByteArray, ending);
    QFETCH(JournalStatus, status);
    const pryx::JournalReading reading = pryx::ReadJournal(Joined(SampleJournal()) + ending);
    QCOMPARE(reading.status, status);
    if (status == JournalStatus::Resumable)
        QCOMPARE(Summary(reading.game), SampleAfter(SampleJournal().size()));
}

// A resume writes the whole game as it came back; what follows builds on it.
void JournalReaderTest::aResumedGameReplacesTheReplay()
{
    pryx::SessionSnapshot game;
    game.teams = 3;
    game.round = 2;
    game.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                   QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    game.cells = Cells("ttoiiiiiiiiiiiiiiiiiiiiiiiiiii");
    game.dailyDoubles = {4, 29};
    game.clearedCells = 3;
    game.scores = {1500, -400, 0, 0, 0, 0, 0, 0, 0, 0};
    game.clue = {2, 1, {}, 200, {}, {}, false, false};
    QByteArray bytes = Joined(SampleJournal()) + j::ResumedLine(game);
    pryx::JournalReading reading = pryx::ReadJournal(bytes);
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game, game);

    bytes += j::ScoreLine(3, 200, 200, pryx::ScoreReason::TeamKey);
    reading = pryx::ReadJournal(bytes);
    QCOMPARE(Summary(reading.game),
             QStringLiteral("R2 ttoiiiiiiiiiiiiiiiiiiiiiiiiiii c3 s1500,-400,200 dd4,29 clue R2:1"));

    // Only the set and the resumed game: enough on its own.
    reading = pryx::ReadJournal(SampleJournal().first() + j::ResumedLine(game));
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game, game);
}

void JournalReaderTest::snapshotsComeBackAsWritten_data()
{
    QTest::addColumn<pryx::SessionSnapshot>("game");
    pryx::SessionSnapshot start;
    start.teams = 0;
    start.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                    QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    start.cells = Cells("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
    start.dailyDoubles = {0, 29};
    QTest::newRow("a fresh board without teams") << start;

    pryx::SessionSnapshot final;
    final.teams = 10;
    final.round = 3;
    final.cells = Cells("uuuuuuuuuuuuuuuuuuuuuuuuuuuuuu");
    final.clearedCells = 29;
    final.scores = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1, 2, 3, 4, 5, 6, 7, 8};
    final.clue = {3, -1, {}, 0, {}, {}, false, true};
    final.clueOpen = true;
    QTest::newRow("the final on the TV, extreme scores") << final;

    pryx::SessionSnapshot odd;
    odd.teams = 2;
    odd.titles = {QStringLiteral("\"quoted\""),
                  QStringLiteral("line\nfeed"),
                  QStringLiteral("Ünïcødé ✓"),
                  QString(),
                  QStringLiteral("{\"e\":\"over\",\"v\":1}"),
                  QString(QChar(0))};
    odd.cells = Cells("totutototutototutototutototuto"); // column 3 has no category
    odd.dailyDoubles = {5, 29};
    odd.clearedCells = 30;
    odd.clue = {1, 29, {}, 500, {}, {}, true, false};
    QTest::newRow("titles that look like JSON") << odd;
}

void JournalReaderTest::snapshotsComeBackAsWritten()
{
    QFETCH(pryx::SessionSnapshot, game);
    const pryx::JournalReading reading = pryx::ReadJournal(SampleJournal().first() + j::ResumedLine(game));
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game, game);
}

// Any one byte of a journal changed: a journal that still reads holds a
// game the board can take (round, teams, cells and clue in range), and one
// damaged in its last line's end gives the game of the line before.
void JournalReaderTest::randomDamageGivesAGameInRangeOrNothing()
{
    const QList<QByteArray> lines = SampleJournal();
    const QByteArray bytes = Joined(lines);
    QRandomGenerator random(2026);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = bytes;
        const int at = round == 0 ? int(bytes.size() - 1) : int(random.bounded(damaged.size()));
        damaged[at] = char(random.bounded(256));
        if (damaged == bytes)
            continue;
        const pryx::JournalReading reading = pryx::ReadJournal(damaged);
        if (at == bytes.size() - 1) {
            QCOMPARE(reading.status, JournalStatus::Resumable);
            QCOMPARE(Summary(reading.game), SampleAfter(lines.size() - 1));
        }
        if (reading.status != JournalStatus::Resumable)
            continue;
        const pryx::SessionSnapshot &game = reading.game;
        QVERIFY(game.round >= 1 && game.round <= 3);
        QVERIFY(game.teams >= 0 && game.teams <= 10);
        QVERIFY(game.clue.cell >= -1 && game.clue.cell < 30);
        QVERIFY(game.dailyDoubles[0] >= -1 && game.dailyDoubles[1] < 30);
        QVERIFY(!j::CellLetters(game.cells).contains('?'));
    }
}

// What the reader gives, the model takes whole: one signal, no score change
// (a score log must not count a resume as points won).
void JournalReaderTest::aRestoredSessionIsTheSnapshotInOneSignal()
{
    pryx::PlayState play;
    pryx::GameSession session(play);
    session.beginGame(2);
    const pryx::SessionSnapshot game = pryx::ReadJournal(Joined(SampleJournal())).game;
    QSignalSpy resumed(&session, &pryx::GameSession::gameResumed);
    QSignalSpy scores(&session, &pryx::GameSession::scoreChanged);
    QSignalSpy cells(&session, &pryx::GameSession::cellChanged);
    QSignalSpy rounds(&session, &pryx::GameSession::roundBegun);
    session.restore(game);
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(scores.size() + cells.size() + rounds.size(), 0);
    QCOMPARE(session.snapshot(), game);
    QCOMPARE(play.Scores[1], -200);
    QCOMPARE(int(play.ClearedCells), 7);
    QCOMPARE(session.categoryTitle(1), QStringLiteral("Rivers"));
    QVERIFY(session.isClueOpen());
}

QTEST_MAIN(JournalReaderTest)
#include "tst_journalreader.moc"
