/*
 * Supplies the captions and texts of the built-in help. Each topic function returns its paragraphs
 * as lists of string pieces, and Join glues them into one text when a topic is asked for. Captions
 * and texts are chosen by two separate switches over the same index, so a topic that is added,
 * removed or moved must change in both, and in kHelpTopicCount. The wording describes rules that
 * live elsewhere, and nothing here keeps the two in step.
 */
#include "core/rules/HelpTopics.h"

#include <QStringList>

namespace pryx {

namespace {

// Two CR LF pairs: the first ends the paragraph's last line and the second makes the blank line.
const QString kParagraphBreak = QStringLiteral("\r\n\r\n");

// Each entry is one paragraph, written as the pieces it is made of.
using Paragraphs = QList<QStringList>;

// Pieces are joined with nothing between them, so every space between words has to be inside a
// piece, at its end or at the start of the next. Paragraph breaks go between entries only, which
// is why the text has no line break at its end. An entry's pieces form one paragraph however many
// there are.
QString Join(const Paragraphs &paragraphs)
{
    QStringList joined;
    for (const QStringList &pieces : paragraphs)
        joined.append(pieces.join(QString()));
    return joined.join(kParagraphBreak);
}

// The outer braces hold paragraphs and the inner ones hold pieces. A piece moved into braces of
// its own would become a new paragraph. The last paragraph describes what DrawDailyDoubles does at
// the start of a round.
Paragraphs StartingTopic()
{
    return {
        {QStringLiteral("Click on the question/answer file you wish to use, then click on Start Game.")},
        {QStringLiteral("Clicking on any one of the categories will display all the categories, one "),
         QStringLiteral("at a time. You must wait until this is finished to continue. This should be "),
         QStringLiteral("done once, just after the board has been set up, just like in the real game on "),
         QStringLiteral("TV.")},
        {QStringLiteral("Two daily doubles are picked at random for each game and round.")},
    };
}

// The waiting times here are plain prose, not values taken from a constant, so a change to the
// game's delays needs the same change in this text.
Paragraphs PlayingTopic()
{
    return {
        {QStringLiteral("In order to display an answer, click on the dollar amount. Once the answer has "),
         QStringLiteral("been displayed for at least three seconds, you can click on the answer to "),
         QStringLiteral("reveal the question. Three seconds later, you can click on the question to return "),
         QStringLiteral("to the board.")},
        {QStringLiteral("The three second delay keeps you from accidently clicking too fast.")},
        {QStringLiteral("For Final Trivolo, after the answer is displayed, you will have to wait the "),
         QStringLiteral("ENTIRE 30 seconds to click to show the question. Once the question is displayed, "),
         QStringLiteral("clicking on the empty board will take you back to the file selection screen.")},
    };
}

// The SHIFT, ALT and CTRL combination is the sum 7 from ModifierSum, which InterpretKey requires
// for N and Q. A new key for either command must be written here as well.
Paragraphs SpecialKeysTopic()
{
    // Neighbouring literals inside one QStringLiteral are merged by the compiler and count as a
    // single piece. The pieces starting with a space continue a paragraph whose previous piece
    // ended at a full stop.
    return {
        {QStringLiteral("If you accidently display an answer, you can click while holding SHIFT, ALT and CTRL on an "
                        "answer already "),
         QStringLiteral("displayed and the answer will return to the play board.")},
        {QStringLiteral("Likewise, if you want to remove an answer from play, you can click while holding SHIFT, ALT "
                        "and CTRL on an answer "),
         QStringLiteral("and the answer will be removed from the play board.")},
        {QStringLiteral("Pressing SHIFT, ALT, CTRL and N will prematurely end the round and start the next "),
         QStringLiteral("round.")},
        {QStringLiteral("Pressing SHIFT, ALT, CTRL and Q will prematurely end the game and take you "),
         QStringLiteral("back to the file selection screen."),
         QStringLiteral(" PAGE DOWN, RIGHT and SPACE, the keys a presentation remote sends, click on the TV "),
         QStringLiteral("while it is shown, F11 switches the board between full screen and a window, and F2 "),
         QStringLiteral("opens the host console."),
         QStringLiteral(" Without a mouse, the arrow keys move a yellow ring over the categories and dollar "),
         QStringLiteral("amounts, and ENTER presses the one it is on (with SHIFT, ALT and CTRL it takes the "),
         QStringLiteral("answer out of play or brings it back).")},
    };
}

// The digit keys described here follow InterpretKey: 0 stands for team 10, and SHIFT turns the
// cell's value negative.
Paragraphs ScoringTopic()
{
    return {
        {QStringLiteral("To keep score, select the number of teams before clicking Start Game.")},
        {QStringLiteral("Once the answer and question has been clicked on and the playing board is shown, "),
         QStringLiteral("press 1 to add the point value to team 1, 2 to add the point value to team 2, "),
         QStringLiteral("ad nauseum. Press 0 to add the point value to team 10.")},
        {QStringLiteral("If you wish to subtract the point value from a team, press SHIFT with the team "),
         QStringLiteral("number.")},
        {QStringLiteral("For Daily Doubles and Final Trivolo, the point value is reset to $100 to allow "),
         QStringLiteral("you to add (or subtract) the appropriate number of points."),
         QStringLiteral(" Press CTRL and Z to undo the last change to a score, and CTRL, SHIFT and Z (or "),
         QStringLiteral("CTRL and Y) to redo it.")},
    };
}

// Two paragraphs, the first built from two pieces and ending in a blank that stays in the text
// ahead of the paragraph break.
Paragraphs EditingTopic()
{
    return {
        {QStringLiteral("To create or edit your own question/answer file, click on Question Editor/Creator "),
         QStringLiteral("and use the new editor to create the new TQ2 files. ")},
        {QStringLiteral("To migrate your old TQA files, just OPEN the old file and SAVE AS to "),
         QStringLiteral("automatically convert it to the new format.")},
    };
}

} // namespace

// An index outside the range gives a null QString, so a caller can test isEmpty instead of
// checking the index first.
QString HelpTopicCaption(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("Starting");
    case 1:
        return QStringLiteral("Playing");
    case 2:
        return QStringLiteral("Special Keys");
    case 3:
        return QStringLiteral("Scoring");
    case 4:
        return QStringLiteral("Editing");
    default:
        return {};
    }
}

// The text is assembled anew on each call; nothing is cached.
QString HelpTopicText(int index)
{
    switch (index) {
    case 0:
        return Join(StartingTopic());
    case 1:
        return Join(PlayingTopic());
    case 2:
        return Join(SpecialKeysTopic());
    case 3:
        return Join(ScoringTopic());
    case 4:
        return Join(EditingTopic());
    default:
        return {};
    }
}

} // namespace pryx
