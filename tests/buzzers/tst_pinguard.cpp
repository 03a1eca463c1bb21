// The limits on wrong PINs on their own, on a clock moved by hand: a group
// of addresses waits after its minute's worth, its counts slide with time
// and are kept while they matter, the global budget makes every attempt wait
// with a growing delay that relaxes when all is quiet, and an attacker with
// endless addresses guesses a PIN with a small chance in a whole evening.
#include "buzzers/PinGuard.h"

#include <QtTest>

using pryx::buzzers::PinGuard;
using pryx::buzzers::PinLimits;

namespace {

constexpr qint64 kStart = 1'000'000;

QByteArray Group(int n)
{
    return "10.0." + QByteArray::number(n / 256) + '.' + QByteArray::number(n % 256);
}

PinLimits NoGlobalBudget()
{
    PinLimits limits;
    limits.globalPerMinute = 1'000'000;
    return limits;
}

} // namespace

class PinGuardTest : public QObject {
    Q_OBJECT
private slots:
    void aGroupWaitsAfterItsMinutesWorth();
    void countsSlideWithTheMinute();
    void countsAreKeptWhileTheyMatter();
    void aBookFullOfLiveCountsFailsClosed();
    void theGlobalBudgetMakesEveryAttemptWait();
    void theDelayGrowsWithEachWrongPin();
    void aQuietGuardRelaxes();
    void guessingIsHopelessInAnEvening();
};

void PinGuardTest::aGroupWaitsAfterItsMinutesWorth()
{
    PinGuard guard(NoGlobalBudget());
    qint64 t = kStart;
    for (int i = 1; i < 50; ++i, t += 100) {
        QCOMPARE(guard.waitBeforeCheck("room", t), 0);
        QCOMPARE(guard.recordWrong("room", t).waitSeconds, 0);
    }
    QCOMPARE(guard.recordWrong("room", t).waitSeconds, 30); // the 50th
    QCOMPARE(guard.waitBeforeCheck("room", t), 30);
    QCOMPARE(guard.waitBeforeCheck("room", t + 29'001), 1);
    QCOMPARE(guard.waitBeforeCheck("elsewhere", t), 0); // only that group waits
    QCOMPARE(guard.waitBeforeCheck("room", t + 30'000), 0);
    QCOMPARE(guard.recordWrong("room", t + 30'000).waitSeconds, 0); // and starts afresh
}

void PinGuardTest::countsSlideWithTheMinute()
{
    PinGuard guard(NoGlobalBudget());
    for (int i = 0; i < 49; ++i)
        guard.recordWrong("room", kStart);
    QCOMPARE(guard.recordWrong("room", kStart + 60'001).waitSeconds, 0); // the 49 are a minute old
    for (int i = 0; i < 48; ++i)
        guard.recordWrong("room", kStart + 60'002);
    QCOMPARE(guard.recordWrong("room", kStart + 60'003).waitSeconds, 30);
}

// Many other groups' mistakes never wipe out a count that still matters.
void PinGuardTest::countsAreKeptWhileTheyMatter()
{
    PinLimits limits = NoGlobalBudget();
    limits.maxGroups = 64;
    PinGuard guard(limits);
    for (int i = 0; i < 49; ++i)
        guard.recordWrong("target", kStart);
    for (int n = 0; n < 2000; ++n) // 40 seconds of other groups, one mistake each
        guard.recordWrong(Group(n), kStart + n * 20);
    QVERIFY(guard.groupsRemembered() <= 64);
    QCOMPARE(guard.recordWrong("target", kStart + 45'000).waitSeconds, 30); // its 50th within the minute
}

void PinGuardTest::aBookFullOfLiveCountsFailsClosed()
{
    PinLimits limits = NoGlobalBudget();
    limits.maxGroups = 4;
    PinGuard guard(limits);
    for (int n = 0; n < 4; ++n)
        guard.recordWrong(Group(n), kStart);
    QVERIFY(guard.waitBeforeCheck(Group(9), kStart + 10) > 0); // no room to count its mistakes
    QCOMPARE(guard.waitBeforeCheck(Group(2), kStart + 10), 0);
    QCOMPARE(guard.waitBeforeCheck(Group(9), kStart + 60'001), 0); // the others are done with
}

void PinGuardTest::theGlobalBudgetMakesEveryAttemptWait()
{
    PinGuard guard;
    qint64 t = kStart;
    for (int n = 1; n < 20; ++n, t += 500) {
        QCOMPARE(guard.waitBeforeCheck(Group(n), t), 0);
        QVERIFY(!guard.recordWrong(Group(n), t).guessing);
    }
    QVERIFY(guard.recordWrong(Group(20), t).guessing); // the 20th in a minute, from anywhere
    QVERIFY(guard.guarding());
    QCOMPARE(guard.waitBeforeCheck(Group(21), t), 1); // a new address waits too
    QCOMPARE(guard.waitBeforeCheck(Group(21), t + 999), 1);
    QCOMPARE(guard.waitBeforeCheck(Group(21), t + 1000), 0);
}

void PinGuardTest::theDelayGrowsWithEachWrongPin()
{
    PinGuard guard;
    qint64 t = kStart;
    for (int n = 0; n < 20; ++n)
        guard.recordWrong(Group(n), t);
    const QList<qint64> delays{2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
    for (int k = 0; k < delays.size(); ++k) {
        t += guard.delayMs();
        QCOMPARE(guard.waitBeforeCheck(Group(100 + k), t), 0);
        QVERIFY(guard.recordWrong(Group(100 + k), t).guessing);
        QCOMPARE(guard.delayMs(), delays[k] * 1000);
        QCOMPARE(guard.waitBeforeCheck(Group(200 + k), t), int(delays[k]));
    }
}

void PinGuardTest::aQuietGuardRelaxes()
{
    PinLimits limits;
    limits.maxDelayMs = 8'000;
    PinGuard guard(limits);
    qint64 t = kStart;
    for (int n = 0; n < 24; ++n, t += 100)
        guard.recordWrong(Group(n), t);
    QCOMPARE(guard.delayMs(), 8'000);
    const qint64 last = t - 100;
    QCOMPARE(guard.waitBeforeCheck("new", last + 599'999), 0); // its turn has come, the delay stays
    QCOMPARE(guard.delayMs(), 8'000);
    guard.waitBeforeCheck("new", last + 600'000);
    QCOMPARE(guard.delayMs(), 4'000);
    guard.waitBeforeCheck("new", last + 3 * 600'000);
    QCOMPARE(guard.delayMs(), 1'000);
    guard.waitBeforeCheck("new", last + 4 * 600'000);
    QVERIFY(!guard.guarding());
}

// An attacker with a fresh address for every try, trying the moment it may,
// for four hours: the PINs it gets checked are a small share of 10,000.
void PinGuardTest::guessingIsHopelessInAnEvening()
{
    PinGuard guard;
    int checked = 0;
    for (qint64 t = kStart; t < kStart + 4 * 3'600'000; t += 250) {
        const QByteArray from = Group(int(t / 250 % 60'000));
        if (guard.waitBeforeCheck(from, t) > 0)
            continue;
        ++checked;
        guard.recordWrong(from, t);
    }
    QVERIFY2(checked < 100, qPrintable(QString::number(checked)));
}

QTEST_GUILESS_MAIN(PinGuardTest)
#include "tst_pinguard.moc"
