// The editor's clips in clues: the Audio... and Video... buttons, copying a
// chosen clip into the set's media folder, the replace questions, refused
// files, the part to play, one clip a clue, the check before saving, and the
// preview playing clips made here by GStreamer's test sources.
#include "EditorFixture.h"

#include "core/questionset/ClueClip.h"
#include "core/questionset/CsvSet.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "dialogs/clsOpenSaveDlgFlags.h"
#include "editor/ClipPreview.h"
#include "editor/ClueThumbnail.h"

#include <QAction>
#include <QMediaPlayer>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolButton>
#include <QVideoWidget>
#include <QtTest>

using namespace pryx;
using pryx::testing::EditorFixture;

namespace {

// The first bytes of a format, as its writer puts them: enough for the
// editor's checks, not for playing.
const QByteArray kOgg = QByteArray("OggS") + QByteArray(60, '\0');
// The zeros are appended separately because a QByteArray made from a plain literal ends at its
// first zero byte.
const QByteArray kWebm = QByteArray("\x1A\x45\xDF\xA3") + QByteArray(60, '\0');

// Returns a reference, so tests assign through it. The indices start at zero while the editor's
// texts count from one: pair 4 is "Answer 5". kFinalRoundIndex as the round reaches the final.
QString &AudioOf(QuestionSet &set, int round, int category, int pair)
{
    return set.Categories[size_t(round)][size_t(category)].AudioClips[size_t(pair)];
}

// A clip of our own from GStreamer's test sources; empty (and `why` set)
// when GStreamer cannot make it here.
QString MakeClip(const QString &path, const QStringList &elements, QString &why)
{
    // Searches PATH. An empty result lets the calling test skip itself with `why` instead of
    // failing on a machine without the tool.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    if (tool.isEmpty()) {
        why = QStringLiteral("gst-launch-1.0 is not installed (Debian package gstreamer1.0-tools)");
        return {};
    }
    QProcess process;
    // Error output joins standard output, so the single readAll() below puts GStreamer's own words
    // into `why`.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go to the program directly, without a shell, so each "!" needs no quoting.
    process.start(tool,
                  QStringList{QStringLiteral("-q")} + elements +
                      QStringList{QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + path});
    // Waits up to a minute. The size is checked too, since a run may end with code 0 and still
    // leave no data.
    if (!process.waitForFinished(60000) || process.exitCode() != 0 || !QFileInfo(path).size()) {
        why = QStringLiteral("GStreamer could not make the clip: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }
    return path;
}

// Three seconds of a tone, as Ogg Vorbis.
QString MakeTone(const QString &path, QString &why)
{
    // 130 buffers of 1,024 samples at 44,100 a second make about 3.02 seconds. The pipeline is
    // split at blanks, so no single argument may contain one.
    return MakeClip(
        path, QStringLiteral("audiotestsrc num-buffers=130 ! audioconvert ! vorbisenc ! oggmux").split(u' '), why);
}

// Three seconds of the test picture, 160 x 120, as WebM.
QString MakeFilm(const QString &path, QString &why)
{
    // 90 frames at 30 a second make the three seconds.
    return MakeClip(path,
                    QStringLiteral("videotestsrc num-buffers=90 ! video/x-raw,width=160,height=120,framerate=30/1 ! "
                                   "vp8enc ! webmmux")
                        .split(u' '),
                    why);
}

// Typing sends only key presses, and the editor takes over a clip's part on editingFinished.
// Emitting the signal here stands for leaving the field.
void leaveWith(QLineEdit *field, const QString &text)
{
    EditorFixture::type(field, text);
    emit field->editingFinished();
}

// Generous: a loaded machine may start the media framework slowly.
constexpr int kPlayingWaitMs = 30000;

} // namespace

// Each test builds its own EditorFixture, so no files, queued answers or windows pass from one
// test to the next. Answers and file choices are queued before the action that opens the box,
// because the action runs to its end before the next line of the test.
class tst_EditorClips : public QObject {
    Q_OBJECT

    // A saved set with a complete round, its folder the documents folder.
    static QString savedSet(EditorFixture &f, const QuestionSet &set = EditorFixture::completeSet())
    {
        // Returns an empty path when writing fails; a helper with a return value cannot use
        // QVERIFY. The name "Quiz.TQ2" is why the tests expect clips in "Quiz.media".
        const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
        return WriteSetFile(path, set).ok ? path : QString();
    }

private slots:
    void controlsBesideThePicture();
    void clipWaitsForTheFirstSave();
    void clipOfASavedSetIsCopiedAtOnce();
    // Qt Test pairs a slot with its "_data" slot by name and runs it once for each row.
    void replacingAFileOfTheSameNameIsAsked_data();
    void replacingAFileOfTheSameNameIsAsked();
    void oneClipAClue_data();
    void oneClipAClue();
    void refusedClips_data();
    void refusedClips();
    void thePartToPlay_data();
    void thePartToPlay();
    void removingAClip();
    void savingListsClipsThatCannotPlay_data();
    void savingListsClipsThatCannotPlay();
    void saveAsCarriesTheClips();
    void theFinalHasNoVideo();
    void csvImportAndExportCarryClips();
    void previewStartsAndStops();
    void previewPlaysOnlyThePart();
    void previewOfAVideo();
    void previewOfAClipThatDoesNotPlay();
    void previewPlaysEveryFormat_data();
    void previewPlaysEveryFormat();
};

// Checks the layout by comparing neighbours' edges, not fixed positions, so fonts and styles may
// change the sizes. The second half checks the state of a new set, where no clue has a clip.
void tst_EditorClips::controlsBesideThePicture()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    for (size_t j = 0; j < 5; ++j) {
        QCOMPARE(editor.cmdAudio[j]->text(), QStringLiteral("Audio..."));
        QCOMPARE(editor.cmdVideo[j]->text(), QStringLiteral("Video..."));
        // QRect::right() is the last column inside the rectangle, so "greater than" allows
        // controls that touch but none that overlap.
        QVERIFY(editor.cmdAudio[j]->geometry().left() > editor.cmdPicture[j]->geometry().right());
        QVERIFY(editor.cmdVideo[j]->geometry().left() > editor.cmdAudio[j]->geometry().right());
        QVERIFY(editor.picThumb[j]->geometry().left() > editor.cmdVideo[j]->geometry().right());
        // The preview and the part under the clip buttons, beside the question.
        QVERIFY(editor.cmdPlayClip[j]->geometry().left() > editor.txtQuestion[j]->geometry().right());
        QVERIFY(editor.cmdPlayClip[j]->y() > editor.cmdAudio[j]->y());
        QVERIFY(editor.txtClipEnd[j]->geometry().right() < editor.picThumb[j]->geometry().left());
        // Nothing to play or cut without a clip.
        QVERIFY(!editor.cmdPlayClip[j]->isEnabled());
        QVERIFY(!editor.txtClipStart[j]->isEnabled());
        QVERIFY(!editor.cmdAudio[j]->isChecked());
        QVERIFY(!editor.mnuRemoveAudio[j]->isEnabled());
        // The two remove actions hang in different places: the audio one in the button's menu, the
        // video one in the button's own list of actions.
        QVERIFY(editor.cmdAudio[j]->menu()->actions().contains(editor.mnuRemoveAudio[j]));
        QVERIFY(editor.cmdVideo[j]->actions().contains(editor.mnuRemoveVideo[j]));
    }
    // No media framework is started by an editor that plays nothing.
    QVERIFY(!editor.Preview()->player());
    // The video widget is created on demand as well, so the pointer is null until then.
    QVERIFY(!editor.vidPreview);
}

// Follows a clip chosen before the set has a file, and so no media folder to copy into. Its path
// waits in waitingAudio while the set holds only the part; the first save copies the file and
// joins the two.
void tst_EditorClips::clipWaitsForTheFirstSave()
{
    EditorFixture f;
    // The clip lies outside the documents folder, so any file that turns up there came from the
    // editor.
    const QString chosen = f.home.filePath(QStringLiteral("Music/anthem.ogg"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    QVERIFY(EditorFixture::writeFile(chosen, kOgg));
    frmEditor &editor = f.openEditor();
    // The second category is used so that the key checked below, {0, 1, 2}, has a different number
    // in each place.
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Anthems"));

    f.dialogs.pushChoice(chosen);
    QTest::mouseClick(editor.cmdAudio[2], Qt::LeftButton);
    // The click has already opened the dialog and received its answer by the time it returns.
    QCOMPARE(f.dialogs.requests.size(), 1);
    const FileDialogRequest &request = f.dialogs.requests[0];
    QVERIFY(!request.save);
    QCOMPARE(request.title, QStringLiteral("Choose an Audio Clip"));
    QCOMPARE(request.filters.size(), 1);
    QCOMPARE(request.filters[0].pattern, QStringLiteral("*.mp3;*.ogg;*.oga;*.opus;*.flac;*.wav;*.aac;*.m4a;*.webm"));
    QVERIFY(request.flags & clsOpenSaveDlgFlags::kFileMustExist);

    // Nothing is copied yet: the set has no file. The part waits with it.
    QVERIFY(editor.IsModified());
    // The key is round, category and pair, counted from zero: round 1, category 2, answer 3.
    QCOMPARE(editor.Pictures().waitingAudio.value({0, 1, 2}), chosen);
    QVERIFY(editor.cmdAudio[2]->isChecked());
    QVERIFY(editor.cmdPlayClip[2]->isEnabled());
    leaveWith(editor.txtClipStart[2], QStringLiteral("30"));
    leaveWith(editor.txtClipEnd[2], QStringLiteral("45.5"));
    // Without a copied file there is no name to store yet, so the value is the part alone. Saving
    // puts the name in front: "Trivia Night.media/anthem.ogg#t=30,45.5".
    QCOMPARE(editor.Set().Categories[0][1].AudioClips[2], QStringLiteral("#t=30,45.5"));
    // Even an empty media folder would be listed here.
    QCOMPARE(QDir(f.documents()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Another category shows its own clips, and this one again on return.
    QTest::mouseClick(editor.optCategory[0], Qt::LeftButton);
    QVERIFY(!editor.cmdAudio[2]->isChecked());
    QCOMPARE(editor.txtClipStart[2]->text(), QString());
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    QVERIFY(editor.cmdAudio[2]->isChecked());
    QCOMPARE(editor.txtClipStart[2]->text(), QStringLiteral("30"));
    QCOMPARE(editor.txtClipEnd[2]->text(), QStringLiteral("45.5"));

    const QString path = f.documents() + QStringLiteral("Trivia Night.TQ2");
    f.dialogs.pushChoice(path);
    // The set is far from complete, yet no answer is queued: the box about missing texts falls
    // back to its default, Yes.
    editor.mnuSave->trigger();
    QVERIFY(!editor.IsModified());
    // The media folder takes the set file's base name, blank included.
    const QString copy = f.documents() + QStringLiteral("Trivia Night.media/anthem.ogg");
    QCOMPARE(EditorFixture::readFile(copy), kOgg);
    QCOMPARE(editor.Set().Categories[0][1].AudioClips[2], QStringLiteral("Trivia Night.media/anthem.ogg#t=30,45.5"));
    QVERIFY(editor.Pictures().waitingAudio.isEmpty());
    const QByteArray file = EditorFixture::readFile(path);
    // The clue's empty texts are still written, and the audio line follows the question of its own
    // pair.
    QVERIFY(file.contains("\r\nAnswer2=\r\nQuestion2=\r\nAudio2=Trivia Night.media/anthem.ogg#t=30,45.5\r\nAnswer3="));
    // The game's opening finds the file and the part.
    const OpenedClip clip =
        OpenClueClip(path, QStringLiteral("Trivia Night.media/anthem.ogg#t=30,45.5"), ClipKind::Audio);
    QVERIFY(clip.ok());
    // The part is held in milliseconds: 30 becomes 30000 and 45.5 becomes 45500.
    QCOMPARE(clip.part, (ClipPart{30000, 45500}));
}

// With a set file already there, the copy is made when the clip is chosen, before any save. Only
// the reference in the set waits for mnuSaveFile.
void tst_EditorClips::clipOfASavedSetIsCopiedAtOnce()
{
    EditorFixture f;
    const QString path = savedSet(f);
    const QString chosen = f.home.filePath(QStringLiteral("Videos/parade.webm"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    QVERIFY(EditorFixture::writeFile(chosen, kWebm));
    frmEditor &editor = f.openEditor(path);
    f.dialogs.pushChoice(chosen);
    // Calls the button's work directly; a click on the button itself is covered by the test above.
    editor.ChooseClip(1, ClipKind::Video);
    QVERIFY(f.prompts.shown.isEmpty());
    QCOMPARE(f.dialogs.requests.last().title, QStringLiteral("Choose a Video Clip"));
    QCOMPARE(f.dialogs.requests.last().filters[0].pattern, QStringLiteral("*.mp4;*.m4v;*.webm"));
    QCOMPARE(EditorFixture::readFile(f.documents() + QStringLiteral("Quiz.media/parade.webm")), kWebm);
    // The reference is relative to the set's folder, so set and media folder can move together.
    QCOMPARE(editor.Set().Categories[0][0].VideoClips[1], QStringLiteral("Quiz.media/parade.webm"));
    QVERIFY(editor.cmdVideo[1]->isChecked());
    QVERIFY(!editor.cmdAudio[1]->isChecked());
    // The tooltip names the file, the only place beside the clue that is checked for it.
    QVERIFY(editor.cmdPlayClip[1]->toolTip().contains(QStringLiteral("parade.webm")));

    // The next clip dialog starts where the last clip came from.
    f.dialogs.pushCancel();
    // This asks for audio after a video was chosen: both kinds share the remembered folder.
    editor.ChooseClip(3, ClipKind::Audio);
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.home.filePath(QStringLiteral("Videos/")));
    QVERIFY(!editor.cmdAudio[3]->isChecked()); // a cancelled choice changes nothing

    // An end without a start keeps its comma, "#t=,10", which tells it from a start alone,
    // "#t=10".
    leaveWith(editor.txtClipEnd[1], QStringLiteral("10"));
    editor.mnuSaveFile->trigger();
    QVERIFY(EditorFixture::readFile(path).contains(
        "\r\nQuestion1=Reply 1.1.2\r\nVideo1=Quiz.media/parade.webm#t=,10\r\nAnswer2="));
}

// The answer travels as an int and is cast back in the test.
void tst_EditorClips::replacingAFileOfTheSameNameIsAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the old file") << int(PromptAnswer::No);
    QTest::newRow("Yes replaces it") << int(PromptAnswer::Yes);
}

// Puts a file of the same name but other bytes into the media folder before choosing. The old file
// is in use by the first clue, so replacing it changes what that clue plays, which is why the box
// defaults to No.
void tst_EditorClips::replacingAFileOfTheSameNameIsAsked()
{
    QFETCH(int, answer);
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    // The first clue's part must not pass to the third clue, which later names the same file
    // without "#t=5".
    AudioOf(stored, 0, 0, 0) = QStringLiteral("Quiz.media/theme.ogg#t=5");
    const QString path = savedSet(f, stored);
    const QString old = f.documents() + QStringLiteral("Quiz.media/theme.ogg");
    QVERIFY(QDir().mkpath(QFileInfo(old).absolutePath()));
    // "old" and "new" have the same length, so only comparing the contents can tell the two files
    // apart.
    QVERIFY(EditorFixture::writeFile(old, kOgg + "old"));
    const QString chosen = f.home.filePath(QStringLiteral("Music/theme.ogg"));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).absolutePath()));
    QVERIFY(EditorFixture::writeFile(chosen, kOgg + "new"));
    frmEditor &editor = f.openEditor(path);

    // The box opens inside ChooseClip(), after the dialog's choice, so both answers are queued
    // first.
    f.prompts.push(PromptAnswer(answer));
    f.dialogs.pushChoice(chosen);
    editor.ChooseClip(2, ClipKind::Audio);
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Choose an Audio Clip"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].buttons, PromptButtons::YesNo);
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::No));
    QVERIFY2(asked[0].text.contains(QStringLiteral("Quiz.media already holds a file named theme.ogg")),
             qPrintable(asked[0].text));
    const bool replaced = answer == int(PromptAnswer::Yes);
    QCOMPARE(EditorFixture::readFile(old), replaced ? kOgg + "new" : kOgg + "old");
    // After No the clue stays empty; it does not take the old file of that name.
    QCOMPARE(editor.Set().Categories[0][0].AudioClips[2],
             replaced ? QStringLiteral("Quiz.media/theme.ogg") : QString());
    QCOMPARE(editor.cmdAudio[2]->isChecked(), replaced);
    // No leaves nothing to save.
    QCOMPARE(editor.IsModified(), replaced);

    // The same bytes again need no question.
    f.dialogs.pushChoice(old);
    // The file chosen now is the stored one itself. The count stays at 1, from the first choice,
    // so no second box was shown.
    editor.ChooseClip(3, ClipKind::Audio);
    QCOMPARE(f.promptsTitled(QStringLiteral("Choose an Audio Clip")).size(), 1);
    QCOMPARE(editor.Set().Categories[0][0].AudioClips[3], QStringLiteral("Quiz.media/theme.ogg"));
}

void tst_EditorClips::oneClipAClue_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the audio") << int(PromptAnswer::No);
    QTest::newRow("Yes takes the video instead") << int(PromptAnswer::Yes);
}

// A clue holds audio or video, not both. The stored audio clip has a part, which shows whether the
// switch to video clears it.
void tst_EditorClips::oneClipAClue()
{
    QFETCH(int, answer);
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    AudioOf(stored, 0, 0, 4) = QStringLiteral("Quiz.media/theme.ogg#t=1,2");
    const QString path = savedSet(f, stored);
    QVERIFY(QDir().mkpath(f.documents() + QStringLiteral("Quiz.media")));
    // The old clip exists on disk, so the question is about replacing a clip that can be found.
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/theme.ogg"), kOgg));
    const QString chosen = f.home.filePath(QStringLiteral("parade.webm"));
    QVERIFY(EditorFixture::writeFile(chosen, kWebm));
    frmEditor &editor = f.openEditor(path);
    QCOMPARE(editor.txtClipStart[4]->text(), QStringLiteral("1"));

    f.prompts.push(PromptAnswer(answer));
    f.dialogs.pushChoice(chosen);
    // Pair 4 appears as "Answer 5" in the question below.
    editor.ChooseClip(4, ClipKind::Video);
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Choose a Video Clip"));
    QCOMPARE(asked.size(), 1);
    // The text gives bare file names, without the media folder or the part.
    QCOMPARE(asked[0].text, QStringLiteral("Answer 5 plays the audio clip theme.ogg.\r\nA clue plays one clip: "
                                           "replace it with the video clip parade.webm?"));
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::No));
    // A reference into the editor's set, read after the choice is complete.
    const CategoryEntry &entry = editor.Set().Categories[0][0];
    if (answer == int(PromptAnswer::Yes)) {
        QCOMPARE(entry.AudioClips[4], QString());
        QCOMPARE(entry.VideoClips[4], QStringLiteral("Quiz.media/parade.webm"));
        QVERIFY(editor.cmdVideo[4]->isChecked());
        QVERIFY(!editor.cmdAudio[4]->isChecked());
        QCOMPARE(editor.txtClipStart[4]->text(), QString()); // a new file starts whole
    } else {
        QCOMPARE(entry.AudioClips[4], QStringLiteral("Quiz.media/theme.ogg#t=1,2"));
        QCOMPARE(entry.VideoClips[4], QString());
        QVERIFY(!editor.cmdVideo[4]->isChecked());
        QVERIFY(editor.cmdAudio[4]->isChecked());
        // The question comes before the copy, so No leaves no unused file behind.
        QVERIFY(!QFileInfo::exists(f.documents() + QStringLiteral("Quiz.media/parade.webm")));
    }
}

// `content` selects what the test puts on disk under `name`, and `told` is the piece of the
// message that must appear.
void tst_EditorClips::refusedClips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("content"); // ogg, webm, text, large, folder, none
    QTest::addColumn<QString>("told");
    const int audio = int(ClipKind::Audio);
    const int video = int(ClipKind::Video);
    const QString badName = QStringLiteral("cannot be used in a set's media folder");
    // In a stored value "#" starts the part, so a file name holding one could not be told from its
    // part.
    QTest::newRow("a '#' in the name") << "track#2.ogg" << audio << "ogg" << badName;
    QTest::newRow("a hidden file") << ".theme.ogg" << audio << "ogg" << badName;
    QTest::newRow("not a sound file") << "notes.ogg" << audio << "text"
                                      << ClipProblemText(ClipProblem::NotAClip, ClipKind::Audio);
    // The same bytes pass as audio; only the kind asked for makes them wrong.
    QTest::newRow("a sound file as video")
        << "theme.ogg" << video << "ogg" << ClipProblemText(ClipProblem::NotAClip, ClipKind::Video);
    QTest::newRow("over 50 MB of audio") << "long.ogg" << audio << "large"
                                         << ClipProblemText(ClipProblem::TooLarge, ClipKind::Audio);
    QTest::newRow("a folder") << "folder.webm" << video << "folder"
                              << ClipProblemText(ClipProblem::NotAFile, ClipKind::Video);
    // No branch of the test handles "none", so no file is created at the chosen path.
    QTest::newRow("gone since it was chosen")
        << "gone.ogg" << audio << "none" << ClipProblemText(ClipProblem::Missing, ClipKind::Audio);
}

// Every refusal must show exactly one box, titled like the dialog, and leave the set, the waiting
// clips, the buttons and the disk as they were.
void tst_EditorClips::refusedClips()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, content);
    QFETCH(QString, told);
    EditorFixture f;
    const QString path = savedSet(f);
    const QString chosen = f.home.filePath(QStringLiteral("Music/") + name);
    QVERIFY(QDir().mkpath(f.home.filePath(QStringLiteral("Music"))));
    if (content == QLatin1String("ogg") || content == QLatin1String("large")) {
        QFile file(chosen);
        // The large file begins with the right bytes as well, so it can be refused only for its
        // size.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kOgg) == kOgg.size());
        // One byte over the limit is the smallest size refused. resize() extends the file without
        // the test having to write all that data.
        if (content == QLatin1String("large"))
            QVERIFY(file.resize(kAudioSizeLimit + 1));
    } else if (content == QLatin1String("text")) {
        QVERIFY(EditorFixture::writeFile(chosen, "just some text"));
    } else if (content == QLatin1String("folder")) {
        // The folder itself bears the clip's name, "folder.webm".
        QVERIFY(QDir().mkpath(chosen));
    }
    frmEditor &editor = f.openEditor(path);
    f.dialogs.pushChoice(chosen);
    editor.ChooseClip(0, ClipKind(kind));
    const QString title = ClipKind(kind) == ClipKind::Video ? "Choose a Video Clip" : "Choose an Audio Clip";
    // A missing message and a repeated one both fail on the count that follows.
    const QVector<PromptRequest> shown = f.promptsTitled(title);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(told), qPrintable(shown[0].text));
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.Set().Categories[0][0].AudioClips[0], QString());
    QCOMPARE(editor.Set().Categories[0][0].VideoClips[0], QString());
    QVERIFY(editor.Pictures().waitingAudio.isEmpty() && editor.Pictures().waitingVideo.isEmpty());
    QVERIFY(!editor.cmdAudio[0]->isChecked() && !editor.cmdVideo[0]->isChecked());
    // A refusal must come before the media folder is created.
    QVERIFY(!QFileInfo::exists(f.documents() + QStringLiteral("Quiz.media")));
}

// `start` and `end` are typed as they stand, and `value` is what the clue then stores. Each row
// begins from a clip without a part.
void tst_EditorClips::thePartToPlay_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("value"); // empty when refused
    QTest::addColumn<QString>("told");  // the refusal's reason
    QTest::newRow("start and end") << "30"
                                   << "45"
                                   << "Quiz.media/theme.ogg#t=30,45"
                                   << "";
    QTest::newRow("decimals") << "30.25"
                              << "31"
                              << "Quiz.media/theme.ogg#t=30.25,31"
                              << "";
    // The comma stays to mark the missing start.
    QTest::newRow("an end only") << ""
                                 << "12"
                                 << "Quiz.media/theme.ogg#t=,12"
                                 << "";
    QTest::newRow("a start only") << "90"
                                  << ""
                                  << "Quiz.media/theme.ogg#t=90"
                                  << "";
    // Zero says no more than no start at all, so the part is dropped and the value equals the
    // stored one.
    QTest::newRow("a start of zero is the beginning") << "0"
                                                      << ""
                                                      << "Quiz.media/theme.ogg"
                                                      << "";
    // 70 - 10 = 60 seconds, just within the limit; the row with 61 is just over it.
    QTest::newRow("a whole minute") << "10"
                                    << "70"
                                    << "Quiz.media/theme.ogg#t=10,70"
                                    << "";
    QTest::newRow("the end before the start") << "45"
                                              << "30"
                                              << "" << FragmentProblemText(FragmentProblem::StartNotBeforeEnd);
    // Equal times would leave nothing to play, so the start must be strictly smaller.
    QTest::newRow("the end at the start") << "5"
                                          << "5"
                                          << "" << FragmentProblemText(FragmentProblem::StartNotBeforeEnd);
    QTest::newRow("longer than a minute") << "0"
                                          << "61"
                                          << "" << FragmentProblemText(FragmentProblem::LongerThanLimit);
    // The field accepts a dot because decimals need one, so this input is refused only when the
    // number is read.
    QTest::newRow("a dot alone") << "."
                                 << ""
                                 << "" << FragmentProblemText(FragmentProblem::BadNumber);
}

// The clip file is never created: changing the part works on the stored text alone.
void tst_EditorClips::thePartToPlay()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, value);
    QFETCH(QString, told);
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    AudioOf(stored, 0, 0, 1) = QStringLiteral("Quiz.media/theme.ogg");
    const QString path = savedSet(f, stored);
    frmEditor &editor = f.openEditor(path);
    // Only seconds can be typed.
    EditorFixture::type(editor.txtClipStart[1], QStringLiteral("1:3x"));
    // Each key is judged alone: ":" and "x" are dropped, "1" and "3" stay.
    QCOMPARE(editor.txtClipStart[1]->text(), QStringLiteral("13"));

    EditorFixture::type(editor.txtClipStart[1], start);
    EditorFixture::type(editor.txtClipEnd[1], end);
    // One signal after both fields are filled makes the editor judge the pair together. Sent after
    // the start alone, it would judge the new start with no end.
    emit editor.txtClipEnd[1]->editingFinished();
    const QVector<PromptRequest> shown = f.promptsTitled(QStringLiteral("Part of the Clip"));
    if (value.isEmpty()) {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(told), qPrintable(shown[0].text));
        // The clue keeps its part, and the fields show it again.
        QCOMPARE(editor.Set().Categories[0][0].AudioClips[1], QStringLiteral("Quiz.media/theme.ogg"));
        // The fields go back to the stored part, and this clip has none, so both are empty.
        QCOMPARE(editor.txtClipStart[1]->text(), QString());
        QCOMPARE(editor.txtClipEnd[1]->text(), QString());
        QVERIFY(!editor.IsModified());
    } else {
        QVERIFY(shown.isEmpty());
        QCOMPARE(editor.Set().Categories[0][0].AudioClips[1], value);
        // The "0" row ends with the value it began with, so it must not count as a change.
        QCOMPARE(editor.IsModified(), value != QLatin1String("Quiz.media/theme.ogg"));
        QCOMPARE(CheckClipValue(value).problem, ClipProblem::None); // the game reads what the editor writes
    }
}

// Removing clears the clue's reference and its part together and disables what needs a clip, but
// leaves the file in the media folder, where other clues may name it.
void tst_EditorClips::removingAClip()
{
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    stored.Categories[0][0].VideoClips[3] = QStringLiteral("Quiz.media/parade.webm#t=2,4");
    const QString path = savedSet(f, stored);
    QVERIFY(QDir().mkpath(f.documents() + QStringLiteral("Quiz.media")));
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/parade.webm"), kWebm));
    frmEditor &editor = f.openEditor(path);
    QVERIFY(editor.cmdVideo[3]->isChecked());
    QVERIFY(editor.mnuRemoveVideo[3]->isEnabled());
    QCOMPARE(editor.txtClipEnd[3]->text(), QStringLiteral("4"));

    // The action is triggered directly, without opening a menu.
    editor.mnuRemoveVideo[3]->trigger();
    QVERIFY(!editor.cmdVideo[3]->isChecked());
    QVERIFY(!editor.mnuRemoveVideo[3]->isEnabled());
    QVERIFY(!editor.cmdPlayClip[3]->isEnabled());
    QCOMPARE(editor.txtClipEnd[3]->text(), QString());
    QVERIFY(editor.IsModified());
    editor.mnuSaveFile->trigger();
    // Without the clip the set's bytes are those of a set without clips; the file stays.
    QCOMPARE(EditorFixture::readFile(path), SetFileBytes(EditorFixture::completeSet()));
    QVERIFY(QFileInfo::exists(f.documents() + QStringLiteral("Quiz.media/parade.webm")));
}

// The first four rows have a fault in the path or the file, the last two only in the part.
void tst_EditorClips::savingListsClipsThatCannotPlay_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "Quiz.media/gone.ogg" << ClipProblemText(ClipProblem::Missing, ClipKind::Audio);
    QTest::newRow("climbs out") << "../outside.ogg" << ClipProblemText(ClipProblem::ClimbsOut, ClipKind::Audio);
    // The reason is that the path is absolute, whatever the file holds.
    QTest::newRow("absolute") << "/etc/hostname" << ClipProblemText(ClipProblem::Absolute, ClipKind::Audio);
    QTest::newRow("not a clip") << "Quiz.media/notes.ogg" << ClipProblemText(ClipProblem::NotAClip, ClipKind::Audio);
    QTest::newRow("a part that ends before it starts")
        << "Quiz.media/theme.ogg#t=9,3" << FragmentProblemText(FragmentProblem::StartNotBeforeEnd);
    QTest::newRow("a part in minutes") << "Quiz.media/theme.ogg#t=1:30"
                                       << FragmentProblemText(FragmentProblem::NotSeconds);
}

// A set may already hold clips that cannot play. The editor opens it, explains the trouble in the
// tooltip, lists it before saving, and leaves the decision to the host.
void tst_EditorClips::savingListsClipsThatCannotPlay()
{
    QFETCH(QString, value);
    QFETCH(QString, reason);
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    AudioOf(stored, 0, 0, 1) = value;
    const QString path = savedSet(f, stored);
    QVERIFY(QDir().mkpath(f.documents() + QStringLiteral("Quiz.media")));
    // Both files exist so that their rows fail for their own reason and not because the file is
    // missing.
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/notes.ogg"), "no clip"));
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/theme.ogg"), kOgg));
    frmEditor &editor = f.openEditor(path);
    // The preview's tooltip says why, as plain text.
    QTextDocument tip;
    // The tooltip is rich text; reading it through a document undoes the markup and escapes before
    // the comparison.
    tip.setHtml(editor.cmdPlayClip[1]->toolTip());
    QVERIFY2(tip.toPlainText().contains(reason), qPrintable(editor.cmdPlayClip[1]->toolTip()));
    QCOMPARE(editor.cmdPlayClip[1]->accessibleDescription(), tip.toPlainText());

    // Gives the set a change, so that staying modified after No means something.
    EditorFixture::type(editor.txtDesc, QStringLiteral("Changed"));
    f.prompts.push(PromptAnswer::No);
    editor.mnuSaveFile->trigger();
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Incomplete Set"));
    QCOMPARE(asked.size(), 1);
    // The list counts from one: round 0, category 0, pair 1 reads "Round 1, Cat. 1, Answer 2".
    QVERIFY2(asked[0].text.contains(QStringLiteral("Round 1, Cat. 1, Answer 2, audio clip: ") + reason),
             qPrintable(asked[0].text));
    QVERIFY(editor.IsModified()); // No: not saved
    // Saved anyway, the value is kept as it is.
    f.prompts.push(PromptAnswer::Yes);
    editor.mnuSaveFile->trigger();
    // Read back from disk, the faulty value is unchanged; saving neither repairs nor drops it.
    QCOMPARE(LoadSetFile(path).Categories[0][0].AudioClips[1], value);
}

// Saving under another name copies the clips into the new set's media folder and renames the
// references, in the ordinary rounds and in the final.
void tst_EditorClips::saveAsCarriesTheClips()
{
    EditorFixture f;
    QuestionSet stored = EditorFixture::completeSet();
    AudioOf(stored, 0, 0, 0) = QStringLiteral("Quiz.media/theme.ogg#t=30,45");
    // The final's only clue sits in category 0, pair 0 of its round.
    AudioOf(stored, kFinalRoundIndex, 0, 0) = QStringLiteral("Quiz.media/final.ogg");
    stored.Categories[0][0].VideoClips[2] = QStringLiteral("Quiz.media/parade.webm");
    const QString path = savedSet(f, stored);
    QVERIFY(QDir().mkpath(f.documents() + QStringLiteral("Quiz.media")));
    for (const char *name : {"theme.ogg", "final.ogg"})
        QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/") + name, kOgg + name));
    QVERIFY(EditorFixture::writeFile(f.documents() + QStringLiteral("Quiz.media/parade.webm"), kWebm));
    frmEditor &editor = f.openEditor(path);

    const QString folder = f.home.filePath(QStringLiteral("copies"));
    QVERIFY(QDir().mkpath(folder));
    // The name is given without an extension: the editor adds ".TQ2" and calls the folder
    // "Night.media".
    f.dialogs.pushChoice(folder + QStringLiteral("/Night"));
    editor.mnuSave->trigger();
    // All texts are written and all clips are found, so nothing has to be asked.
    QVERIFY(f.prompts.shown.isEmpty());
    QCOMPARE(QDir(folder + QStringLiteral("/Night.media")).entryList(QDir::Files),
             QStringList({"final.ogg", "parade.webm", "theme.ogg"}));
    const QuestionSet saved = LoadSetFile(folder + QStringLiteral("/Night.TQ2"));
    // Only the folder in front changes; the file name and the part carry over.
    QCOMPARE(saved.Categories[0][0].AudioClips[0], QStringLiteral("Night.media/theme.ogg#t=30,45"));
    QCOMPARE(saved.Categories[0][0].VideoClips[2], QStringLiteral("Night.media/parade.webm"));
    QCOMPARE(saved.Categories[kFinalRoundIndex][0].AudioClips[0], QStringLiteral("Night.media/final.ogg"));
    // The old set is as it was.
    QCOMPARE(LoadSetFile(path).Categories[0][0].AudioClips[0], QStringLiteral("Quiz.media/theme.ogg#t=30,45"));
}

// The final has one clue and offers audio only. The test also goes back to the first round, to see
// that what the final hides comes back.
void tst_EditorClips::theFinalHasNoVideo()
{
    EditorFixture f;
    const QString path = savedSet(f);
    const QString chosen = f.home.filePath(QStringLiteral("final.ogg"));
    QVERIFY(EditorFixture::writeFile(chosen, kOgg));
    frmEditor &editor = f.openEditor(path);
    // Button 2 is the final, even in a set with one ordinary round.
    QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
    QVERIFY(!editor.cmdAudio[0]->isHidden());
    QVERIFY(editor.cmdVideo[0]->isHidden());
    QVERIFY(!editor.cmdPlayClip[0]->isHidden());
    // The final uses the first row alone, so the clip controls of the other four are hidden.
    for (size_t j = 1; j < 5; ++j) {
        QVERIFY(editor.cmdAudio[j]->isHidden());
        QVERIFY(editor.cmdPlayClip[j]->isHidden());
        QVERIFY(editor.txtClipEnd[j]->isHidden());
    }
    // Asked for anyway, the final takes no video.
    editor.ChooseClip(0, ClipKind::Video);
    // The request ends before the dialog opens; no choice is queued for it.
    QVERIFY(f.dialogs.requests.isEmpty());

    f.dialogs.pushChoice(chosen);
    editor.ChooseClip(0, ClipKind::Audio);
    editor.mnuSaveFile->trigger();
    // The final's keys carry no number, "Audio" and not "Audio0", and its section closes the file.
    QVERIFY(EditorFixture::readFile(path).endsWith("Question=Reply 3.1.1\r\nAudio=Quiz.media/final.ogg\r\n"));
    QTest::mouseClick(editor.optRound[0], Qt::LeftButton);
    QVERIFY(!editor.cmdVideo[0]->isHidden());
    // Pair 0 of round 1 and the final share this button, so the final's clip must not show here.
    QVERIFY(!editor.cmdAudio[0]->isChecked());
}

// Clips a sheet names beside it go along as its pictures do: found from the
// sheet's folder, kept where they are when the set is saved there, and named
// by an export from the set's folder.
void tst_EditorClips::csvImportAndExportCarryClips()
{
    EditorFixture f;
    const QString folder = f.home.filePath(QStringLiteral("sheets"));
    const QString csv = folder + QStringLiteral("/Sheet.csv");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Sheet.media")));
    // The first clip's value is quoted because the comma in "#t=3,9" would otherwise split it into
    // two columns. The two rows for "Songs" become pairs 0 and 1 of one category.
    QVERIFY(EditorFixture::writeFile(csv, "Round,Category,Answer,Question,Audio,Video\r\n"
                                          "1,Songs,An anthem,What is it?,\"Sheet.media/anthem.ogg#t=3,9\",\r\n"
                                          "1,Songs,A parade,What is it?,,Sheet.media/parade.webm\r\n"
                                          "Final,Last,The end,What is it?,Sheet.media/end.ogg,\r\n"));
    QVERIFY(EditorFixture::writeFile(folder + QStringLiteral("/Sheet.media/anthem.ogg"), kOgg));
    QVERIFY(EditorFixture::writeFile(folder + QStringLiteral("/Sheet.media/end.ogg"), kOgg));
    QVERIFY(EditorFixture::writeFile(folder + QStringLiteral("/Sheet.media/parade.webm"), kWebm));
    frmEditor &editor = f.openEditor();
    f.dialogs.pushChoice(csv);
    editor.mnuImportCsv->trigger();
    QVERIFY(f.prompts.shown.isEmpty());
    // The buttons show the clips although the set has no file yet.
    QVERIFY(editor.cmdAudio[0]->isChecked());
    QCOMPARE(editor.txtClipStart[0]->text(), QStringLiteral("3"));
    QVERIFY(editor.cmdVideo[1]->isChecked());

    // Saved elsewhere, the set takes its clips into its own media folder.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("Songs"));
    f.prompts.push(PromptAnswer::Yes); // the small sheet's missing texts: saved anyway
    editor.mnuSave->trigger();
    // The final's clip is copied as well, though the final is not on show.
    QCOMPARE(QDir(f.documents() + QStringLiteral("Songs.media")).entryList(QDir::Files),
             QStringList({"anthem.ogg", "end.ogg", "parade.webm"}));
    const QuestionSet saved = LoadSetFile(f.documents() + QStringLiteral("Songs.TQ2"));
    QCOMPARE(saved.Categories[0][0].AudioClips[0], QStringLiteral("Songs.media/anthem.ogg#t=3,9"));
    QCOMPARE(saved.Categories[0][0].VideoClips[1], QStringLiteral("Songs.media/parade.webm"));

    // Exported beside the set, the sheet names the same files.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("Songs.csv"));
    editor.mnuExportCsv->trigger();
    // Reading the sheet back with the game's own reader also checks that the comma in the part was
    // quoted.
    const CsvReadResult read = ReadCsvSet(f.documents() + QStringLiteral("Songs.csv"));
    QVERIFY(read.ok());
    QCOMPARE(read.set.Categories[0][0].AudioClips[0], QStringLiteral("Songs.media/anthem.ogg#t=3,9"));
    QCOMPARE(read.set.Categories[kFinalRoundIndex][0].AudioClips[0], QStringLiteral("Songs.media/end.ogg"));
    // Elsewhere the host is told which clips it leaves out.
    const QString away = f.home.filePath(QStringLiteral("away"));
    QVERIFY(QDir().mkpath(away));
    f.dialogs.pushChoice(away + QStringLiteral("/Songs.csv"));
    editor.mnuExportCsv->trigger();
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Export CSV"));
    // The count covers both exports, so the one beside the set gave no message.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(QStringLiteral("Round 1, Cat. 1, Answer 2, video clip")), qPrintable(told[0].text));
}

// The button starts and stops its clip. While a clip plays, PlayingClip() gives its index;
// otherwise it is -1. The preview has a player only while it plays.
void tst_EditorClips::previewStartsAndStops()
{
    EditorFixture f;
    QString why;
    const QString tone = MakeTone(f.home.filePath(QStringLiteral("tone.ogg")), why);
    if (tone.isEmpty())
        QSKIP(qPrintable(why));
    const QString path = savedSet(f);
    frmEditor &editor = f.openEditor(path);
    f.dialogs.pushChoice(tone);
    // The set is saved, so the tone is copied into "Quiz.media" and played from there.
    editor.ChooseClip(2, ClipKind::Audio);
    QVERIFY(editor.cmdPlayClip[2]->isEnabled());
    // The spoken name counts from one: index 2 is answer 3. It changes with the state because the
    // button does too.
    QCOMPARE(editor.cmdPlayClip[2]->accessibleName(), QStringLiteral("Play the clip of answer 3"));

    QTest::mouseClick(editor.cmdPlayClip[2], Qt::LeftButton);
    QCOMPARE(editor.PlayingClip(), 2);
    QVERIFY(editor.Preview()->isPlaying());
    QCOMPARE(editor.cmdPlayClip[2]->accessibleName(), QStringLiteral("Stop the clip of answer 3"));
    QMediaPlayer *player = editor.Preview()->player();
    QVERIFY(player);
    // The player opens the checked file itself.
    QVERIFY(player->source().toLocalFile().startsWith(QLatin1String("/proc/self/fd/")));
    QCOMPARE(player->playbackState(), QMediaPlayer::PlayingState);
    // It really plays, with no sound card: the position moves on.
    QTRY_VERIFY_WITH_TIMEOUT(player->position() > 0, kPlayingWaitMs);
    QVERIFY(f.promptsTitled(QStringLiteral("Preview")).isEmpty());

    // The preview lets go of its player at once, but the object itself goes a little later.
    // QPointer turns null then, where a plain pointer would dangle.
    QPointer<QMediaPlayer> stopping = player;
    QTest::mouseClick(editor.cmdPlayClip[2], Qt::LeftButton);
    QCOMPARE(editor.PlayingClip(), -1);
    QVERIFY(!editor.Preview()->isPlaying());
    QVERIFY(!editor.Preview()->player());
    QTRY_VERIFY(!stopping); // the player goes, and its sound with it
    QCOMPARE(editor.cmdPlayClip[2]->accessibleName(), QStringLiteral("Play the clip of answer 3"));

    // Another category stops a preview that plays.
    QTest::mouseClick(editor.cmdPlayClip[2], Qt::LeftButton);
    QVERIFY(editor.Preview()->isPlaying());
    // The clues on show change with the category, so a running clip would no longer match its
    // button.
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    QVERIFY(!editor.Preview()->isPlaying());
    QCOMPARE(editor.PlayingClip(), -1);
}

// Uses a half-second part from the middle of a three-second tone, so playing from the beginning or
// to the end would differ from what is wanted.
void tst_EditorClips::previewPlaysOnlyThePart()
{
    EditorFixture f;
    QString why;
    const QString tone = MakeTone(f.home.filePath(QStringLiteral("tone.ogg")), why);
    if (tone.isEmpty())
        QSKIP(qPrintable(why));
    frmEditor &editor = f.openEditor(savedSet(f));
    f.dialogs.pushChoice(tone);
    editor.ChooseClip(0, ClipKind::Audio);
    // Each field is stored as it is left: first "#t=1", then "#t=1,1.5". Both steps are valid
    // parts.
    leaveWith(editor.txtClipStart[0], QStringLiteral("1"));
    leaveWith(editor.txtClipEnd[0], QStringLiteral("1.5"));
    QCOMPARE(editor.Set().Categories[0][0].AudioClips[0], QStringLiteral("Quiz.media/tone.ogg#t=1,1.5"));

    // Kept in the test because the player is gone once the part has ended.
    qint64 furthest = 0;
    editor.PlayClip(0);
    QMediaPlayer *player = editor.Preview()->player();
    QVERIFY(player);
    // The player is also the connection's context, so the connection ends with it.
    QObject::connect(player, &QMediaPlayer::positionChanged, player,
                     [&furthest](qint64 ms) { furthest = std::max(furthest, ms); });
    // It starts at the part's start and stops by itself at its end.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.Preview()->isPlaying(), kPlayingWaitMs);
    // The part runs from 1,000 to 1,500 ms, so a smaller furthest position means its start was
    // never reached.
    QVERIFY2(furthest >= 1000, qPrintable(QString::number(furthest)));
    QCOMPARE(editor.PlayingClip(), -1);
    QVERIFY(f.promptsTitled(QStringLiteral("Preview")).isEmpty());
}

// A video needs a widget to draw on. The test checks where it appears, that the player draws on
// it, and that it hides again.
void tst_EditorClips::previewOfAVideo()
{
    EditorFixture f;
    QString why;
    const QString film = MakeFilm(f.home.filePath(QStringLiteral("film.webm")), why);
    if (film.isEmpty())
        QSKIP(qPrintable(why));
    frmEditor &editor = f.openEditor(savedSet(f));
    f.dialogs.pushChoice(film);
    editor.ChooseClip(4, ClipKind::Video);
    editor.PlayClip(4);
    QVERIFY(editor.Preview()->isPlaying());
    // It shows over the pair's thumbnail.
    QVERIFY(editor.vidPreview);
    QVERIFY(editor.vidPreview->isVisible());
    QCOMPARE(editor.vidPreview->geometry(), editor.picThumb[4]->geometry());
    // videoOutput() returns a plain QObject pointer, so the widget is cast to match.
    QCOMPARE(editor.Preview()->player()->videoOutput(), static_cast<QObject *>(editor.vidPreview));
    QTRY_VERIFY_WITH_TIMEOUT(editor.Preview()->player()->position() > 0, kPlayingWaitMs);
    editor.StopClip();
    // The widget is hidden and not deleted; it can serve the next video.
    QVERIFY(!editor.vidPreview->isVisible());
    QVERIFY(!editor.Preview()->isPlaying());
}

void tst_EditorClips::previewOfAClipThatDoesNotPlay()
{
    EditorFixture f;
    // Ogg's first bytes, then nothing a decoder can read.
    const QString broken = f.home.filePath(QStringLiteral("broken.ogg"));
    // The opening bytes pass the check made on choosing, so the trouble shows only when the clip
    // is played.
    QVERIFY(EditorFixture::writeFile(broken, kOgg + QByteArray(4000, 'x')));
    frmEditor &editor = f.openEditor(savedSet(f));
    f.dialogs.pushChoice(broken);
    editor.ChooseClip(1, ClipKind::Audio);
    editor.PlayClip(1);
    // The player's error ends it; when the framework says nothing, the
    // preview's limit on loading does, once the clock is past it.
    if (!QTest::qWaitFor([&] { return !editor.Preview()->isPlaying(); }, 5000))
        f.clock.advanceMilliseconds(kClipLoadLimitMs);
    // The limit is measured on the fixture's clock, moved by hand, while this wait runs in real
    // time to let the preview notice.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.Preview()->isPlaying(), kPlayingWaitMs);
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Preview"));
    // Whichever way it ended, the host is told once.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(ClipProblemText(ClipProblem::Unplayable, ClipKind::Audio)),
             qPrintable(told[0].text));
    QCOMPARE(editor.PlayingClip(), -1);
    QVERIFY(editor.cmdPlayClip[1]->isEnabled()); // it may be tried again

    // A clip gone since it was chosen is told at once, without the player.
    QVERIFY(QFile::remove(f.documents() + QStringLiteral("Quiz.media/broken.ogg")));
    editor.PlayClip(1);
    QVERIFY(!editor.Preview()->isPlaying());
    // Counts both attempts: the unplayable clip and now the missing one.
    QCOMPARE(f.promptsTitled(QStringLiteral("Preview")).size(), 2);
    QVERIFY(f.promptsTitled(QStringLiteral("Preview"))[1].text.contains(
        ClipProblemText(ClipProblem::Missing, ClipKind::Audio)));
}

// Each format the README promises, made by GStreamer's own encoders: the
// editor takes it for its kind, and the installed plugins play it.
void tst_EditorClips::previewPlaysEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pipeline");
    const int audio = int(ClipKind::Audio);
    const int video = int(ClipKind::Video);
    // Ends in "! " so that each row only adds its encoder and container.
    const QString tone = QStringLiteral("audiotestsrc num-buffers=90 ! audioconvert ! ");
    const QString picture = QStringLiteral(
        "videotestsrc num-buffers=60 ! video/x-raw,width=160,height=120,framerate=30/1 ! videoconvert ! ");
    QTest::newRow("MP3") << "tone.mp3" << audio << tone + "lamemp3enc";
    QTest::newRow("Ogg Vorbis") << "tone.ogg" << audio << tone + "vorbisenc ! oggmux";
    // Opus does not take 44,100 samples a second, so this row resamples first.
    QTest::newRow("Ogg Opus") << "tone.opus" << audio << tone + "audioresample ! opusenc ! oggmux";
    QTest::newRow("FLAC") << "tone.flac" << audio << tone + "flacenc";
    QTest::newRow("WAV") << "tone.wav" << audio << tone + "wavenc";
    // A bare ".aac" file has no container, so the stream must carry ADTS headers to be playable;
    // the M4A row gets its structure from mp4mux.
    QTest::newRow("AAC") << "tone.aac" << audio << tone + "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts";
    QTest::newRow("M4A") << "tone.m4a" << audio << tone + "avenc_aac ! mp4mux";
    QTest::newRow("MP4 H.264") << "film.mp4" << video << picture + "openh264enc ! h264parse ! mp4mux";
    QTest::newRow("WebM VP8") << "film.webm" << video << picture + "vp8enc ! webmmux";
}

// Skips a format whose encoder is missing. Once a clip was made, it must be accepted without a
// message and must play.
void tst_EditorClips::previewPlaysEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, pipeline);
    EditorFixture f;
    QString why;
    const QString clip = MakeClip(f.home.filePath(name), pipeline.split(u' '), why);
    if (clip.isEmpty())
        QSKIP(qPrintable(why));
    frmEditor &editor = f.openEditor(savedSet(f));
    f.dialogs.pushChoice(clip);
    editor.ChooseClip(0, ClipKind(kind));
    // value(0) gives an empty request when the list is empty, where [0] would be out of range.
    QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.shown.value(0).text));
    editor.PlayClip(0);
    QVERIFY(editor.Preview()->isPlaying());
    // Stops waiting on failure as well as on success. The order matters: a stopped preview has no
    // player, and "||" then skips the right side.
    QTRY_VERIFY_WITH_TIMEOUT(!editor.Preview()->isPlaying() || editor.Preview()->player()->position() > 0,
                             kPlayingWaitMs);
    // Comes before the check that it plays, so that a failure prints the message the host would
    // see.
    QVERIFY2(f.promptsTitled(QStringLiteral("Preview")).isEmpty(),
             qPrintable(f.promptsTitled(QStringLiteral("Preview")).value(0).text));
    QVERIFY(editor.Preview()->isPlaying());
    // A moving position alone could come from another track; this asks for the stream of the
    // clip's kind.
    if (ClipKind(kind) == ClipKind::Video)
        QVERIFY(editor.Preview()->player()->hasVideo());
    else
        QVERIFY(editor.Preview()->player()->hasAudio());
    // Ends playback before the fixture and its temporary files go.
    editor.StopClip();
}

// The editor's windows need a full QApplication, which this main creates.
QTEST_MAIN(tst_EditorClips)
#include "tst_EditorClips.moc"
