// The journal as the game writes it: every event of the model in the file
// before any view hears of it, and on the disk soon after, in order, without
// the game ever waiting for the disk; nothing left once a game has ended,
// the game left to resume when only its board closed, and a journal that
// cannot be written or synced never stopping the game.
#include "JournalGame.h"
#include "tests/support/DiskFull.h"
#include "tests/support/SessionGame.h"

#include "core/session/GameSession.h"

#include <QLockFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using pryx::GameSession;
using pryx::JournalStatus;
using namespace pryxtest;
namespace j = pryx::journal;

namespace {

// After each signal of the session, what the journal on disk reads as.
class FollowTheDisk : public QObject {
public:
    FollowTheDisk(GameSession &session, JournaledBoard &play) : session_(session), play_(play)
    {
        auto check = [this] { compare(); };
        connect(&session, &GameSession::roundBegun, this, check);
        connect(&session, &GameSession::clueOpened, this, check);
        connect(&session, &GameSession::cellChanged, this, check);
        connect(&session, &GameSession::cellOverridden, this, check);
        connect(&session, &GameSession::clueClosed, this, check);
        connect(&session, &GameSession::scoreChanged, this, check);
        // A game that ended leaves nothing to resume: its journal is gone
        // (or, should the removal fail, its last line says so).
        connect(&session, &GameSession::gameEnded, this, [this](pryx::GameEnd how) {
            if (how == pryx::GameEnd::Finished)
                ended = QFile::exists(play_.journalPath()) ? play_.read().status : JournalStatus::Finished;
        });
    }
    void compare()
    {
        ++checks;
        const QByteArray bytes = ReadAll(play_.journalPath());
        const pryx::JournalReading reading = pryx::ReadJournal(bytes);
        if (reading.status != JournalStatus::Resumable || !bytes.endsWith('\n') ||
            Summary(reading.game) != Summary(session_.snapshot()))
            mismatches << QStringLiteral("after %1 lines: disk %2 / model %3")
                              .arg(reading.wholeLines)
                              .arg(Summary(reading.game), Summary(session_.snapshot()));
    }
    int checks = 0;
    QStringList mismatches;
    JournalStatus ended = JournalStatus::Empty;

private:
    GameSession &session_;
    JournaledBoard &play_;
};

// A disk whose syncs wait until the test lets them through (or, should the
// game's thread wait for one, until a while has passed). It records how much
// of the file each sync took to the disk.
class SlowDisk {
public:
    int sync(int fd)
    {
        struct stat info {};
        ::fstat(fd, &info); // what a sync that starts now covers
        std::unique_lock lock(mutex_);
        ++started_;
        // Should the game's thread wait for this sync, every sync goes through after a while.
        if (!changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; }))
            open_ = true;
        synced_.append(qint64(info.st_size));
        return 0;
    }
    void open()
    {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int started() const
    {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    QList<qint64> synced() const
    {
        const std::lock_guard lock(mutex_);
        return synced_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int started_ = 0;
    QList<qint64> synced_;
};

} // namespace

class JournalWriterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void everyEventIsOnDiskBeforeAnyViewHearsOfIt();
    void theFirstLineNamesTheSetAndItsBytes();
    void howTheBoardCloses_data();
    void howTheBoardCloses();
    void aJournalKeptForLaterIsMovedAsideNotOverwritten();
    void aResumeKeepsTheWholeLinesAndAddsTheGame();
    void aResumeThatCannotBeWrittenLeavesNoOlderGame();
    void aJournalThatCannotBeWritten_data();
    void aJournalThatCannotBeWritten();
    void theGameNeverWaitsForTheDisk();
};

void JournalWriterTest::everyEventIsOnDiskBeforeAnyViewHearsOfIt()
{
    JournaledBoard play({0.05, 0.45, 0.3, 0.7});
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    FollowTheDisk disk(play.game->context.session, play);
    QVERIFY(play.start(3));
    QCOMPARE(play.read().status, JournalStatus::Resumable);

    // A taste of everything: a clue, a debit, overrides, a daily double.
    play.playClue(2);
    play.key(Qt::Key_2);
    play.key(Qt::Key_3, Qt::ShiftModifier);
    play.override(8);
    play.override(8);
    play.override(9);
    play.press(play.play().DailyDoubleCells[0]);
    play.nextOnTV();
    play.nextOnTV();
    play.nextOnTV();
    play.key(Qt::Key_1);
    play.nextRoundKey();
    QCOMPARE(play.play().CurrentRound, int16_t(2));
    QVERIFY(play.playToEnd());

    QVERIFY(disk.checks > 60);
    QVERIFY2(disk.mismatches.isEmpty(), qPrintable(disk.mismatches.join(u'\n')));
    QCOMPARE(disk.ended, JournalStatus::Finished);
    QVERIFY(!QFile::exists(play.journalPath()));
    QVERIFY(play.journal().failure().isEmpty());
}

void JournalWriterTest::theFirstLineNamesTheSetAndItsBytes()
{
    JournaledBoard play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    const QByteArray bytes = ReadAll(play.journalPath());
    const pryx::JournalReading reading = pryx::ReadJournal(bytes);
    QCOMPARE(reading.setPath, play.setPath());
    QCOMPARE(reading.setSha256, j::Sha256Hex(ReadAll(play.setPath())));
    QVERIFY(bytes.startsWith(j::SetLine(play.setPath(), reading.setSha256) + j::TeamsLine(2)));
    QCOMPARE(reading.game.teams, 2);
}

void JournalWriterTest::howTheBoardCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("resumable");
    QTest::newRow("the game's end") << "end" << false;
    QTest::newRow("Shift+Alt+Ctrl+Q") << "quit" << false;
    QTest::newRow("the window closed mid-game") << "window" << true;
    QTest::newRow("the window closed at the final") << "window at the final" << true;
}

void JournalWriterTest::howTheBoardCloses()
{
    QFETCH(QString, how);
    QFETCH(bool, resumable);
    JournaledBoard play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    play.playClue(0);
    play.key(Qt::Key_1);
    if (how == QLatin1String("end")) {
        QVERIFY(play.playToEnd());
    } else if (how == QLatin1String("quit")) {
        play.quitKey();
    } else {
        if (how.endsWith(QLatin1String("final"))) {
            play.nextRoundKey();
            play.nextRoundKey();
            QCOMPARE(play.play().CurrentRound, int16_t(3));
        }
        play.board->close();
    }
    // As the board closes, before the selection window offers to resume.
    QVERIFY(play.closed());
    QCOMPARE(play.journal().leftResumable(), resumable);
    QCOMPARE(QFile::exists(play.journalPath()), resumable);
    if (resumable) {
        const pryx::JournalReading reading = play.read();
        QCOMPARE(reading.status, JournalStatus::Resumable);
        QCOMPARE(reading.game.scores[0], 100);
    }
    QCOMPARE(FilesIn(play.store.folder()), resumable ? QStringList{QStringLiteral("game.journal")} : QStringList());
    play.prompts.push(pryx::PromptAnswer::No); // not now
    QTRY_VERIFY(play.board.isNull());
}

void JournalWriterTest::aJournalKeptForLaterIsMovedAsideNotOverwritten()
{
    JournaledBoard play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(QDir().mkpath(play.store.folder()));
    const QByteArray earlier = Joined(SampleJournal());
    QVERIFY(WriteAll(play.journalPath(), earlier));
    QVERIFY(play.start(2));
    const QStringList files = FilesIn(play.store.folder());
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0], QStringLiteral("game.journal"));
    QVERIFY(files[1].startsWith(QStringLiteral("game.journal.kept-")));
    QCOMPARE(ReadAll(play.store.folder() + QLatin1Char('/') + files[1]), earlier);
    QCOMPARE(play.read().setPath, play.setPath());
}

// Without a board: the session restored by hand, as the board's resume does.
void JournalWriterTest::aResumeKeepsTheWholeLinesAndAddsTheGame()
{
    QTemporaryDir data;
    pryx::JournalStore store(data.path());
    GameSession session;
    pryx::GameJournal journal(session, store);
    const QList<QByteArray> lines = SampleJournal();
    const QByteArray whole = Joined(lines, lines.size() - 1);
    QVERIFY(WriteAll(store.journalPath(), whole + lines.last().left(20)));

    pryx::SessionSnapshot game = pryx::ReadJournal(whole).game;
    game.cells[0] = pryx::CellState::Out;
    session.resumeGame(game, QStringLiteral("/sets/Sample.TQ2"));
    QVERIFY(journal.isWriting());
    // The game as it resumes: the clue that was on the TV counts as played.
    QCOMPARE(ReadAll(store.journalPath()), whole + j::ResumedLine(session.snapshot()) + j::ViewLine(session.view()));

    QVERIFY(session.correctScore(2, session.score(2) + 300));
    const pryx::JournalReading reading = pryx::ReadJournal(ReadAll(store.journalPath()));
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game.scores[1], game.scores[1] + 300);
    QCOMPARE(reading.game.cells[0], pryx::CellState::Out);
    QCOMPARE(reading.setPath, QStringLiteral("/sets/Sample.TQ2"));
    QCOMPARE(FilesIn(data.path()), QStringList{QStringLiteral("game.journal")});
}

void JournalWriterTest::aResumeThatCannotBeWrittenLeavesNoOlderGame()
{
    QTemporaryDir data;
    pryx::JournalStore store(data.path());
    GameSession session;
    pryx::GameJournal journal(session, store);
    const QByteArray whole = Joined(SampleJournal());
    QVERIFY(WriteAll(store.journalPath(), whole));
    {
        DiskFullAt full(rlim_t(whole.size() + 10)); // the old lines fit, the resumed game does not
        session.resumeGame(pryx::ReadJournal(whole).game, QString());
    }
    QVERIFY(!journal.isWriting());
    QVERIFY2(journal.failure().startsWith(QStringLiteral("cannot write ")), qPrintable(journal.failure()));
    QCOMPARE(FilesIn(data.path()), QStringList());
    QVERIFY(session.correctScore(1, session.score(1) + 100)); // the game goes on
    QCOMPARE(session.play().Scores[0], 200);
}

void JournalWriterTest::aJournalThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("failure");
    QTest::newRow("a file where the folder should be") << "not a folder"
                                                       << "cannot create the folder";
    QTest::newRow("a read-only folder") << "read-only"
                                        << "cannot create";
    QTest::newRow("the disk full from the start") << "full at the start"
                                                  << "cannot write";
    QTest::newRow("the disk full in round 1") << "full in round 1"
                                              << "cannot write";
    QTest::newRow("another copy of the game") << "locked"
                                              << "another copy of the game";
    QTest::newRow("the disk fails a sync") << "sync fails"
                                           << "to the disk: Input/output error";
}

// The game runs to its end as if nothing happened; the journal says why it
// stopped, and no journal is left that would resume an older state.
void JournalWriterTest::aJournalThatCannotBeWritten()
{
    QFETCH(QString, why);
    QFETCH(QString, failure);
    JournaledBoard play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    const QString folder = play.store.folder();
    std::optional<QLockFile> otherCopy;
    std::optional<DiskFullAt> full;
    if (why == QLatin1String("not a folder")) {
        QVERIFY(WriteAll(folder, "in the way"));
    } else if (why == QLatin1String("read-only")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
            QSKIP("this user may write into any folder");
    } else if (why == QLatin1String("full at the start")) {
        full.emplace(0);
    } else if (why == QLatin1String("locked")) {
        QVERIFY(QDir().mkpath(folder));
        otherCopy.emplace(play.store.lockPath());
        QVERIFY(otherCopy->tryLock(0));
    } else if (why == QLatin1String("sync fails")) {
        play.store.setSync([](int) {
            errno = EIO;
            return -1;
        });
    }
    QVERIFY(play.start(2));
    if (why == QLatin1String("sync fails"))
        QTRY_VERIFY(!play.journal().isWriting()); // noticed on the sync thread, handled on the game's
    if (why == QLatin1String("full in round 1")) {
        QVERIFY(play.journal().isWriting());
        full.emplace(rlim_t(QFileInfo(play.journalPath()).size() + 300));
    }
    play.playClue(0);
    play.key(Qt::Key_1);
    play.playClue(1);
    play.key(Qt::Key_2);
    full.reset();
    QVERIFY(play.playToEnd());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(play.journal().failure().contains(failure), qPrintable(play.journal().failure()));
    QVERIFY(!play.journal().leftResumable());
    QVERIFY(!QFile::exists(play.journalPath()));
    QVERIFY(play.play().Scores[0] > 100);
    QCOMPARE(play.play().Scores[1], 100);
}

// Every event is in the file when its signal returns, whatever the disk
// does; the syncs follow on their own thread, in order, one for all the
// lines that came while the disk was busy.
void JournalWriterTest::theGameNeverWaitsForTheDisk()
{
    QTemporaryDir data;
    pryx::JournalStore store(data.path());
    SlowDisk disk;
    store.setSync([&disk](int fd) { return disk.sync(fd); });
    pryxtest::SessionGame game;
    GameSession &session = game.session;
    pryx::GameJournal journal(session, store);
    game.showSteps = false; // the opening cue plays
    game.start(2);
    QTRY_COMPARE(disk.started(), 1); // the disk is busy with the first lines

    game.showSteps = true;
    session.stepShown(); // the first round
    game.playClue(0);    // $100
    constexpr int kScores = 40;
    for (int n = 0; n < kScores; ++n)
        session.teamKey(n % 2 + 1, false);
    QVERIFY2(disk.synced().isEmpty(), "an event waited for the disk");
    const QByteArray written = ReadAll(store.journalPath());
    pryx::JournalReading reading = pryx::ReadJournal(written);
    QCOMPARE(reading.status, JournalStatus::Resumable);
    QCOMPARE(reading.game.scores[0], 2000);
    QCOMPARE(reading.game.scores[1], 2000);

    disk.open();
    QTRY_VERIFY(!disk.synced().isEmpty() && disk.synced().last() == written.size());
    // The first sync took what was there when it began, the second all the rest.
    const QList<qint64> synced = disk.synced();
    QCOMPARE(synced.size(), 2);
    QVERIFY(synced[0] > 0 && synced[0] < synced[1]);
    reading = pryx::ReadJournal(written.left(synced[0]));
    QCOMPARE(reading.wholeLines, 3); // the set, the teams and the host's view
    QVERIFY(journal.failure().isEmpty());
    QVERIFY(journal.isWriting());
}

QTEST_MAIN(JournalWriterTest)
#include "tst_journalwriter.moc"
