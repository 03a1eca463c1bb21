// The real program killed with SIGKILL at random moments of a scripted game,
// many times, and started again each time: the game it resumes is the one of
// the last event the model reported before the kill (or of the event it was
// reporting as it died), never a mix of two. One kill lands in the middle of
// round 2, and that game is resumed and played to its end.
//
// PRYX_CRASH_KILLS sets how many random kills (default 25), PRYX_CRASH_SEED
// their moments; a failure names the seed it ran with.
#include "tests/e2e/ProgramFolder.h"
#include "tests/support/SetFixtures.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using pryxtest::ProgramFolders;

namespace {

const QString kNone = QStringLiteral("NONE");

struct Run {
    QStringList events;  // each event the driver printed: "start", the model | as resumed, "END"
    QString resumed;     // "R <game>", "NONE", or empty
    QStringList rest;    // READY, CLEAN, LEFT, MISMATCH ...
    bool killed = false; // died of the kill
    int exitCode = -1;
};

// What a resume must bring back after each event (index -1: before any).
QString ExpectedAfter(const QStringList &events, int index)
{
    if (index < 0 || index >= events.size())
        return kNone;
    const QString &event = events[index];
    if (event == QLatin1String("start") || event.startsWith(QLatin1String("END")))
        return kNone; // no round yet, or the game is over
    return QStringLiteral("R ") + event.section(QStringLiteral(" | "), 1);
}

} // namespace

class CrashTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedInRoundTwoAndPlayedToTheEnd();
    void killedAtRandomMomentsAndResumed();
    void cleanupTestCase() { delete folders_; }

private:
    // Kills the driver with SIGKILL `delayMs` after it printed `killAtEvent`
    // events (-1: lets it run).
    Run drive(const QString &dataHome, const QStringList &args, int killAtEvent = -1, int delayMs = 0);
    // The resumed game is the one of the last event printed before the kill,
    // or of the next one (journaled, not yet printed).
    bool checkResumed(const Run &killed, const Run &resumed, QString *why) const;

    ProgramFolders *folders_ = nullptr;
    Run reference_; // a game played to its end without a kill
};

void CrashTest::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PRYX_CRASH_DRIVER)));
    folders_ = new ProgramFolders; // the driver's HOME: its documents folder holds the set
    // Two rounds of three categories and a final: every kind of event in a
    // game short enough to be killed many times.
    pryx::QuestionSet set = pryx::FullSampleSet();
    set.CategoryCount = {3, 3};
    QVERIFY(pryx::WriteFixtureSet(folders_->documents + QStringLiteral("Crash.TQ2"), set));
    QTemporaryDir data;
    reference_ = drive(data.path(), {QStringLiteral("play")});
    QCOMPARE(reference_.exitCode, 0);
    QVERIFY2(reference_.rest.contains(QStringLiteral("CLEAN")), qPrintable(reference_.rest.join(u'\n')));
    QVERIFY(reference_.events.size() > 80);
    QCOMPARE(reference_.events.first(), QStringLiteral("start"));
    QVERIFY(reference_.events.last().startsWith(QLatin1String("END")));
    for (const char *round : {"R2 ", "R3 "})
        QVERIFY(std::any_of(reference_.events.begin(), reference_.events.end(),
                            [round](const QString &e) { return e.startsWith(QLatin1String(round)); }));
}

Run CrashTest::drive(const QString &dataHome, const QStringList &args, int killAtEvent, int delayMs)
{
    Run run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{args.first(), folders_->program};
    arguments << args.mid(1);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(PRYX_CRASH_DRIVER), arguments);
    if (!process.waitForStarted())
        return run;
    QByteArray pending;
    auto take = [&] {
        pending += process.readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith(QLatin1String("S ")))
                run.events << line.mid(2);
            else if (line.startsWith(QLatin1String("END")))
                run.events << line;
            else if (line.startsWith(QLatin1String("R ")) || line == kNone)
                run.resumed = line;
            else
                run.rest << line;
        }
    };
    qint64 reachedMs = -1;
    const auto due = [&] {
        if (killAtEvent < 0)
            return false;
        if (reachedMs < 0 && run.events.size() >= killAtEvent)
            reachedMs = clock.elapsed();
        return reachedMs >= 0 && clock.elapsed() - reachedMs >= delayMs;
    };
    while (process.state() != QProcess::NotRunning) {
        if (clock.elapsed() > 60000) {
            process.kill();
            run.rest << QStringLiteral("TIMEOUT");
            break;
        }
        process.waitForReadyRead(killAtEvent >= 0 ? 1 : 100);
        take();
        if (!run.killed && due()) {
            process.kill(); // SIGKILL
            run.killed = true;
        }
    }
    process.waitForFinished();
    take();
    run.killed = run.killed && process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool CrashTest::checkResumed(const Run &killed, const Run &resumed, QString *why) const
{
    const int printed = int(killed.events.size());
    if (killed.events != reference_.events.first(printed)) {
        *why = QStringLiteral("the killed game did not follow the script");
        return false;
    }
    const QString before = ExpectedAfter(reference_.events, printed - 1);
    const QString during = ExpectedAfter(reference_.events, printed);
    if (resumed.resumed != before && resumed.resumed != during) {
        *why = QStringLiteral("after %1 events\n resumed:  %2\n expected: %3\n or:       %4")
                   .arg(printed)
                   .arg(resumed.resumed, before, during);
        return false;
    }
    if (resumed.rest.filter(QStringLiteral("MISMATCH")).size() > 0) {
        *why = QStringLiteral("the board does not show the model: ") + resumed.rest.join(u' ');
        return false;
    }
    return true;
}

// The kill comes once the host is well into round 2; the resumed game is
// played on to its end and leaves no journal behind.
void CrashTest::killedInRoundTwoAndPlayedToTheEnd()
{
    int target = -1;
    for (int i = 0; i < reference_.events.size() && target < 0; ++i) {
        const QString &event = reference_.events[i];
        if (event.startsWith(QLatin1String("R2 ")) && event.section(u' ', 1, 1).count(u't') >= 8)
            target = i + 1;
    }
    QVERIFY(target > 0);
    QTemporaryDir data;
    const Run killed = drive(data.path(), {QStringLiteral("play")}, target);
    QVERIFY(killed.killed);
    const Run resumed = drive(data.path(), {QStringLiteral("resume"), QStringLiteral("--on")});
    QString why;
    QVERIFY2(checkResumed(killed, resumed, &why), qPrintable(why));
    QVERIFY2(resumed.resumed.startsWith(QLatin1String("R R2 ")), qPrintable(resumed.resumed));
    QCOMPARE(resumed.exitCode, 0);
    QVERIFY(!resumed.events.isEmpty() && resumed.events.last().startsWith(QLatin1String("END ")));
    QVERIFY2(resumed.rest.contains(QStringLiteral("CLEAN")), qPrintable(resumed.rest.join(u' ')));
}

// The kills run a few at a time, each game in its own data folder.
void CrashTest::killedAtRandomMomentsAndResumed()
{
    const int kills =
        qEnvironmentVariableIsSet("PRYX_CRASH_KILLS") ? qEnvironmentVariableIntValue("PRYX_CRASH_KILLS") : 25;
    const quint32 seed = qEnvironmentVariableIsSet("PRYX_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("PRYX_CRASH_SEED"))
                             : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    struct Kill {
        int atEvent = 0;     // printed, and then
        int delayMs = 0;     // this much later
        bool playOn = false; // every fifth resumed game is played to its end
        Run killed, resumed;
    };
    std::vector<Kill> runs(size_t(qMax(0, kills)));
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].atEvent = int(random.bounded(quint32(reference_.events.size() + 1)));
        runs[i].delayMs = int(random.bounded(4u));
        runs[i].playOn = i % 5 == 4;
    }
    std::atomic<size_t> next{0};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int w = 0; w < qBound(1, QThread::idealThreadCount(), 4); ++w) {
        workers.emplace_back(QThread::create([&] {
            for (size_t i = next++; i < runs.size(); i = next++) {
                QTemporaryDir data;
                runs[i].killed = drive(data.path(), {QStringLiteral("play")}, runs[i].atEvent, runs[i].delayMs);
                QStringList args{QStringLiteral("resume")};
                if (runs[i].playOn)
                    args << QStringLiteral("--on");
                runs[i].resumed = drive(data.path(), args);
            }
        }));
        workers.back()->start();
    }
    for (auto &worker : workers)
        worker->wait();

    QMap<QString, int> outcomes;
    for (size_t i = 0; i < runs.size(); ++i) {
        const Kill &run = runs[i];
        const QString where =
            QStringLiteral("seed %1, kill %2 (event %3 + %4 ms): ").arg(seed).arg(i).arg(run.atEvent).arg(run.delayMs);
        QString why;
        QVERIFY2(checkResumed(run.killed, run.resumed, &why), qPrintable(where + why));
        QVERIFY2(run.resumed.exitCode == 0, qPrintable(where + run.resumed.rest.join(u' ')));
        if (run.playOn && run.resumed.resumed != kNone)
            QVERIFY2(run.resumed.rest.contains(QStringLiteral("CLEAN")),
                     qPrintable(where + run.resumed.rest.join(u' ')));
        ++outcomes[run.resumed.resumed == kNone ? kNone : run.resumed.resumed.mid(2, 2)];
    }
    QStringList counts;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        counts << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    qInfo("%d kills in a game of %d events (seed %u), resumed in: %s", kills, int(reference_.events.size()), seed,
          qPrintable(counts.join(QStringLiteral(", "))));
}

QTEST_MAIN(CrashTest)
#include "tst_crashresume.moc"
