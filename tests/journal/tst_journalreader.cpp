// The journal's reader on its own: whole journals, every prefix of one,
// journals cut short anywhere in their last line, damaged lines, foreign
// files, journals that ended, games the rules of play or the set rule out,
// and the shape of a set as the board sets its rounds up. A reading is
// either the game of the last whole line or nothing; never a guess.
#include "JournalText.h"

#include "core/questionset/ProfileReader.h"
#include "core/session/SetShape.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using pryx::JournalStatus;
using namespace pryxtest;
namespace j = pryx::journal;

// JournalStatus travels through the test tables as a QVariant, which is what this declaration
// allows. It stands at global scope, outside the unnamed namespace below, and before the first
// addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(pryx::JournalStatus)

class JournalReaderTest : public QObject {
    Q_OBJECT
private slots:
    void everyPrefixOfAGame();
    void cutShortAnywhereInTheLastLine();
    // Qt Test calls the slot with the _data suffix first and then runs the slot of the same name
    // once for each row it added. The two names must stay in step, and each QFETCH must repeat a
    // column's name and type exactly.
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
    void impossibleGames_data();
    void impossibleGames();
    void gamesTheSetRulesOut_data();
    void gamesTheSetRulesOut();
    void theSetsOwnGamesReadAsWithoutIt_data();
    void theSetsOwnGamesReadAsWithoutIt();
    void setShapes_data();
    void setShapes();
};

namespace {

using pryx::CellState;

// The sixth title is empty on purpose. Cells are numbered row by row, six to a row, so an empty
// sixth title leaves cells 5, 11, 17, 23 and 29 without a category.
const std::array<QString, 6> kSampleTitles{QStringLiteral("Birds"), QStringLiteral("Rivers"), QStringLiteral("Kings"),
                                           QStringLiteral("Stars"), QStringLiteral("Songs"),  QString()};
const std::array<QString, 6> kOtherTitles{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                          QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
// One letter for each of the 30 cells: i is in play and u is unused, while t (taken) and o (out)
// turn up in later strings. The five u letters match the empty sixth title, so a round that starts
// like this already counts 5 cells off the board.
const char *const kSampleStart = "iiiiiuiiiiiuiiiiiuiiiiiuiiiiiu";
// Fits only a round with six titles. With the sample's five, the reader refuses it at cell 5.
const char *const kFull = "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii";
// The board of the final round, which has no cells to choose from.
const char *const kEmpty = "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuu";

// Cell -1 stands for the final's clue and sets the final flag by itself. ClueOf(1, -1) is
// therefore a final clue wrongly placed in round 1, which one of the rows below relies on.
pryx::Clue ClueOf(int round, int cell, bool dailyDouble = false)
{
    return {round, cell, {}, 0, {}, {}, dailyDouble, cell == -1, {}};
}

// The line number counts from 1, as the reader's messages do, hence the subtraction. The lines
// after the replaced one stay as they were, so a test that expects a refusal at that line also
// shows that reading stops there.
QList<QByteArray> Replaced(int line, const QByteArray &text)
{
    QList<QByteArray> lines = SampleJournal();
    lines[line - 1] = text;
    return lines;
}

QList<QByteArray> Added(const QList<QByteArray> &more)
{
    return SampleJournal() + more;
}

// The sample's round 1 closed, and the final set up after it.
QList<QByteArray> IntoTheFinal(const QList<QByteArray> &more = {})
{
    return Added(QList<QByteArray>{j::ClosedLine(8), j::RoundLine(3, {}, Cells(kEmpty), {7, 20}, 8)} + more);
}

// The sample's round 1 as a set has it, and the rounds after it.
const QByteArray kSampleRound1 = "[Round1]\r\nDescription=Sample\r\nCategory0=Birds\r\nCategory1=Rivers\r\n"
                                 "Category2=Kings\r\nCategory3=Stars\r\nCategory4=Songs\r\n";
// All six categories are present, so this round goes with kOtherTitles and a full board. The first
// category matters most: a set without that key has its round passed over.
const QByteArray kOtherRound2 = "[Round2]\r\nCategory0=A\r\nCategory1=B\r\nCategory2=C\r\nCategory3=D\r\n"
                                "Category4=E\r\nCategory5=F\r\n";
// The Category key is what makes the final count as a round; a final with only an answer is left
// out of the set's shape.
const QByteArray kFinal = "[Final]\r\nCategory=Last\r\nAnswer=A\r\nQuestion=Q\r\n";

// A game that obeys every rule, with the cleared count left at zero to match a full board. The
// rows that need a broken game change one field of it, so the expected message can only come from
// that change.
pryx::SessionSnapshot RoundTwoGame()
{
    pryx::SessionSnapshot game;
    game.teams = 2;
    game.round = 2;
    game.titles = kOtherTitles;
    game.cells = Cells(kFull);
    game.dailyDoubles = {4, 17};
    return game;
}

} // namespace

// Reads the first n lines for every n and compares the result with the state SampleAfter gives for
// that many lines. This is the base for the other tests, which change one thing in the same
// sample.
void JournalReaderTest::everyPrefixOfAGame()
{
    const QList<QByteArray> lines = SampleJournal();
    for (int n = 1; n <= lines.size(); ++n) {
        const pryx::JournalReading reading = pryx::ReadJournal(Joined(lines, n));
        QCOMPARE(reading.wholeLines, n);
        QVERIFY(!reading.cutShort);
        QCOMPARE(reading.setPath, QStringLiteral("/sets/Sample.TQ2"));
        QCOMPARE(reading.setSha256, kSha);
        // The set line and the teams line alone make no game yet. The round line, the third, is
        // the first after which there is a board to resume.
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
        // The zeros have no line feed after them, so they count as an unfinished line and are
        // dropped. The same zeros followed by a line feed are a finished line and make the journal
        // unreadable, as a row of damagedLines shows.
        QCOMPARE(zeros.status, JournalStatus::Resumable);
        QCOMPARE(Summary(zeros.game), SampleAfter(last));
    }
}

// With no whole line there is no earlier game to return, so the question is only whether the bytes
// could be the start of a journal. A true beginning of the set line, even one byte long, reads as
// Empty; bytes that cannot become one read as Unreadable.
void JournalReaderTest::cutShortFirstLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<JournalStatus>("status");
    const QByteArray first = SampleJournal().first();
    QTest::newRow("nothing") << QByteArray() << JournalStatus::Empty;
    QTest::newRow("one byte") << first.left(1) << JournalStatus::Empty;
    QTest::newRow("half the first line") << first.left(first.size() / 2) << JournalStatus::Empty;
    QTest::newRow("all but its line feed") << first.chopped(1) << JournalStatus::Empty;
    // Zeros are forgiven after a whole line but not here: nothing before them shows that the file
    // is a journal.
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
    // Only a refusal has to give a reason; an empty journal is not treated as a problem.
    if (status == JournalStatus::Unreadable)
        QVERIFY(!reading.problem.isEmpty());
}

// Each row replaces one whole line, line feed included, so that it cannot pass for a line cut
// short. A finished line that does not parse or holds a value out of range makes the whole journal
// unreadable; the reader does not fall back to the line before.
void JournalReaderTest::damagedLines_data()
{
    QTest::addColumn<int>("line"); // 1-based line replaced
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QString>("problem");
    // Closes the object and supplies the version, so that rows ending in it fail for the field
    // they name and not for a missing version.
    const QByteArray v = ",\"v\":1}\n";
    QTest::newRow("not JSON") << 5 << QByteArray("{\"e\":\"cell\",\"cell\":0,\"sta\n") << "line 5 is damaged";
    QTest::newRow("a JSON array") << 5 << QByteArray("[1,2,3]\n") << "line 5 is damaged";
    QTest::newRow("an empty line") << 5 << QByteArray("\n") << "line 5 is damaged";
    QTest::newRow("zeros and a line feed") << 5 << QByteArray(30, '\0') + '\n' << "line 5 is damaged";
    // A missing version counts as damage, while a higher one, in the next row, gets a message of
    // its own.
    QTest::newRow("no version") << 5 << QByteArray("{\"e\":\"cell\",\"cell\":0,\"state\":\"taken\",\"cleared\":5}\n")
                                << "line 5 is damaged";
    // The line has neither a cell nor a state, and still the newer version is what gets reported.
    // The version is therefore judged before the fields, whose meaning another version may have
    // changed.
    QTest::newRow("a newer version") << 5 << QByteArray("{\"e\":\"cell\",\"v\":2}\n")
                                     << "it was written by a newer version of the game";
    QTest::newRow("cell as text") << 5 << "{\"e\":\"cell\",\"cell\":\"0\",\"state\":\"taken\",\"cleared\":5" + v
                                  << "line 5 is damaged";
    QTest::newRow("cell 30") << 5 << "{\"e\":\"cell\",\"cell\":30,\"state\":\"taken\",\"cleared\":5" + v
                             << "line 5 is damaged";
    // JSON has a single number type, so a fraction parses without complaint; the reader itself
    // must insist on a whole number.
    QTest::newRow("cell 1.5") << 5 << "{\"e\":\"cell\",\"cell\":1.5,\"state\":\"taken\",\"cleared\":5" + v
                              << "line 5 is damaged";
    QTest::newRow("unknown state") << 5 << "{\"e\":\"cell\",\"cell\":0,\"state\":\"gone\",\"cleared\":5" + v
                                   << "line 5 is damaged";
    QTest::newRow("cleared 31") << 6 << "{\"e\":\"closed\",\"cleared\":31" + v << "line 6 is damaged";
    QTest::newRow("no cleared") << 6 << "{\"e\":\"closed\"" + v << "line 6 is damaged";
    QTest::newRow("team 11") << 7 << "{\"e\":\"score\",\"team\":11,\"delta\":1,\"total\":1" + v << "line 7 is damaged";
    // 2147483648 is one more than the largest 32-bit signed value. The largest value itself must
    // still be read, as the row with extreme scores in snapshotsComeBackAsWritten shows.
    QTest::newRow("total beyond 32 bits")
        << 7 << "{\"e\":\"score\",\"team\":1,\"delta\":1,\"total\":2147483648" + v << "line 7 is damaged";
    // The titles here are all empty, which the rules of play would also refuse. The expected text
    // is still "damaged" and not "impossible", because the shape of a line is checked before its
    // sense.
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
    // The two fields contradict each other: a final clue has no cell. This is caught within the
    // line itself, whatever round is being played.
    QTest::newRow("a final clue on a cell") << 4
                                            << "{\"cell\":3,\"cleared\":5,\"dd\":false,\"e\":\"clue\",\"final\":true,"
                                               "\"round\":1" +
                                                   v
                                            << "line 4 is damaged";
    // The next four rows hold well-formed lines in the wrong place. The order is set, teams, round
    // and then play; a line out of that order is reported as damaged too.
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

// In most rows the first line is finished but is not this journal's set line, which gives one
// common message. The exceptions are a newer version, a file that is too large and a line that is
// too long, each with its own.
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
    // The length is passed because the text contains zero bytes; without it the array would end at
    // the first of them, after three bytes.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe{\0\"\0e\0\"\0}\0\n\0", 14) << foreign;
    QTest::newRow("from a newer version")
        << QByteArray("{\"e\":\"set\",\"journal\":\"PryxTriv\",\"path\":\"x\",\"sha256\":\"\",\"v\":2}\n")
        << QStringLiteral("it was written by a newer version of the game");
    QByteArray binary(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &c : binary)
        c = char(random.bounded(256));
    // Ensures that a line ends within the first 101 bytes. Without any line feed the data would be
    // one unfinished line and would test a different path.
    binary[100] = '\n';
    QTest::newRow("binary") << binary << foreign;
    // One byte over the limit and made only of line feeds: the size is reported, not the empty
    // first line.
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
    // Without its line feed the end was never fully written, so the game goes on from the last
    // whole line.
    QTest::newRow("the end cut short") << j::OverLine().chopped(1) << JournalStatus::Resumable;
    // Reading stops at the line that ends the game. The garbage after it would make the journal
    // unreadable anywhere earlier.
    QTest::newRow("after the end, nothing counts") << j::QuitLine() + "garbage\n" << JournalStatus::Finished;
    // An unknown kind is skipped only because its version is the current one; a line with a higher
    // version is refused instead. A kind may thus be added without raising the version only if an
    // older reader can ignore it.
    QTest::newRow("kinds of a newer version are skipped")
        << QByteArray("{\"e\":\"cheer\",\"loud\":true,\"v\":1}\n") << JournalStatus::Resumable;
}

void JournalReaderTest::endedGames()
{
    QFETCH(QByteArray, ending);
    QFETCH(JournalStatus, status);
    const pryx::JournalReading reading = pryx::ReadJournal(Joined(SampleJournal()) + ending);
    QCOMPARE(reading.status, status);
    // Neither an unfinished end nor a skipped line may change the game, so the full sample is
    // expected here.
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
    // Two cells taken and one out give the cleared count of 3 set below. The reader compares the
    // two, so they have to be changed together.
    game.cells = Cells("ttoiiiiiiiiiiiiiiiiiiiiiiiiiii");
    game.dailyDoubles = {4, 29};
    game.clearedCells = 3;
    game.scores = {1500, -400, 0, 0, 0, 0, 0, 0, 0, 0};
    // The last clue played, on cell 1, which is already taken. It is not on the TV, and the
    // summary below still names it.
    game.clue = {2, 1, {}, 200, {}, {}, false, false, {}};
    QByteArray bytes = Joined(SampleJournal()) + j::ResumedLine(game);
    pryx::JournalReading reading = pryx::ReadJournal(bytes);
    QCOMPARE(reading.status, JournalStatus::Resumable);
    // The sample before it had two teams, round 1 and an open clue. Full equality shows that none
    // of that leaks into the resumed game.
    QCOMPARE(reading.game, game);

    // Team 3 exists only in the resumed game; the sample has two teams. Its score goes from 0 by
    // 200 to 200, so the line passes only if it is checked against the resumed game and not the
    // replayed one.
    bytes += j::ScoreLine(3, 200, 200, pryx::ScoreReason::TeamKey);
    reading = pryx::ReadJournal(bytes);
    QCOMPARE(Summary(reading.game),
             QStringLiteral("R2 ttoiiiiiiiiiiiiiiiiiiiiiiiiiii c3 s1500,-400,200 dd4,29 clue R2:1"));

    // Only the set and the resumed game: enough on its own.
    reading = pryx::ReadJournal(SampleJournal().first() + j::ResumedLine(game));
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game, game);
}

// Each row is written with ResumedLine and read back after the set line alone, then compared field
// by field. The games must obey the rules of play, since the reader applies them to a resumed game
// as well.
void JournalReaderTest::snapshotsComeBackAsWritten_data()
{
    QTest::addColumn<pryx::SessionSnapshot>("game");
    pryx::SessionSnapshot start;
    start.teams = 0;
    start.titles = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                    QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    start.cells = Cells("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
    // The first and the last cell of the board, both ends of the valid range.
    start.dailyDoubles = {0, 29};
    QTest::newRow("a fresh board without teams") << start;

    pryx::SessionSnapshot final;
    final.teams = 10;
    final.round = 3;
    final.cells = Cells("uuuuuuuuuuuuuuuuuuuuuuuuuuuuuu");
    // In the final the count no longer follows the cells: it is 29 while the clue is on the TV and
    // 30 once that clue is closed.
    final.clearedCells = 29;
    // The two ends of the 32-bit range; a conversion that narrowed or rounded them would show up
    // here.
    final.scores = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1, 2, 3, 4, 5, 6, 7, 8};
    final.clue = {3, -1, {}, 0, {}, {}, false, true, {}};
    final.clueOpen = true;
    QTest::newRow("the final on the TV, extreme scores") << final;

    pryx::SessionSnapshot odd;
    odd.teams = 2;
    // A raw line feed inside a title would split the journal line in two, and a quote would end
    // the string early. Both have to be escaped on writing and restored on reading.
    odd.titles = {QStringLiteral("\"quoted\""),
                  QStringLiteral("line\nfeed"),
                  QStringLiteral("Ünïcødé ✓"),
                  QString(),
                  QStringLiteral("{\"e\":\"over\",\"v\":1}"),
                  QString(QChar(0))};
    odd.cells = Cells("totutototutototutototutototuto"); // column 3 has no category
    // Both daily doubles lie in the last column, whose title is a single zero character. That
    // title is not empty, so the column must count as a category for this game to be accepted.
    odd.dailyDoubles = {5, 29};
    // No cell is in play: each is taken, out or unused, which makes 30.
    odd.clearedCells = 30;
    odd.clue = {1, 29, {}, 500, {}, {}, true, false, {}};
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
    // The seed is fixed, so the same 3000 changes are made on every run and a failure can be
    // repeated.
    QRandomGenerator random(2026);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = bytes;
        // The first pass aims at the very last byte, the final line feed, which a random position
        // would seldom hit. That way the check for a broken end below is tried on purpose.
        const int at = round == 0 ? int(bytes.size() - 1) : int(random.bounded(damaged.size()));
        damaged[at] = char(random.bounded(256));
        // The drawn byte can be the one already there; then nothing is damaged and the
        // expectations below would not hold.
        if (damaged == bytes)
            continue;
        const pryx::JournalReading reading = pryx::ReadJournal(damaged);
        // With its line feed gone the last line counts as cut short, so the game is the one after
        // 11 of the 12 lines.
        if (at == bytes.size() - 1) {
            QCOMPARE(reading.status, JournalStatus::Resumable);
            QCOMPARE(Summary(reading.game), SampleAfter(lines.size() - 1));
        }
        // A refusal or an ended game is an acceptable answer to damage. Only a game offered for
        // resuming has to pass the range checks.
        if (reading.status != JournalStatus::Resumable)
            continue;
        const pryx::SessionSnapshot &game = reading.game;
        // These values would be used as indexes or counts by whoever takes the game over, so the
        // check is on range and not on equality with the sample: a changed byte may still give
        // another valid game.
        QVERIFY(game.round >= 1 && game.round <= 3);
        QVERIFY(game.teams >= 0 && game.teams <= 10);
        QVERIFY(game.clue.cell >= -1 && game.clue.cell < 30);
        QVERIFY(game.dailyDoubles[0] >= -1 && game.dailyDoubles[1] < 30);
        QVERIFY(!j::CellLetters(game.cells).contains('?'));
    }
}

// What the reader gives, the session takes whole: one signal, no score change
// (a score log must not count a resume as points won). The clue that was on
// the TV counts as played.
void JournalReaderTest::aRestoredSessionIsTheSnapshotInOneSignal()
{
    pryx::GameSession session;
    // Started before the spies are attached, so the signals of this first game are not counted.
    session.startGame(2, QString());
    const pryx::SessionSnapshot game = pryx::ReadJournal(Joined(SampleJournal())).game;
    // Guards the test itself: the closing of an open clue, checked at the end, would prove nothing
    // if the sample stopped having one.
    QVERIFY(game.clueOpen);
    QSignalSpy begun(&session, &pryx::GameSession::gameBegun);
    QSignalSpy scores(&session, &pryx::GameSession::scoreChanged);
    QSignalSpy cells(&session, &pryx::GameSession::cellChanged);
    QSignalSpy rounds(&session, &pryx::GameSession::roundBegun);
    session.resumeGame(game, QString());
    QCOMPARE(begun.size(), 1);
    // The signal's argument is true for a game that was resumed.
    QCOMPARE(begun.first().first().toBool(), true);
    // The three counts are added, so a single stray signal of any of these kinds fails the test.
    QCOMPARE(scores.size() + cells.size() + rounds.size(), 0);
    QCOMPARE(session.play().Scores[1], -200);
    // The journal's count is 7, as the open clue's cell is still in play; closing it makes 8.
    QCOMPARE(int(session.play().ClearedCells), 8); // the clue on the TV, counted as closed
    QCOMPARE(session.categoryTitle(1), QStringLiteral("Rivers"));
    QVERIFY(!session.isClueOpen());
    QCOMPARE(session.cell(game.clue.cell), pryx::CellState::Taken);
}

// Each of these lines is well formed on its own and breaks a rule only in view of the lines before
// it. That is why the message says impossible, not damaged, and names both sides of the
// contradiction.
void JournalReaderTest::impossibleGames_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("why");
    // Counts that do not add up.
    QTest::newRow("a cleared count of -30")
        << Replaced(6, j::ClosedLine(-30)) << 6 << "it counts -30 cells off the board where the board has 6";
    // After the first clue the board has 6 cells off: the 5 unused ones and cell 0.
    QTest::newRow("one cell too many") << Replaced(6, j::ClosedLine(7)) << 6
                                       << "it counts 7 cells off the board where the board has 6";
    // Taking cell 1 out makes 7, so a count still at 6 is refused. The count is checked after the
    // line's own change has been applied.
    QTest::newRow("a removed cell not counted") << Replaced(8, j::CellLine(1, CellState::Out, 6)) << 8
                                                << "it counts 6 cells off the board where the board has 7";
    QTest::newRow("the final's clue counted as the round left it")
        << IntoTheFinal({j::ClueLine(ClueOf(3, -1), 8)}) << 15
        << "it counts 8 cells off the board where the board has 29";
    // Clues of another round, on cells that are not there, two at once.
    QTest::newRow("a round-2 clue in round 1")
        << Replaced(11, j::ClueLine(ClueOf(2, 7, true), 7)) << 11 << "a clue of round 2 in round 1";
    QTest::newRow("a final clue in round 1")
        << Replaced(11, j::ClueLine(ClueOf(1, -1), 7)) << 11 << "a final clue in round 1";
    QTest::newRow("a clue on a played cell")
        << Replaced(11, j::ClueLine(ClueOf(1, 0), 7)) << 11 << "cell 0 is chosen while taken";
    QTest::newRow("a clue on a cell without a category")
        << Replaced(11, j::ClueLine(ClueOf(1, 5), 7)) << 11 << "cell 5 is chosen while unused";
    QTest::newRow("two clues on the TV") << Added({j::ClueLine(ClueOf(1, 8), 7)}) << 13
                                         << "a clue opens while another is on the TV";
    // The daily doubles are cells 7 and 20. This row marks cell 0 as one, and the next leaves the
    // mark off cell 7; the flag must agree both ways.
    QTest::newRow("a daily double that is none") << Replaced(4, j::ClueLine(ClueOf(1, 0, true), 5)) << 4
                                                 << "the clue of cell 0 does not match the round's daily doubles";
    QTest::newRow("a daily double played as a plain clue")
        << Replaced(11, j::ClueLine(ClueOf(1, 7), 7)) << 11
        << "the clue of cell 7 does not match the round's daily doubles";
    QTest::newRow("a TV closed twice") << Added({j::ClosedLine(8), j::ClosedLine(9)}) << 14
                                       << "a TV closes with no clue on it";
    // Cells that change as neither the host nor a clue changes them.
    QTest::newRow("a cell taken without its clue")
        << Replaced(8, j::CellLine(1, CellState::Taken, 7)) << 8 << "cell 1 is taken without its clue on the TV";
    // An override may change a cell's state, but not give a cell to a column that has no category.
    QTest::newRow("a cell without a category brought into play")
        << Added({j::ClosedLine(8), j::OverrideLine(5, CellState::InPlay, 7)}) << 14
        << "cell 5 goes from unused to in play";
    QTest::newRow("a played cell taken off")
        << Added({j::ClosedLine(8), j::CellLine(0, CellState::Out, 8)}) << 14 << "cell 0 goes from taken to out";
    QTest::newRow("a cell of the final") << IntoTheFinal({j::CellLine(0, CellState::Out, 9)}) << 15
                                         << "the final round has no cells";
    // Scores.
    QTest::newRow("a score that does not add up") << Replaced(7, j::ScoreLine(1, 100, 300, pryx::ScoreReason::TeamKey))
                                                  << 7 << "team 1's score of 0 changed by 100 is not 300";
    // The game has two teams. Team 3 is within what the format allows, unlike team 11 above, so it
    // is refused by the rules and not as damage.
    QTest::newRow("a team not in the game")
        << Replaced(7, j::ScoreLine(3, 100, 100, pryx::ScoreReason::TeamKey)) << 7 << "team 3 is not in the game";
    // Rounds.
    QTest::newRow("a round that comes again")
        << Added({j::ClosedLine(8), j::RoundLine(1, kSampleTitles, Cells(kSampleStart), {7, 20}, 5)}) << 14
        << "round 1 follows round 1";
    QTest::newRow("a round while a clue is on the TV")
        << Added({j::RoundLine(2, kSampleTitles, Cells(kSampleStart), {7, 20}, 5)}) << 13
        << "a round begins while a clue is on the TV";
    QTest::newRow("a round without categories")
        << Replaced(3, j::RoundLine(1, {}, Cells(kEmpty), {0, 0}, 30)) << 3 << "round 1 has no categories";
    // The count of 5 is wrong for a full board too, but the missing category is what gets
    // reported. Cell 5 is named as the first in the empty column.
    QTest::newRow("cells without a category") << Replaced(3, j::RoundLine(1, kSampleTitles, Cells(kFull), {7, 20}, 5))
                                              << 3 << "cell 5 is on the board without a category";
    // Cell 5 is in the sixth column, the one with no title; cell 20 is in the third and would be
    // fine.
    QTest::newRow("a daily double outside the categories")
        << Replaced(3, j::RoundLine(1, kSampleTitles, Cells(kSampleStart), {5, 20}, 5)) << 3
        << "a daily double lies outside the categories";
    // The same cell given twice means a single daily double.
    QTest::newRow("one daily double in a round of five categories")
        << Replaced(3, j::RoundLine(1, kSampleTitles, Cells(kSampleStart), {7, 7}, 5)) << 3
        << "a round of 5 categories has one daily double";
    QTest::newRow("a final with categories")
        << Added({j::ClosedLine(8), j::RoundLine(3, kSampleTitles, Cells(kEmpty), {7, 20}, 8)}) << 14
        << "the final round has categories";
    // A resumed game is held to the same rules.
    pryx::SessionSnapshot scored = RoundTwoGame();
    // Scores are indexed from 0, so index 4 is team 5 in the message, in a game of two teams.
    scored.scores[4] = 100;
    QTest::newRow("a resumed game that scores a team not playing")
        << QList<QByteArray>{SampleJournal().first(), j::ResumedLine(scored)} << 2
        << "team 5 is not in the game but has a score";
    pryx::SessionSnapshot miscounted = RoundTwoGame();
    // The cell changes but the count stays 0, and the two no longer agree.
    miscounted.cells[0] = CellState::Taken;
    QTest::newRow("a resumed game whose count is off")
        << QList<QByteArray>{SampleJournal().first(), j::ResumedLine(miscounted)} << 2
        << "it counts 0 cells off the board where the board has 1";
}

// Refused whole, with the line and the reason; the line before is read.
void JournalReaderTest::impossibleGames()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, line);
    QFETCH(QString, why);
    const pryx::JournalReading reading = pryx::ReadJournal(Joined(lines));
    QCOMPARE(reading.status, JournalStatus::Unreadable);
    QCOMPARE(reading.problem, QStringLiteral("line %1 is impossible: %2").arg(line).arg(why));
    QCOMPARE(reading.wholeLines, line - 1);
}

void JournalReaderTest::gamesTheSetRulesOut_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("why");
    const QList<QByteArray> intoRoundTwo =
        Added({j::ClosedLine(8), j::RoundLine(2, kOtherTitles, Cells(kFull), {4, 17}, 0)});
    QTest::newRow("round 2 of a set of one round")
        << kSampleRound1 + kFinal << intoRoundTwo << 14 << "the set has no round 2";
    QTest::newRow("a final the set does not have")
        << kSampleRound1 << IntoTheFinal() << 14 << "the set has no final round";
    // A final after round 1 is right only for a set without a round 2. The same lines are accepted
    // in theSetsOwnGamesReadAsWithoutIt, where that round is absent.
    QTest::newRow("round 2 passed over") << kSampleRound1 + kOtherRound2 + kFinal << IntoTheFinal() << 14
                                         << "the set has round 2 before the final round";
    // Round 1 here has only Category1. Without Category0 the round is passed over, so a game
    // played in it cannot come from this set.
    QTest::newRow("a first round the set skips") << QByteArray("[Round1]\r\nCategory1=Birds\r\n") + kOtherRound2
                                                 << SampleJournal() << 3 << "the set has no round 1";
    // The copy is needed because replace changes the array in place and kSampleRound1 is shared
    // and constant.
    QTest::newRow("titles that are not the set's")
        << QByteArray(kSampleRound1).replace("Kings", "Queens") << SampleJournal() << 3
        << "its categories are not those of the set's round 1";
    // Cells, daily doubles and count all fit these five titles, so only the comparison with the
    // set can refuse the round.
    QTest::newRow("round 2 with round 1's titles")
        << kSampleRound1 + kOtherRound2
        << Added({j::ClosedLine(8), j::RoundLine(2, kSampleTitles, Cells(kSampleStart), {4, 16}, 5)}) << 14
        << "its categories are not those of the set's round 2";
    QTest::newRow("a resumed game of a round the set does not have")
        << kSampleRound1 << QList<QByteArray>{SampleJournal().first(), j::ResumedLine(RoundTwoGame())} << 2
        << "the set has no round 2";
}

void JournalReaderTest::gamesTheSetRulesOut()
{
    QFETCH(QByteArray, set);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, line);
    QFETCH(QString, why);
    // Without this check a journal broken in some other way could pass the test for the wrong
    // reason.
    QCOMPARE(pryx::ReadJournal(Joined(lines)).status, JournalStatus::Resumable); // only the set rules it out
    const pryx::JournalReading reading =
        pryx::ReadJournal(Joined(lines), pryx::ReadSetShape(pryx::ProfileSnapshot(set)));
    QCOMPARE(reading.status, JournalStatus::Unreadable);
    QCOMPARE(reading.problem, QStringLiteral("line %1 is impossible: %2").arg(line).arg(why));
}

// The counterpart of the rows above: games that do fit their set, which the extra check must
// neither refuse nor alter.
void JournalReaderTest::theSetsOwnGamesReadAsWithoutIt_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QList<QByteArray>>("lines");
    const QByteArray full = kSampleRound1 + kOtherRound2 + kFinal;
    QTest::newRow("round 1") << full << SampleJournal();
    QTest::newRow("round 2") << full
                             << Added({j::ClosedLine(8), j::RoundLine(2, kOtherTitles, Cells(kFull), {4, 17}, 0),
                                       j::ClueLine(ClueOf(2, 4, true), 0)});
    // The final follows round 1 directly, as this set has no round 2. The count goes from 8 to 29
    // as the clue opens.
    QTest::newRow("the final on the TV, round 2 skipped")
        << kSampleRound1 + kFinal << IntoTheFinal({j::ClueLine(ClueOf(3, -1), 29)});
    // Closing the final's clue brings the count to 30. The wager is then added to team 1's 100
    // points from the sample, giving 200.
    QTest::newRow("the final played") << kSampleRound1 + kFinal
                                      << IntoTheFinal({j::ClueLine(ClueOf(3, -1), 29), j::ClosedLine(30),
                                                       j::ScoreLine(1, 100, 200, pryx::ScoreReason::Wager)});
    QTest::newRow("resumed in round 2") << full
                                        << QList<QByteArray>{SampleJournal().first(), j::ResumedLine(RoundTwoGame())};
}

void JournalReaderTest::theSetsOwnGamesReadAsWithoutIt()
{
    QFETCH(QByteArray, set);
    QFETCH(QList<QByteArray>, lines);
    const pryx::JournalReading alone = pryx::ReadJournal(Joined(lines));
    QCOMPARE(alone.status, JournalStatus::Resumable);
    const pryx::JournalReading checked =
        pryx::ReadJournal(Joined(lines), pryx::ReadSetShape(pryx::ProfileSnapshot(set)));
    QCOMPARE(checked.status, JournalStatus::Resumable);
    // The set may only rule a game out; it adds nothing to the reading and corrects nothing in it.
    QCOMPARE(checked.game, alone.game);
    QCOMPARE(checked.wholeLines, lines.size());
}

void JournalReaderTest::setShapes_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QString>("rounds"); // the rounds the game plays, in order
    QTest::addColumn<QStringList>("titles1");
    QTest::addColumn<QStringList>("titles2");
    // Six empty titles, what a round that is passed over is expected to have.
    const QStringList none(6);
    const QStringList sample{"Birds", "Rivers", "Kings", "Stars", "Songs", ""};
    const QStringList other{"A", "B", "C", "D", "E", "F"};
    QTest::newRow("two rounds and a final") << kSampleRound1 + kOtherRound2 + kFinal << "1 2 3" << sample << other;
    QTest::newRow("no set at all") << QByteArray() << "" << none << none;
    // The other five categories are still in the set, yet none of their titles may appear: the
    // round is dropped as a whole.
    QTest::newRow("round 2 without its first category is passed over")
        << kSampleRound1 + QByteArray(kOtherRound2).replace("Category0=A\r\n", "") << "1" << sample << none;
    // What counts is that the Category0 key is there, not that it has a value. The round is kept
    // for its one real title, in column 3.
    QTest::newRow("a first category that is empty still counts")
        << QByteArray("[Round2]\r\nCategory0=\r\nCategory3=D\r\n") << "2" << none
        << QStringList{"", "", "", "D", "", ""};
    // Category0 is present, but no column ends up with a title, since -NONE- counts as empty. The
    // game then goes straight to the final.
    QTest::newRow("a round of empty titles is passed over")
        << QByteArray("[Round1]\r\nCategory0=\r\nCategory1=-NONE-\r\n") + kFinal << "3" << none << none;
    QTest::newRow("-NONE- leaves a column empty") << QByteArray(kSampleRound1).replace("Kings", "-NONE-") << "1"
                                                  << QStringList{"Birds", "Rivers", "", "Stars", "Songs", ""} << none;
    QTest::newRow("a final without a category") << kSampleRound1 + "[Final]\r\nAnswer=A\r\n"
                                                << "1" << sample << none;
}

// As the board sets the rounds up: the ones it skips are not there.
void JournalReaderTest::setShapes()
{
    QFETCH(QByteArray, set);
    QFETCH(QString, rounds);
    QFETCH(QStringList, titles1);
    QFETCH(QStringList, titles2);
    const pryx::SetShape shape = pryx::ReadSetShape(pryx::ProfileSnapshot(set));
    QStringList played;
    // Starting from 0 gives the first round played, and each call gives the one after it. The loop
    // ends when next returns a number above 3, so a set without rounds yields an empty list.
    for (int round = shape.next(0); round <= 3; round = shape.next(round))
        played << QString::number(round);
    QCOMPARE(played.join(u' '), rounds);
    // Titles are held from index 0, so round 1 is at 0 and round 2 at 1.
    QCOMPARE(QStringList(shape.titles[0].begin(), shape.titles[0].end()), titles1);
    QCOMPARE(QStringList(shape.titles[1].begin(), shape.titles[1].end()), titles2);
}

QTEST_MAIN(JournalReaderTest)
#include "tst_journalreader.moc"
