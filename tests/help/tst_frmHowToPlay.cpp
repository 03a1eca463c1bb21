// The How To Play window: its five topics, word for word, and its layout.
#include "app/Navigator.h"
#include "core/rules/HelpTopics.h"
#include "game/Pictures.h"
#include "help/frmHowToPlay.h"
#include "platform/CaptionPanel.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace pryx;

namespace {

// Checks the help window in two layers. topicTexts pins HelpTopicCaption and HelpTopicText to the
// literal words, and the other tests then take HelpTopicText as the expected value for what the
// window shows. A test that needs the window builds its own HelpFixture and gets the form from
// Navigator::Help(), so no window state passes from one test to the next. Texts hold "\r\n" breaks
// while the text box gives back "\n", so window comparisons go through Shown and AsShown.
const QString P = QStringLiteral("\r\n\r\n"); // a paragraph break

struct HelpFixture : pryxtest::ScriptedSeams {
    // The base's seams and programFolder are constructed before this body runs, so both are ready
    // for the Navigator.
    HelpFixture() { game = std::make_unique<Navigator>(services(), programFolder.path()); }
    QTemporaryDir programFolder;
    // Declared after programFolder so that it is destroyed first, while the folder and the base's
    // seams still exist.
    std::unique_ptr<Navigator> game;
};

QString Shown(const frmHowToPlay &help)
{
    return help.txtPlay->toPlainText();
}
// Takes its argument by value because replace() edits in place. Without this step a text with a
// paragraph break could not match the text box.
QString AsShown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

class tst_frmHowToPlay : public QObject {
    Q_OBJECT

private slots:
    void topicTexts_data();
    void topicTexts();
    void scoringHasThreeBlankLines();
    void topicsOutsideTheRangeAreEmpty();
    void opensOnStartingWithNoButtonPressed();
    void pressingTopicsReplacesTheText();
    void layout_data();
    void layout();
    void panelBackgroundMatchesTheWindow();
    void closingShowsTheSelectionWindow();
};

// Values are streamed in the order of the columns. The index serves both as the topic number and
// as the position in optHelp.
void tst_frmHowToPlay::topicTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("Starting")
        << 0 << "Starting"
        << "Click on the question/answer file you wish to use, then click on Start Game." + P +
               "Clicking on any one of the categories will display all the categories, one at a time. You must "
               "wait until this is finished to continue. This should be done once, just after the board has been "
               "set up, just like in the real game on TV." +
               P + "Two daily doubles are picked at random for each game and round.";
    QTest::newRow("Playing")
        << 1 << "Playing"
        << "In order to display an answer, click on the dollar amount. Once the answer has been displayed for at "
           "least three seconds, you can click on the answer to reveal the question. Three seconds later, you can "
           "click on the question to return to the board." +
               P + "The three second delay keeps you from accidently clicking too fast." + P +
               "For Final Trivolo, after the answer is displayed, you will have to wait the ENTIRE 30 seconds to "
               "click to show the question. Once the question is displayed, clicking on the empty board will take "
               "you back to the file selection screen.";
    QTest::newRow("Special Keys")
        << 2 << "Special Keys"
        << "If you accidently display an answer, you can click while holding SHIFT, ALT and CTRL on an answer "
           "already displayed and the answer will return to the play board." +
               P +
               "Likewise, if you want to remove an answer from play, you can click while holding SHIFT, ALT and "
               "CTRL on an answer and the answer will be removed from the play board." +
               P + "Pressing SHIFT, ALT, CTRL and N will prematurely end the round and start the next round." + P +
               "Pressing SHIFT, ALT, CTRL and Q will prematurely end the game and take you back to the file "
               "selection screen. PAGE DOWN, RIGHT and SPACE, the keys a presentation remote sends, click on the "
               "TV while it is shown, F11 switches the board between full screen and a window, and F2 opens the "
               "host console. Without a mouse, the arrow keys move a yellow ring over the categories and dollar "
               "amounts, and ENTER presses the one it is on (with SHIFT, ALT and CTRL it takes the answer out of "
               "play or brings it back).";
    QTest::newRow("Scoring")
        << 3 << "Scoring"
        << "To keep score, select the number of teams before clicking Start Game." + P +
               "Once the answer and question has been clicked on and the playing board is shown, press 1 to add "
               "the point value to team 1, 2 to add the point value to team 2, ad nauseum. Press 0 to add the "
               "point value to team 10." +
               P + "If you wish to subtract the point value from a team, press SHIFT with the team number." + P +
               "For Daily Doubles and Final Trivolo, the point value is reset to $100 to allow you to add (or "
               "subtract) the appropriate number of points. Press CTRL and Z to undo the last change to a score, "
               "and CTRL, SHIFT and Z (or CTRL and Y) to redo it.";
    // The first paragraph ends with a space before the break. The comparison is exact, so trimming
    // it here would make this row fail.
    QTest::newRow("Editing")
        << 4 << "Editing"
        << "To create or edit your own question/answer file, click on Question Editor/Creator and use the new "
           "editor to create the new TQ2 files. " +
               P +
               "To migrate your old TQA files, just OPEN the old file and SAVE AS to automatically convert it to "
               "the new format.";
}

void tst_frmHowToPlay::topicTexts()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QCOMPARE(HelpTopicCaption(index), caption);
    // QCOMPARE leaves the function on a mismatch, so the window below is tried only once the
    // topic's own words are right.
    QCOMPARE(HelpTopicText(index), text);
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
    // Line breaks come only as whole paragraph breaks.
    QCOMPARE(text.count(QLatin1Char('\n')), 2 * text.count(P));
    // count() includes overlapping matches, so a break of the wrong length fails too. Three
    // paragraph breaks give 6 of each character, as expected, but a run of three "\r\n" holds 3
    // newlines and two overlapping matches of P, which would call for 4.
    QCOMPARE(text.count(QLatin1Char('\r')), 2 * text.count(P));

    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    QCOMPARE(help.optHelp[size_t(index)]->text(), caption);
    QTest::mouseClick(help.optHelp[size_t(index)], Qt::LeftButton);
    QCOMPARE(Shown(help), AsShown(text));
    QVERIFY(help.optHelp[size_t(index)]->isChecked());
}

void tst_frmHowToPlay::scoringHasThreeBlankLines()
{
    // Splitting keeps empty pieces. Three paragraph breaks are six "\r\n", which give seven
    // pieces: four paragraphs with an empty line between neighbours.
    const QStringList lines = HelpTopicText(3).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.count(QString()), 3);
}

void tst_frmHowToPlay::topicsOutsideTheRangeAreEmpty()
{
    QCOMPARE(HelpTopicText(-1), QString());
    QCOMPARE(HelpTopicText(5), QString());
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    // The handler is called directly because no button carries index 5 or -1. Topic 2 comes first
    // so that a fall back to the opening text would show. An index out of range must leave the
    // current text in place, not replace it with the empty string HelpTopicText returns.
    help.optHelp_Click(2);
    help.optHelp_Click(5);
    help.optHelp_Click(-1);
    QCOMPARE(Shown(help), AsShown(HelpTopicText(2)));
}

void tst_frmHowToPlay::opensOnStartingWithNoButtonPressed()
{
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    help.show();
    QCOMPARE(help.windowTitle(), QStringLiteral("How To Play Trivolo!"));
    // The opening text is topic 0 although its button is not pressed, so the checked button does
    // not tell which text is shown until one is clicked.
    QCOMPARE(Shown(help), AsShown(HelpTopicText(0)));
    for (QPushButton *button : help.optHelp)
        QVERIFY(!button->isChecked());
    // This is the outer size with the window frame, unlike the client sizes that layout() sets.
    QCOMPARE(help.frameGeometry().size(), QSize(640, 480));
}

void tst_frmHowToPlay::pressingTopicsReplacesTheText()
{
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    help.show();
    // Kept before any click, so that coming back to topic 0 is compared with what the window
    // itself loaded. Topic 2 in between makes sure the text really changes.
    const QString atLoad = Shown(help);
    QTest::mouseClick(help.optHelp[2], Qt::LeftButton);
    QCOMPARE(Shown(help), AsShown(HelpTopicText(2)));
    QTest::mouseClick(help.optHelp[0], Qt::LeftButton);
    QCOMPARE(Shown(help), atLoad);
    QVERIFY(help.optHelp[0]->isChecked());
    QVERIFY(!help.optHelp[2]->isChecked());
}

void tst_frmHowToPlay::layout_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("buttons");
    QTest::addColumn<QRect>("text");
    // Margins and the gap are 15 pixels: width 630 - 30 = 600, the text starts at 15 + 50 + 15 =
    // 80, and its height is 450 - 80 - 15 = 355.
    QTest::newRow("630 x 450") << QSize(630, 450) << QRect(15, 15, 600, 50) << QRect(15, 80, 600, 355);
    QTest::newRow("1000 x 700") << QSize(1000, 700) << QRect(15, 15, 970, 50) << QRect(15, 80, 970, 605);
}

void tst_frmHowToPlay::layout()
{
    QFETCH(QSize, client);
    QFETCH(QRect, buttons);
    QFETCH(QRect, text);
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    help.show();
    // The window is already visible, so the resize event arrives within this call and the geometry
    // can be read at once. On a hidden window it would be put off until show().
    help.resize(client);
    QCOMPARE(help.vseButtons->geometry(), buttons);
    QCOMPARE(help.txtPlay->geometry(), text);

    // Five buttons of one width, in index order from left to right, inside the panel.
    for (size_t i = 0; i < help.optHelp.size(); ++i) {
        const QRect r = help.optHelp[i]->geometry();
        // rect() starts at 0,0 and a button's geometry is relative to its parent, so this holds
        // only for buttons placed in the panel's own coordinates.
        QVERIFY(help.vseButtons->rect().contains(r));
        // One pixel of difference is allowed, as sharing a width out in whole pixels can leave a
        // remainder.
        QVERIFY(qAbs(r.width() - help.optHelp[0]->width()) <= 1);
        if (i > 0)
            QVERIFY(r.left() > help.optHelp[i - 1]->geometry().right());
    }
}

void tst_frmHowToPlay::panelBackgroundMatchesTheWindow()
{
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    help.show();
    // The second size checks that the panel's picture follows a resize and is not kept from the
    // first.
    for (const QSize &size : {QSize(630, 450), QSize(901, 500)}) {
        help.resize(size);
        const QImage background = RetainedBackground(help);
        QCOMPARE(background.size(), size);
        const QImage picture = help.vseButtons->picture().convertToFormat(QImage::Format_RGB32);
        // Also keeps the loop below from passing on an empty picture. The panel's offset is added
        // to each sample: with the panel at 15,15, picture pixel 37,10 is compared with window
        // pixel 52,25.
        QCOMPARE(picture.size(), help.vseButtons->size());
        // Column by column the panel shows the window's colour behind it.
        for (int x = 0; x < picture.width(); x += 37)
            QCOMPARE(picture.pixel(x, 10), background.pixel(help.vseButtons->x() + x, help.vseButtons->y() + 10));
    }
}

void tst_frmHowToPlay::closingShowsTheSelectionWindow()
{
    HelpFixture f;
    frmHowToPlay &help = f.game->Help();
    help.show();
    QVERIFY(help.close());
    QVERIFY(f.game->existingSelect());
    QVERIFY(f.game->existingSelect()->isVisible());
    // The window may go away only when the event loop runs, so this retries instead of checking
    // once. From here on the reference help must not be used.
    QTRY_VERIFY(!f.game->existingHelp());
    QVERIFY(f.prompts.shown.isEmpty());
}

QTEST_MAIN(tst_frmHowToPlay)
#include "tst_frmHowToPlay.moc"
