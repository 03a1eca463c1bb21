// What the host console says for itself while it is the window in front:
// the TV's new text after a press on the miniature board or a click on the
// TV, a press the game refused, a score changed from the console.
#include "tests/console/ConsoleGame.h"

#include "platform/Announcer.h"
#include "platform/PanelAccessibility.h"

using pryxtest::ConsoleGame;

// Plays a two-team game through its console window and checks the last phrase the announcer kept,
// or the accessible name of the score log. Each data row holds a script of steps joined by a comma
// and a space, which the test body splits and carries out in order before it compares one phrase.
// Steps build on those before them, as the clock and the game carry over within a row, while each
// row starts a fresh ConsoleGame.
class ConsoleSpeechTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pryx::InstallAccessibility(); }
    void eachPressSaysWhatHappened_data();
    void eachPressSaysWhatHappened();
    void theScoreLogNamesItsNewestLine();
};

void ConsoleSpeechTest::eachPressSaysWhatHappened_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("said");
    QTest::newRow("a cell of the miniature board") << "cell"
                                                   << "R1C1A1";
    QTest::newRow("the TV's button") << "cell, tv"
                                     << "R1C1Q1";
    QTest::newRow("a played cell") << "cell, tv, tv, cell"
                                   << "That cell is not in play";
    QTest::newRow("a team's + value") << "cell, tv, tv, plus"
                                      << "Team 1, $ 200";
}

void ConsoleSpeechTest::eachPressSaysWhatHappened()
{
    QFETCH(QString, script);
    QFETCH(QString, said);
    ConsoleGame play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    frmConsole *console = play.openConsole();
    QVERIFY(console);
    // A step that matches none of the three names does nothing, so a misspelt one shows only as a
    // wrong phrase at the end.
    for (const QString &step : script.split(QStringLiteral(", "))) {
        if (step == QLatin1String("cell")) {
            play.pressMini(7);
        } else if (step == QLatin1String("tv")) {
            play.clock.advanceSeconds(3);
            play.click(console->cmdTv);
        } else if (step == QLatin1String("plus")) {
            play.click(play.row(1).plus);
        }
    }
    const auto *announcer = console->findChild<pryx::Announcer *>();
    QVERIFY(announcer);
    // Only the phrase left after the last step counts; what earlier steps said is not compared.
    QCOMPARE(announcer->lastPhrase(), said);
}

void ConsoleSpeechTest::theScoreLogNamesItsNewestLine()
{
    ConsoleGame play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    frmConsole *console = play.openConsole();
    QVERIFY(console);
    QCOMPARE(console->lstLog->accessibleName(), QStringLiteral("Score log, newest first"));
    play.playClue(7);
    play.key(Qt::Key_2);
    play.key(Qt::Key_1);
    QVERIFY(console->lstLog->count() == 2);
    // Row 0 holds the newest line, so with two entries the name must have moved on from the first.
    QCOMPARE(console->lstLog->accessibleName(),
             QStringLiteral("Score log, newest first: ") + console->lstLog->item(0)->text());
}

QTEST_MAIN(ConsoleSpeechTest)
#include "tst_consolespeech.moc"
