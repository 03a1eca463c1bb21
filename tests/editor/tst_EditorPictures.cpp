// The editor's pictures in clues (choosing, copying into the set's picture
// folder, removing, carrying them along, the thumbnails) and its help for a
// newcomer: the pairs' hints and the note on unused categories.
#include "EditorFixture.h"

#include "core/questionset/CluePicture.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "core/rules/EditorRules.h"
#include "dialogs/clsOpenSaveDlgFlags.h"
#include "editor/ClueThumbnail.h"
#include "platform/CaptionPanel.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pryx;
using pryx::testing::EditorFixture;

namespace {

// A PNG chunk's check value, big-endian.
QByteArray Crc32(const QByteArray &bytes)
{
    // This is the CRC-32 that PNG uses. The register starts with all bits set, so zero bytes at
    // the front of the data still affect the result.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // One turn handles one bit, lowest first. 0u - (crc & 1u) is all ones when the bit shifted
        // out is 1 and zero when it is 0, so the polynomial is mixed in only for a 1, without a
        // branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // number() drops leading zeros, so the digits are padded to eight. A value of 0x1a2b becomes
    // "00001a2b" and then the bytes 00 00 1a 2b; without the padding a small value would give
    // fewer than the four bytes a chunk needs.
    return QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(8, '0'));
}

// Chooses an entry the way a user would. Qt does not emit activated() when code calls
// setCurrentIndex, so it is emitted by hand; it goes out even if the index was already current.
void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name, which then runs once per row. Each test builds its own fixture or
// temporary folder, so the tests share no state and their order does not matter.
class tst_EditorPictures : public QObject {
    Q_OBJECT

private slots:
    void pairsSayWhichIsWhich();
    void categoryNote_data();
    void categoryNote();
    void pictureWaitsForTheFirstSave();
    void pictureOfASavedSetIsCopiedAtOnce();
    void replacingAFileOfTheSameNameIsAsked_data();
    void replacingAFileOfTheSameNameIsAsked();
    void removingAPicture();
    void saveAsCarriesThePictureFolder();
    void saveAsAsksBeforeReplacingPictures();
    void refusedPictures_data();
    void refusedPictures();
    void thumbnailSaysWhyItShowsNoPicture_data();
    void thumbnailSaysWhyItShowsNoPicture();
    void theFinalsPicture();
    void anOlderSetsPicturesWaitForItsConversion();
    void thumbnailsAreDecodedSmall();
    void svgThumbnailReachesNothingBesideIt();
};

void tst_EditorPictures::pairsSayWhichIsWhich()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // The editor's arrays hold one entry per clue of the category being shown, counted from 0.
    for (size_t j = 0; j < 5; ++j) {
        QVERIFY(editor.txtAnswer[j]->placeholderText().contains(QStringLiteral("clue the room sees first")));
        QVERIFY(editor.txtQuestion[j]->placeholderText().contains(QStringLiteral("in question form")));
        QVERIFY(editor.txtAnswer[j]->toolTip().contains(QStringLiteral("clue")));
        QVERIFY(editor.txtQuestion[j]->toolTip().contains(QStringLiteral("question form")));
        // The labels stay as they are.
        const auto *answerLabel = editor.findChild<QLabel *>(QStringLiteral("lblAnswer_%1").arg(j));
        // Object names count from 0 and captions from 1: lblAnswer_0 reads "Answer 1:".
        const auto *questionLabel = editor.findChild<QLabel *>(QStringLiteral("lblQuestion_%1").arg(j));
        QCOMPARE(answerLabel->text(), QStringLiteral("Answer %1:").arg(j + 1));
        QCOMPARE(questionLabel->text(), QStringLiteral("Question %1:").arg(j + 1));
        // Each answer has its picture button and thumbnail, the answer's field still above its question.
        QCOMPARE(editor.cmdPicture[j]->text(), QStringLiteral("Picture..."));
        // The strict comparisons put text field, button and thumbnail side by side from left to
        // right with no overlap, and the thumbnail must end inside the panel.
        QVERIFY(editor.cmdPicture[j]->geometry().left() > editor.txtAnswer[j]->geometry().right());
        QVERIFY(editor.picThumb[j]->geometry().left() > editor.cmdPicture[j]->geometry().right());
        QVERIFY(editor.picThumb[j]->geometry().right() < editor.vseMain->width());
        QVERIFY(editor.txtAnswer[j]->y() < editor.txtQuestion[j]->y());
        // Empty means the clue names no picture. A clue whose picture cannot be shown has the
        // state Broken instead.
        QCOMPARE(editor.picThumb[j]->state(), ClueThumbnail::State::Empty);
    }
}

void tst_EditorPictures::categoryNote_data()
{
    // count is the number of categories to choose, round counts from 0, and shown says whether the
    // note is expected.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("round");
    QTest::addColumn<bool>("shown");
    // Six categories leave no column blank, so there is nothing to note.
    QTest::newRow("six categories") << 6 << 0 << false;
    QTest::newRow("five") << 5 << 0 << true;
    QTest::newRow("three in round 2") << 3 << 1 << true;
    QTest::newRow("one") << 1 << 0 << true;
    // The three categories are chosen in round 2 and the final round is opened afterwards, so this
    // row checks that a note already showing goes away.
    QTest::newRow("the final round") << 3 << 2 << false;
}

void tst_EditorPictures::categoryNote()
{
    QFETCH(int, count);
    QFETCH(int, round);
    QFETCH(bool, shown);
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    for (int size : {0, 1}) { // at the design size and maximised
        if (size == 1)
            editor.resize(1280, 760);
        // The final round is index 2, and for that row qMin picks round 2 here, where the category
        // count is set first. On the second pass this click also leads back out of the final
        // round.
        QTest::mouseClick(editor.optRound[size_t(qMin(round, 1))], Qt::LeftButton);
        // The box's first entry stands for one category, so the index is one less than the count.
        choose(editor.cmbCategories, count - 1);
        if (round == kFinalRoundIndex)
            QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
        // isVisibleTo asks whether the note would show if the editor did, so the result does not
        // depend on the window being on the screen.
        QCOMPARE(editor.lblCategoryNote->isVisibleTo(&editor), shown);
        if (!shown)
            continue;
        const QLabel *note = editor.lblCategoryNote;
        QVERIFY(!note->text().isEmpty());
        // The note must give the number of the first unused category: with three in use, that is
        // 4.
        QVERIFY2(note->text().contains(QString::number(count + 1)), qPrintable(note->text()));
        // The accessible name is the first of the notes for this count, whichever wording the
        // label itself shows.
        QCOMPARE(note->accessibleName(), BlankColumnsNotes(count).first());
        QCOMPARE(note->textFormat(), Qt::PlainText);
        // In the room the hidden buttons leave, inside the panel.
        QVERIFY(note->geometry().left() > editor.optCategory[size_t(count - 1)]->geometry().right());
        // The note has to start to the right of the last category button in use and still lie
        // fully inside the panel, at both window sizes.
        QVERIFY(editor.vseCategories->rect().contains(note->geometry()));
        // Measures the text wrapped to the label's width. A single word too long for the line
        // makes the result wider than the label rather than higher, so width and height are both
        // checked for clipped text.
        const QRect needed =
            QFontMetrics(note->font()).boundingRect(note->contentsRect(), Qt::TextWordWrap, note->text());
        QVERIFY2(needed.height() <= note->height() && needed.width() <= note->width(), qPrintable(note->text()));
    }
}

void tst_EditorPictures::pictureWaitsForTheFirstSave()
{
    EditorFixture f;
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/flag.png"));
    QVERIFY(EditorFixture::writePicture(chosen));
    frmEditor &editor = f.openEditor();
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Flags")); // so the category is read back

    // The scripted choice is queued before the click, because the click runs the dialog and
    // handles its result before it returns.
    f.dialogs.pushChoice(chosen);
    QTest::mouseClick(editor.cmdPicture[2], Qt::LeftButton);
    QCOMPARE(f.dialogs.requests.size(), 1);
    // The reference is used only up to the next dialog: another request makes the list grow, which
    // can move its entries.
    const FileDialogRequest &request = f.dialogs.requests[0];
    QVERIFY(!request.save);
    QCOMPARE(request.title, QStringLiteral("Choose a Picture"));
    QCOMPARE(request.filters.size(), 1);
    QCOMPARE(request.filters[0].pattern, QStringLiteral("*.png;*.jpg;*.jpeg;*.gif;*.svg"));
    // The dialog must insist on an existing file and allow just one, since a clue holds a single
    // picture.
    QVERIFY(request.flags & clsOpenSaveDlgFlags::kFileMustExist);
    QVERIFY(!(request.flags & clsOpenSaveDlgFlags::kAllowMultiSelect));
    QCOMPARE(request.owner, &editor);

    // Nothing is copied yet: the set has no file.
    QVERIFY(editor.IsModified());
    // The key is round, category and clue, each from 0, so {0, 1, 2} is round 1, category 2,
    // answer 3. The value is the full path of the file that was chosen, to be copied later.
    QCOMPARE(editor.Pictures().waiting.value({0, 1, 2}), chosen);
    // The set itself gets no value while the picture waits, because the picture folder's name
    // comes from the set's file name, which is not known yet.
    QCOMPARE(editor.Set().Categories[0][1].Pictures[2], QString());
    // The thumbnail is already drawn, from the chosen file, as there is no copy to read.
    QCOMPARE(editor.picThumb[2]->state(), ClueThumbnail::State::Picture);
    QCOMPARE(QDir(f.documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Another category shows its own pictures, and this one again on return.
    QTest::mouseClick(editor.optCategory[0], Qt::LeftButton);
    // The thumbnails follow the category on show: clue 3 of category 1 has no picture although
    // clue 3 of category 2 has one waiting.
    QCOMPARE(editor.picThumb[2]->state(), ClueThumbnail::State::Empty);
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    QCOMPARE(editor.picThumb[2]->state(), ClueThumbnail::State::Picture);

    // mnuSave asks for a path, so one is queued. mnuSaveFile, used further on, writes to the file
    // the set already has.
    const QString path = f.documents() + QStringLiteral("Trivia Night.TQ2");
    f.dialogs.pushChoice(path);
    editor.mnuSave->trigger();
    QVERIFY(!editor.IsModified());
    // The folder takes the set's file name with the ending replaced, spaces kept: "Trivia
    // Night.TQ2" gives "Trivia Night.media".
    const QString copy = f.documents() + QStringLiteral("Trivia Night.media/flag.png");
    QCOMPARE(EditorFixture::readFile(copy), EditorFixture::readFile(chosen));
    // The stored value is relative to the folder the set lies in, with a forward slash, so the set
    // and its pictures can be moved together.
    QCOMPARE(editor.Set().Categories[0][1].Pictures[2], QStringLiteral("Trivia Night.media/flag.png"));
    QVERIFY(editor.Pictures().waiting.isEmpty());
    const QByteArray file = EditorFixture::readFile(path);
    QVERIFY(file.contains("[Round1Category1]\r\n"));
    // The exact run of bytes fixes the order of the keys and the line ends: Picture2 follows
    // Question2 and comes before Answer3, counting from 0 like its neighbours.
    QVERIFY(file.contains("\r\nAnswer2=\r\nQuestion2=\r\nPicture2=Trivia Night.media/flag.png\r\nAnswer3=\r\n"));
    // Clues without a picture get no key at all, not even an empty one.
    QCOMPARE(file.count("Picture"), 1);
    // The board's reader finds the file the key names.
    QVERIFY(ReadCluePicture(path, QStringLiteral("Trivia Night.media/flag.png")).ok());

    // Opened again, the clue shows its picture.
    editor.mnuNew->trigger();
    // New has just emptied the editor, so the picture seen from here on must have come from the
    // file and not from what the editor still held.
    f.dialogs.pushChoice(path);
    editor.mnuOpen->trigger();
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    QCOMPARE(editor.picThumb[2]->state(), ClueThumbnail::State::Picture);
    QCOMPARE(editor.picThumb[0]->state(), ClueThumbnail::State::Empty);
}

void tst_EditorPictures::pictureOfASavedSetIsCopiedAtOnce()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    // The set has to be on the disk before the editor opens it. A set with a file of its own has a
    // picture folder to copy into, so nothing needs to wait.
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet()).ok);
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/river.jpg"));
    QVERIFY(EditorFixture::writePicture(chosen, QSize(80, 60), Qt::blue, "JPEG"));
    frmEditor &editor = f.openEditor(path);
    f.dialogs.pushChoice(chosen);
    editor.ChoosePicture(1);
    // Quiz.media holds no river.jpg yet, so there is nothing to ask about.
    QVERIFY(f.prompts.shown.isEmpty());
    const QString copy = f.documents() + QStringLiteral("Quiz.media/river.jpg");
    QCOMPARE(EditorFixture::readFile(copy), EditorFixture::readFile(chosen));
    QCOMPARE(editor.Set().Categories[0][0].Pictures[1], QStringLiteral("Quiz.media/river.jpg"));
    QVERIFY(editor.Pictures().waiting.isEmpty());
    // The picture is copied at once but the set's own file is not, so the new value still has to
    // be saved.
    QVERIFY(editor.IsModified());
    QCOMPARE(editor.picThumb[1]->state(), ClueThumbnail::State::Picture);
    QVERIFY(!editor.picThumb[1]->toolTip().isEmpty());

    // The next picture dialog starts where the last picture came from.
    f.dialogs.pushCancel();
    // The dialog is cancelled because just the folder it was asked to start in matters here.
    editor.ChoosePicture(3);
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.home.filePath(QStringLiteral("Pictures/")));

    editor.mnuSaveFile->trigger();
    // The sample texts count from 1 and the keys from 0: "Reply 1.1.2" is round 1, category 1,
    // clue 2, and so belongs to Question1 and Picture1.
    QVERIFY(EditorFixture::readFile(path).contains("\r\nQuestion1=Reply 1.1.2\r\nPicture1=Quiz.media/river.jpg\r\n"));
}

void tst_EditorPictures::replacingAFileOfTheSameNameIsAsked_data()
{
    QTest::addColumn<int>("answer");
    // The answer is passed as an int and turned back into a PromptAnswer where it is queued.
    QTest::newRow("No keeps the old file") << int(PromptAnswer::No);
    QTest::newRow("Yes replaces it") << int(PromptAnswer::Yes);
}

void tst_EditorPictures::replacingAFileOfTheSameNameIsAsked()
{
    QFETCH(int, answer);
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QuestionSet stored = EditorFixture::completeSet();
    // Clue 1 already names this file, so replacing it also changes the picture that clue 1 shows.
    stored.Categories[0][0].Pictures[0] = QStringLiteral("Quiz.media/flag.png");
    QVERIFY(WriteSetFile(path, stored).ok);
    const QString old = f.documents() + QStringLiteral("Quiz.media/flag.png");
    QVERIFY(EditorFixture::writePicture(old, QSize(10, 10), Qt::green));
    const QByteArray oldBytes = EditorFixture::readFile(old);
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/flag.png"));
    // Size and colour differ from the old file so that the bytes differ too. Equal bytes would be
    // accepted without a question, as the end of this test shows.
    QVERIFY(EditorFixture::writePicture(chosen, QSize(20, 20), Qt::red));
    frmEditor &editor = f.openEditor(path);

    f.prompts.push(PromptAnswer(answer));
    f.dialogs.pushChoice(chosen);
    editor.ChoosePicture(2);
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Choose a Picture"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].buttons, PromptButtons::YesNo);
    // No is the default, so simply pressing Enter keeps the old file.
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::No));
    QVERIFY2(asked[0].text.contains(QStringLiteral("flag.png")), qPrintable(asked[0].text));
    const bool replaced = answer == int(PromptAnswer::Yes);
    QCOMPARE(EditorFixture::readFile(old), replaced ? EditorFixture::readFile(chosen) : oldBytes);
    // After No, clue 3 stays without a picture. It must not end up naming the old file, which is
    // not the one that was chosen.
    QCOMPARE(editor.Set().Categories[0][0].Pictures[2], replaced ? QStringLiteral("Quiz.media/flag.png") : QString());
    QCOMPARE(editor.IsModified(), replaced);

    // The same bytes again need no question.
    f.dialogs.pushChoice(replaced ? chosen : old);
    // After Yes the folder holds the chosen file's bytes, and after No it still holds the old
    // ones, so each row picks the file that matches. In the No row the source and its place in the
    // folder are the same file. The count of prompts stays at one and the clue still gets its
    // value.
    editor.ChoosePicture(3);
    QCOMPARE(f.promptsTitled(QStringLiteral("Choose a Picture")).size(), 1);
    QCOMPARE(editor.Set().Categories[0][0].Pictures[3], QStringLiteral("Quiz.media/flag.png"));
}

void tst_EditorPictures::removingAPicture()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QuestionSet stored = EditorFixture::completeSet();
    stored.Categories[0][0].Pictures[4] = QStringLiteral("Quiz.media/flag.png");
    QVERIFY(WriteSetFile(path, stored).ok);
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/flag.png")));
    frmEditor &editor = f.openEditor(path);
    QCOMPARE(editor.picThumb[4]->state(), ClueThumbnail::State::Picture);
    QVERIFY(editor.mnuRemovePicture[4]->isEnabled());
    // The remove action is enabled just for clues that have a picture to remove.
    QVERIFY(!editor.mnuRemovePicture[0]->isEnabled());
    // The button's menu and the thumbnail's context menu offer it.
    QVERIFY(editor.cmdPicture[4]->menu()->actions().contains(editor.mnuRemovePicture[4]));
    QVERIFY(editor.picThumb[4]->actions().contains(editor.mnuRemovePicture[4]));
    // ActionsContextMenu builds the right-click menu from the widget's own action list, so the
    // action must be added to the button as well as to its drop-down menu.
    QVERIFY(editor.cmdPicture[4]->actions().contains(editor.mnuRemovePicture[4]));
    QCOMPARE(editor.cmdPicture[4]->contextMenuPolicy(), Qt::ActionsContextMenu);

    editor.mnuRemovePicture[4]->trigger();
    QCOMPARE(editor.picThumb[4]->state(), ClueThumbnail::State::Empty);
    QCOMPARE(editor.Set().Categories[0][0].Pictures[4], QString());
    QVERIFY(editor.IsModified());
    QVERIFY(!editor.mnuRemovePicture[4]->isEnabled());
    editor.mnuSaveFile->trigger();
    // Removing takes the whole key out of the file and leaves no empty "Picture4=" behind.
    QVERIFY(!EditorFixture::readFile(path).contains("Picture"));
    // The file stays: nothing is deleted.
    QVERIFY(QFileInfo::exists(f.documents() + QStringLiteral("Quiz.media/flag.png")));
    // Without changes the set's bytes are those of a set without pictures.
    QuestionSet plain = EditorFixture::completeSet();
    QCOMPARE(EditorFixture::readFile(path), SetFileBytes(plain));
}

void tst_EditorPictures::saveAsCarriesThePictureFolder()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QuestionSet stored = EditorFixture::completeSet(1, 2);
    stored.Categories[0][0].Pictures[0] = QStringLiteral("Quiz.media/flag.png");
    stored.Categories[0][1].Pictures[3] = QStringLiteral("Quiz.media/river.png");
    // Two clues, one in round 1 and one in the final, name the same file. Both values must be
    // rewritten, though the folder needs just one copy.
    stored.Categories[kFinalRoundIndex][0].Pictures[0] = QStringLiteral("Quiz.media/flag.png");
    QVERIFY(WriteSetFile(path, stored).ok);
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/flag.png")));
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/river.png"), QSize(9, 9)));
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/unused.png")));
    frmEditor &editor = f.openEditor(path);

    const QString folder = f.home.filePath(QStringLiteral("copies"));
    QVERIFY(QDir().mkpath(folder));
    // The name is given without an ending. The file becomes Night.TQ2 and the picture folder
    // Night.media.
    f.dialogs.pushChoice(folder + QStringLiteral("/Night"));
    editor.mnuSave->trigger();
    // The target folder has no Night.media yet, so no picture could be replaced and no question is
    // due.
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(!editor.IsModified());
    // Only the pictures the set names are carried along, so unused.png stays behind. entryList
    // sorts by name by default, which makes the comparison stable.
    QCOMPARE(QDir(folder + QStringLiteral("/Night.media")).entryList(QDir::Files),
             QStringList({"flag.png", "river.png"}));
    const QuestionSet saved = LoadSetFile(folder + QStringLiteral("/Night.TQ2"));
    QCOMPARE(saved.Categories[0][0].Pictures[0], QStringLiteral("Night.media/flag.png"));
    QCOMPARE(saved.Categories[0][1].Pictures[3], QStringLiteral("Night.media/river.png"));
    QCOMPARE(saved.Categories[kFinalRoundIndex][0].Pictures[0], QStringLiteral("Night.media/flag.png"));
    // The old set and its folder are as they were.
    QCOMPARE(LoadSetFile(path).Categories[0][0].Pictures[0], QStringLiteral("Quiz.media/flag.png"));
    // The three files are flag.png, river.png and unused.png: Save As copies and does not move.
    QCOMPARE(QDir(f.documents() + QStringLiteral("Quiz.media")).entryList(QDir::Files).size(), 3);
    // From now on the editor works in the new folder.
    QCOMPARE(editor.Set().Categories[0][0].Pictures[0], QStringLiteral("Night.media/flag.png"));
    QCOMPARE(editor.picThumb[0]->state(), ClueThumbnail::State::Picture);
}

void tst_EditorPictures::saveAsAsksBeforeReplacingPictures()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QuestionSet stored = EditorFixture::completeSet();
    stored.Categories[0][0].Pictures[0] = QStringLiteral("Quiz.media/flag.png");
    QVERIFY(WriteSetFile(path, stored).ok);
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/flag.png")));
    const QString other = f.documents() + QStringLiteral("Night.media/flag.png");
    // A different picture already has the name flag.png in the folder the new set would use. No
    // Night.TQ2 exists, so the question that follows is about the pictures alone.
    QVERIFY(EditorFixture::writePicture(other, QSize(5, 5), Qt::yellow));
    const QByteArray otherBytes = EditorFixture::readFile(other);
    frmEditor &editor = f.openEditor(path);
    // This edit makes the set modified, so the later checks can tell a save that was called off
    // from one that went through.
    EditorFixture::type(editor.txtDesc, QStringLiteral("Night"));

    f.dialogs.pushChoice(f.documents() + QStringLiteral("Night"));
    // One No calls off the whole save, the set's file included; otherwise Night.TQ2 would be
    // written and would show the other picture.
    f.prompts.push(PromptAnswer::No);
    editor.mnuSave->trigger();
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Save As..."));
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked[0].text.contains(QStringLiteral("Night.media")) &&
                 asked[0].text.contains(QStringLiteral("flag.png")),
             qPrintable(asked[0].text));
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::No));
    // Nothing is written.
    QVERIFY(!QFileInfo::exists(f.documents() + QStringLiteral("Night.TQ2")));
    QCOMPARE(EditorFixture::readFile(other), otherBytes);
    QVERIFY(editor.IsModified());

    f.dialogs.pushChoice(f.documents() + QStringLiteral("Night"));
    f.prompts.push(PromptAnswer::Yes);
    editor.mnuSave->trigger();
    // After Yes the picture in Night.media is the set's own flag.png.
    QCOMPARE(EditorFixture::readFile(other), EditorFixture::readFile(f.documents() + "Quiz.media/flag.png"));
    QVERIFY(!editor.IsModified());
}

void tst_EditorPictures::refusedPictures_data()
{
    // name is the chosen file's name, kind says what is put there, and told is text the message
    // must contain.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // picture, text, large, folder
    QTest::addColumn<QString>("told");
    // This file and the next hold a proper picture and are refused for their names alone.
    QTest::newRow("a hidden file") << ".flag.png"
                                   << "picture"
                                   << "cannot be used in a set's picture folder";
    QTest::newRow("a blank at the end") << "flag.png "
                                        << "picture"
                                        << "cannot be used in a set's picture folder";
    QTest::newRow("not a picture") << "notes.png"
                                   << "text" << PictureProblemText(PictureProblem::NotAPicture);
    QTest::newRow("over 20 MB") << "huge.png"
                                << "large" << PictureProblemText(PictureProblem::TooLarge);
    QTest::newRow("a folder") << "folder.png"
                              << "folder" << PictureProblemText(PictureProblem::NotAFile);
    // The kind "none" matches no branch of the test, so no file is made. The scripted dialog
    // returns the path all the same, as if the file had gone after it was picked.
    QTest::newRow("gone since it was chosen") << "gone.png"
                                              << "none" << PictureProblemText(PictureProblem::Missing);
}

void tst_EditorPictures::refusedPictures()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, told);
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet()).ok);
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/") + name);
    // QFile does not create missing folders, so the one the file goes into is made first.
    QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral("Pictures"))));
    if (kind == QLatin1String("picture")) {
        QVERIFY(EditorFixture::writePicture(chosen));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(EditorFixture::writeFile(chosen, "just some text"));
    } else if (kind == QLatin1String("large")) {
        QFile file(chosen);
        // One byte over the limit is the smallest size that must be refused. The file holds no
        // picture data either, so the expected message also shows that the size is checked before
        // the content.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kPictureSizeLimit + 1));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(chosen));
    }
    frmEditor &editor = f.openEditor(path);
    f.dialogs.pushChoice(chosen);
    editor.ChoosePicture(0);
    const QVector<PromptRequest> shown = f.promptsTitled(QStringLiteral("Choose a Picture"));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(told), qPrintable(shown[0].text));
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.Set().Categories[0][0].Pictures[0], QString());
    QVERIFY(editor.Pictures().waiting.isEmpty());
    // A refused choice leaves nothing behind, not even an empty picture folder.
    QVERIFY(!QFileInfo::exists(f.documents() + QStringLiteral("Quiz.media")));
}

void tst_EditorPictures::thumbnailSaysWhyItShowsNoPicture_data()
{
    // value is written into the set as it stands, as a set edited by hand might hold it, and
    // reason is what the thumbnail must say.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "Quiz.media/gone.png" << PictureProblemText(PictureProblem::Missing);
    QTest::newRow("climbs out") << "../outside.png" << PictureProblemText(PictureProblem::ClimbsOut);
    QTest::newRow("absolute") << "/etc/hostname" << PictureProblemText(PictureProblem::Absolute);
    QTest::newRow("not a picture") << "Quiz.media/notes.png" << PictureProblemText(PictureProblem::NotAPicture);
    // The path looks like one inside the folder, so this is caught only by checking where the link
    // leads.
    QTest::newRow("a link out of the folder")
        << "Quiz.media/link.png" << PictureProblemText(PictureProblem::OutsideSetFolder);
}

void tst_EditorPictures::thumbnailSaysWhyItShowsNoPicture()
{
    QFETCH(QString, value);
    QFETCH(QString, reason);
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QuestionSet stored = EditorFixture::completeSet();
    stored.Categories[0][0].Pictures[1] = value;
    QVERIFY(WriteSetFile(path, stored).ok);
    QVERIFY(QDir().mkpath(f.documents() + QStringLiteral("Quiz.media")));
    // Each row gets the same files, and its value selects which of them matters. gone.png is never
    // made.
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/notes.png"), "no picture"));
    QVERIFY(EditorFixture::writePicture(f.home.filePath(QStringLiteral("outside.png"))));
    // The link leads to a real picture, so it is refused for its place and not for its content.
    QVERIFY(QFile::link(f.home.filePath(QStringLiteral("outside.png")),
                        f.documents() + QStringLiteral("Quiz.media/link.png")));
    frmEditor &editor = f.openEditor(path);
    QCOMPARE(editor.picThumb[1]->state(), ClueThumbnail::State::Broken);
    // The tooltip says it as plain text: a name from the set is never markup.
    QTextDocument tip;
    // The tooltip is markup, so it is parsed and compared as the text a reader would see. A name
    // with special characters would otherwise look different from the reason.
    tip.setHtml(editor.picThumb[1]->toolTip());
    QVERIFY2(tip.toPlainText().contains(reason), qPrintable(editor.picThumb[1]->toolTip()));
    // The accessible description carries the same words without the markup.
    QCOMPARE(editor.picThumb[1]->accessibleDescription(), tip.toPlainText());

    // Saving lists the picture with what the set misses; the value is kept.
    EditorFixture::type(editor.txtDesc, QStringLiteral("Changed"));
    editor.mnuSaveFile->trigger();
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Incomplete Set"));
    QCOMPARE(asked.size(), 1);
    // The message counts from 1, so the picture at [0][0][1] is reported as round 1, category 1,
    // answer 2. The set is complete apart from it.
    QVERIFY2(asked[0].text.contains(QStringLiteral("Round 1, Cat. 1, Answer 2, picture: ") + reason),
             qPrintable(asked[0].text));
    QCOMPARE(LoadSetFile(path).Categories[0][0].Pictures[1], value);
}

void tst_EditorPictures::theFinalsPicture()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet()).ok);
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/planet.png"));
    QVERIFY(EditorFixture::writePicture(chosen));
    frmEditor &editor = f.openEditor(path);
    QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
    // The final has a single clue, so the first button and thumbnail are the only ones left.
    // isHidden reports what was hidden on purpose, whether or not the window is on the screen.
    QVERIFY(!editor.cmdPicture[0]->isHidden());
    QVERIFY(!editor.picThumb[0]->isHidden());
    for (size_t j = 1; j < 5; ++j) {
        QVERIFY(editor.cmdPicture[j]->isHidden());
        QVERIFY(editor.picThumb[j]->isHidden());
    }
    f.dialogs.pushChoice(chosen);
    QTest::mouseClick(editor.picThumb[0], Qt::LeftButton); // the thumbnail chooses too
    editor.mnuSaveFile->trigger();
    // With one clue in the final its keys carry no number, and Picture is the last line of the
    // file.
    QVERIFY(
        EditorFixture::readFile(path).endsWith("[Final]\r\nCategory=Title 3.1\r\nAnswer=Clue 3.1.1\r\nQuestion=Reply "
                                               "3.1.1\r\nPicture=Quiz.media/planet.png\r\n"));
    QTest::mouseClick(editor.optRound[0], Qt::LeftButton);
    // Back in round 1 the first thumbnail must not keep the final's picture, and the controls
    // hidden for the final return.
    QCOMPARE(editor.picThumb[0]->state(), ClueThumbnail::State::Empty);
    QVERIFY(!editor.cmdPicture[4]->isHidden());
}

// An older set is never written over: its pictures wait until Save As
// converts it, then go beside the new file.
void tst_EditorPictures::anOlderSetsPicturesWaitForItsConversion()
{
    EditorFixture f;
    const QString older = f.documents() + QStringLiteral("Old.TQA");
    // A small set in the older format, enough for the editor to open it and have a first category
    // to attach a picture to.
    QVERIFY(EditorFixture::writeFile(older, "[Round1]\r\nDescription=Old\r\nTimer=20\r\nCategory0=Old title\r\n"));
    const QString chosen = f.home.filePath(QStringLiteral("Pictures/flag.png"));
    QVERIFY(EditorFixture::writePicture(chosen));
    frmEditor &editor = f.openEditor(older);
    f.dialogs.pushChoice(chosen);
    editor.ChoosePicture(0);
    QVERIFY(!QFileInfo::exists(f.documents() + QStringLiteral("Old.media")));
    // The picture waits although this set does have a file, because that file is not one the
    // editor may write to.
    QCOMPARE(editor.Pictures().waiting.value({0, 0, 0}), chosen);

    // A path is queued because mnuSaveFile has to ask for a new file here.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("Old"));
    editor.mnuSaveFile->trigger();
    // The dialog proposes the old name without its ending, so the new file can stand beside the
    // old one.
    QCOMPARE(f.dialogs.requests.last().fileName, QStringLiteral("Old"));
    QVERIFY(QFileInfo::exists(f.documents() + QStringLiteral("Old.media/flag.png")));
    QCOMPARE(LoadSetFile(f.documents() + QStringLiteral("Old.TQ2")).Categories[0][0].Pictures[0],
             QStringLiteral("Old.media/flag.png"));
}

void tst_EditorPictures::thumbnailsAreDecodedSmall()
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    QVERIFY(EditorFixture::writePicture(big, QSize(3000, 1000)));
    const Thumbnail decoded = DecodeThumbnail(big);
    QVERIFY(decoded.ok());
    // The picture is scaled to fit with its proportions kept: 3000 × 1000 is reduced by 12.5,
    // which gives 240 × 80.
    QCOMPARE(decoded.image.size(), QSize(240, 80));
    const QString jpeg = dir.filePath(QStringLiteral("big.jpg"));
    QVERIFY(EditorFixture::writePicture(jpeg, QSize(2400, 1800), Qt::blue, "JPEG"));
    // 2400 × 1800 is reduced by 10, which gives 240 × 180, so the width is the limit here too.
    QCOMPARE(DecodeThumbnail(jpeg).image.size(), QSize(240, 180));
    // A picture in a format the game does not show.
    const QString bmp = dir.filePath(QStringLiteral("picture.png"));
    // The name ends in .png but the bytes are BMP: the content decides and not the ending.
    QVERIFY(EditorFixture::writePicture(bmp, QSize(8, 8), Qt::red, "BMP"));
    QCOMPARE(DecodeThumbnail(bmp).problem, PictureProblemText(PictureProblem::NotAPicture));

    // More pixels than the game decodes: refused from the header, before any decoding.
    QByteArray header("\x89PNG\r\n\x1a\n", 8);
    // IHDR begins with the width and the height, and these are the sizes the refusal below names.
    // The chunk's type is kept together with its data because the check value covers both.
    const QByteArray ihdr = QByteArray("IHDR") + QByteArray::fromHex("00002328"
                                                                     "00001f40"
                                                                     "0802000000");
    // The length counts the 13 data bytes alone, without the type, and is not part of the check
    // value.
    header += QByteArray::fromHex("0000000d") + ihdr;
    header += Crc32(ihdr) + QByteArray::fromHex("0000000949444154789c630000000100015eff7df9") // a first IDAT
              + QByteArray::fromHex("0000000049454e44ae426082");
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    QVERIFY(EditorFixture::writeFile(huge, header));
    QVERIFY2(DecodeThumbnail(huge).problem.contains(QStringLiteral("too many pixels to show (9000 × 8000)")),
             qPrintable(DecodeThumbnail(huge).problem));

    // QSKIP leaves the test function, so the SVG case comes last and the checks above run even
    // without the reader.
    if (!QImageReader::supportedImageFormats().contains("svg"))
        QSKIP("Qt's SVG reader is not installed");
    const QString svg = dir.filePath(QStringLiteral("planet.svg"));
    QVERIFY(EditorFixture::writeFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='2000' height='1000'>"
                                          "<circle cx='1000' cy='500' r='400' fill='orange'/></svg>"));
    // 2000 × 1000 fits the same box as 240 × 120.
    QCOMPARE(DecodeThumbnail(svg).image.size(), QSize(240, 120));
}

void tst_EditorPictures::svgThumbnailReachesNothingBesideIt()
{
    // An SVG naming the pipe and a red picture beside it: drawn from itself
    // alone. The pipe's reader is looked for while the thumbnail is decoded
    // on a thread of its own, and let go at once, so a decoder that opened
    // it shows instead of waiting for ever.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
    // Opening a named pipe for reading normally blocks until something opens it for writing, so a
    // decoder that followed the link would stop there.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(EditorFixture::writePicture(dir.filePath(QStringLiteral("red.png")), QSize(40, 40), Qt::red));
    const QString svg = dir.filePath(QStringLiteral("flag.svg"));
    // Later shapes are painted over earlier ones, and both images would cover the whole blue
    // square. If the red picture were loaded, the result would no longer be blue.
    QVERIFY(EditorFixture::writeFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' "
                                          "xmlns:xlink='http://www.w3.org/1999/xlink' width='40' height='40'>"
                                          "<rect width='40' height='40' fill='#0000ff'/>"
                                          "<image width='40' height='40' xlink:href='pipe.png'/>"
                                          "<image width='40' height='40' xlink:href='red.png'/></svg>"));
    // The thread fills in the thumbnail and sets done afterwards. This side reads the thumbnail
    // only after the join.
    Thumbnail thumbnail;
    std::atomic<bool> done = false;
    std::thread decoder([&] {
        thumbnail = DecodeThumbnail(svg);
        done = true;
    });
    bool pipeOpened = false;
    while (!done) {
        // With O_NONBLOCK, opening a pipe for writing fails at once as long as nobody has it open
        // for reading. A valid descriptor therefore means that the decoder opened the pipe.
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            // Opening the write end releases a blocked reader, and closing it straight away gives
            // that reader the end of the file. The decoder can then finish and the loop ends.
            pipeOpened = true;
            ::close(writer);
        }
        std::this_thread::yield();
    }
    // The join comes before the checks, because a failed QVERIFY returns from the function and
    // destroying a thread that is not joined ends the whole program.
    decoder.join();
    QVERIFY(!pipeOpened);
    QVERIFY(thumbnail.ok());
    // The middle of the 40 × 40 picture is still the blue of the rectangle, so neither image was
    // drawn over it.
    QCOMPARE(thumbnail.image.pixelColor(20, 20), QColor(Qt::blue));
}

QTEST_MAIN(tst_EditorPictures)
#include "tst_EditorPictures.moc"
