// The real waits: a pause keeps timers and painting going but discards the
// clicks and keys made during it, instead of handing them on afterwards.
#include "platform/Sleeper.h"

#include <QTimer>
#include <QtTest>

namespace {

// Counts the input that reaches it. Qt's default double-click handler calls mousePressEvent, so
// double clicks are counted as presses too.
class InputCounter : public QWidget {
public:
    int presses = 0;
    int keys = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

class SleeperTest : public QObject {
    Q_OBJECT
private slots:
    void inputDuringAPauseIsDiscarded();
    void timersRunDuringAPause();
    void aCueWaitHandlesInputAtOnce();
};

void SleeperTest::inputDuringAPauseIsDiscarded()
{
    InputCounter widget;
    widget.resize(200, 100);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setFocus();
    pryx::EventLoopSleeper sleeper;

    // The timer fires 10 ms into the 80 ms pause, so the clicks and the key are made while sleep()
    // is running its events.
    QTimer::singleShot(10, &widget, [&] {
        QTest::mouseClick(&widget, Qt::LeftButton);
        QTest::mouseDClick(&widget, Qt::LeftButton);
        QTest::keyClick(&widget, Qt::Key_1);
    });
    sleeper.sleep(80);
    // Gives any input that was held back instead of discarded its chance to arrive before the
    // counts are read.
    QCoreApplication::processEvents();
    QCOMPARE(widget.presses, 0);
    QCOMPARE(widget.keys, 0);

    // Once the pause is over, input arrives again.
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::keyClick(&widget, Qt::Key_1);
    QCOMPARE(widget.presses, 1);
    QCOMPARE(widget.keys, 1);
}

void SleeperTest::timersRunDuringAPause()
{
    pryx::EventLoopSleeper sleeper;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(5);
    sleeper.sleep(60);
    // A 5 ms timer could tick about twelve times in 60 ms, but one tick is enough, so a busy
    // machine does not fail the test.
    QVERIFY(ticks > 0);
}

void SleeperTest::aCueWaitHandlesInputAtOnce()
{
    InputCounter widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    pryx::EventLoopSleeper sleeper;
    // A zero timer waits for the next run of the event loop, which here is the one inside
    // handleEventsFor(). Nothing processes events afterwards, so the click must be handled within
    // that call.
    QTimer::singleShot(0, &widget, [&] { QTest::mouseClick(&widget, Qt::LeftButton); });
    sleeper.handleEventsFor(1);
    QCOMPARE(widget.presses, 1);
}

QTEST_MAIN(SleeperTest)
#include "tst_sleeper.moc"
