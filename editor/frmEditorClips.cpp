// The clues' clips: choosing one into the set's media folder, removing it,
// its part to play, the preview, and the list of clips that cannot play.
#include "editor/frmEditor.h"

#include "core/questionset/SetLoader.h"
#include "core/rules/EditorRules.h"
#include "editor/ClipPreview.h"
#include "editor/ClueThumbnail.h"
#include "game/GameContext.h"
#include "platform/CaptionPanel.h"
#include "platform/PlainText.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVideoWidget>

#include <sys/stat.h>

namespace {

// Each filter gives a description, a bar, then the patterns that apply. *.webm stands in both
// lists, so the file's ending alone does not settle the kind: it comes from the caller.
const QString kAudioFilter = QStringLiteral("Sound Clips (*.mp3;*.ogg;*.oga;*.opus;*.flac;*.wav;*.aac;*.m4a;*.webm)|"
                                            "*.mp3;*.ogg;*.oga;*.opus;*.flac;*.wav;*.aac;*.m4a;*.webm");
const QString kVideoFilter = QStringLiteral("Video Clips (*.mp4;*.m4v;*.webm)|*.mp4;*.m4v;*.webm");
const QString kAudioTitle = QStringLiteral("Choose an Audio Clip");
const QString kVideoTitle = QStringLiteral("Choose a Video Clip");
const QString kPartTitle = QStringLiteral("Part of the Clip");
const QString kPreviewTitle = QStringLiteral("Preview");

pryx::MediaKind MediaKindOf(pryx::ClipKind kind)
{
    return kind == pryx::ClipKind::Video ? pryx::MediaKind::Video : pryx::MediaKind::Audio;
}

pryx::ClipKind OtherKind(pryx::ClipKind kind)
{
    return kind == pryx::ClipKind::Video ? pryx::ClipKind::Audio : pryx::ClipKind::Video;
}

// "audio clip" or "video clip", as the messages name them.
QString KindName(pryx::ClipKind kind)
{
    return kind == pryx::ClipKind::Video ? QStringLiteral("video clip") : QStringLiteral("audio clip");
}

// Returns a reference to a constant that lives as long as the program, so ChooseClip can keep it
// as a reference through the whole command.
const QString &TitleOf(pryx::ClipKind kind)
{
    return kind == pryx::ClipKind::Video ? kVideoTitle : kAudioTitle;
}

// lstat looks at the entry itself and does not follow links, so a link whose target is gone still
// counts as existing. A failing lstat counts as nothing there.
bool Exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// "from 30 to 45 seconds", "from 30 seconds on", "to 45 seconds", "whole".
QString PartText(const pryx::ClipPart &part)
{
    // The case with both ends must come first: the next test looks at the end alone and would drop
    // the start. With startMs 30000 and endMs 45000 this gives "from 30 to 45 seconds"; with
    // startMs 0 the same end gives "to 45 seconds".
    if (part.endMs && part.startMs > 0)
        return QStringLiteral("from %1 to %2 seconds")
            .arg(pryx::ClipSecondsText(part.startMs), pryx::ClipSecondsText(*part.endMs));
    if (part.endMs)
        return QStringLiteral("to %1 seconds").arg(pryx::ClipSecondsText(*part.endMs));
    if (part.startMs > 0)
        return QStringLiteral("from %1 seconds, for at most a minute").arg(pryx::ClipSecondsText(part.startMs));
    return QStringLiteral("from its start, for at most a minute");
}

} // namespace

// A clip is held in one of two places: as a waiting file path, or as a path in the set's value. A
// value with a part but no path is not a clip by itself, since a waiting clip keeps its part
// there.
bool frmEditor::HasClip(const pryx::ClueSlot &slot, pryx::ClipKind kind) const
{
    const pryx::MediaKind media = MediaKindOf(kind);
    if (!pryx::HoldsMedia(slot, media))
        return false;
    return pictures_.waitingFor(media).contains(slot) ||
           !pryx::SplitClipValue(pryx::MediaValueOf(set_, slot, media)).path.isEmpty();
}

// Video wins when it is present; everything else gives Audio, even a clue with no clip. Callers
// that need a real clip must therefore ask HasClip as well.
pryx::ClipKind frmEditor::ShownClipKind(int j) const
{
    return HasClip(ShownSlot(j), pryx::ClipKind::Video) ? pryx::ClipKind::Video : pryx::ClipKind::Audio;
}

// The folder of the last accepted clip is used only while it still exists; otherwise the picture
// dialog's folder serves.
QString frmEditor::ClipDialogFolder()
{
    if (!lastClipFolder_.isEmpty() && QFileInfo(lastClipFolder_).isDir())
        return pryx::FolderWithSeparator(lastClipFolder_);
    return PictureDialogFolder();
}

// Asks before one kind of clip displaces the other, with No as the default answer. It expects that
// the clue holds a clip of the other kind. On No nothing changes; on Yes the other clip leaves
// both the waiting list and the set's value, while its file is not touched.
bool frmEditor::ReplaceOtherClip(int j, pryx::ClipKind kind, const QString &chosenName)
{
    const pryx::ClueSlot slot = ShownSlot(j);
    const pryx::ClipKind other = OtherKind(kind);
    const pryx::MediaKind otherMedia = MediaKindOf(other);
    QMap<pryx::ClueSlot, QString> &waiting = pictures_.waitingFor(otherMedia);
    QString &value = pryx::MediaValueOf(set_, slot, otherMedia);
    // A waiting entry is a full path and a value is a path with perhaps a part behind it; both are
    // cut down to the bare file name for the question.
    const QString otherName = waiting.contains(slot) ? QFileInfo(waiting.value(slot)).fileName()
                                                     : QFileInfo(pryx::SplitClipValue(value).path).fileName();
    pryx::PromptRequest request;
    // Pairs count from 0 in the code and from 1 on screen, so pair 0 is "Answer 1". The four texts
    // go into one arg() call, which fills them in a single pass: a file name containing "%4" is
    // not taken for a placeholder.
    request.text = QStringLiteral("Answer %1 plays the %2 %3.\r\nA clue plays one clip: replace it with the %4 %5?")
                       .arg(j + 1)
                       .arg(KindName(other), otherName, KindName(kind), chosenName);
    request.buttons = pryx::PromptButtons::YesNo;
    request.icon = pryx::PromptIcon::Question;
    request.title = TitleOf(kind);
    request.defaultAnswer = pryx::PromptAnswer::No;
    request.parent = this;
    if (context_.services.prompts->ask(request) != pryx::PromptAnswer::Yes)
        return false;
    waiting.remove(slot);
    value.clear();
    return true;
}

// The chosen file must pass the name check and open as a clip of this kind before the clue is
// touched. Then comes the question about a clip of the other kind, and last the new clip is either
// noted as waiting or copied beside the set, depending on whether the set has a file of its own.
void frmEditor::ChooseClip(int j, pryx::ClipKind kind)
{
    if (j < 0 || j >= int(cmdAudio.size()))
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    const pryx::MediaKind media = MediaKindOf(kind);
    if (!pryx::HoldsMedia(slot, media))
        return;
    const QString &title = TitleOf(kind);
    const auto picked =
        ChooseFileToOpen(ClipDialogFolder(), kind == pryx::ClipKind::Video ? kVideoFilter : kAudioFilter, title);
    if (!picked) {
        RefreshClipControls(j); // the button stays as the clue is
        return;
    }
    const QString chosen = *picked;
    const QString name = QFileInfo(chosen).fileName();
    // Each refusal tells its reason and then sets the controls back to what the clue really holds,
    // because the click has already changed the button's checked look.
    const auto refuse = [&](const QString &text) {
        TellFailure(text, title);
        RefreshClipControls(j);
    };
    // The name is checked first because the file keeps it in the media folder and the clue's value
    // is built from it.
    if (!pryx::IsSafeMediaFileName(name, media)) {
        refuse(QStringLiteral("The clip's file name \"%1\" cannot be used in a set's media folder.\r\n\r\nRename the "
                              "file: no \".\" at its start, no blanks at its ends, no \"#\", no control characters, "
                              "at most 255 bytes.")
                   .arg(name));
        return;
    }
    const pryx::OpenedClip opened = pryx::OpenChosenClip(chosen, {}, kind);
    if (!opened.ok()) {
        refuse(QStringLiteral("%1 cannot be a clue's %2: %3.").arg(name, KindName(kind), opened.problemText()));
        return;
    }
    // Remembered as soon as the file proves to be a usable clip, even if one of the questions
    // below is then answered with No.
    lastClipFolder_ = QFileInfo(chosen).absolutePath();
    if (HasClip(slot, OtherKind(kind)) && !ReplaceOtherClip(j, kind, name)) {
        RefreshClipControls(j);
        return;
    }
    // A running preview of this pair belongs to the clip about to be replaced, so it ends before
    // the clue changes.
    if (previewPair_ == j)
        StopClip();

    // Both are references into the window's own data, so the assignments below change the model
    // directly.
    QMap<pryx::ClueSlot, QString> &waiting = pictures_.waitingFor(media);
    QString &value = pryx::MediaValueOf(set_, slot, media);
    if (!SetHasOwnFile()) {
        // Carried into the set's media folder by its first save.
        waiting.insert(slot, chosen);
        // Clearing the value also drops a part set for the earlier clip. HasClip still finds the
        // new one through the waiting entry.
        value.clear();
        SetModified(true);
        RefreshClipControls(j);
        return;
    }
    const QString there = pryx::PictureFolderPath(saveFile_) + QLatin1Char('/') + name;
    const qint64 limit = pryx::ClipSizeLimit(kind);
    // The question comes up only when the name is taken by different contents. Choosing a file
    // that is already in the folder, or an identical copy of it, goes on without asking.
    if (Exists(there) && !pryx::SameFileContents(opened.file.path, there, limit)) {
        pryx::PromptRequest request;
        request.text = QStringLiteral("%1 already holds a file named %2.\r\nDo you want to replace it with the "
                                      "chosen clip?")
                           .arg(pryx::PictureFolderName(saveFile_), name);
        request.buttons = pryx::PromptButtons::YesNo;
        request.icon = pryx::PromptIcon::Exclamation;
        request.title = title;
        request.defaultAnswer = pryx::PromptAnswer::No;
        request.parent = this;
        if (context_.services.prompts->ask(request) != pryx::PromptAnswer::Yes) {
            RefreshClipControls(j);
            return;
        }
    }
    // The copy comes before the waiting entry and the value change, so a failed copy leaves this
    // kind's entries as they were.
    const pryx::WriteResult copied = pryx::CopyIntoPictureFolder(opened.file.path, saveFile_, name, limit);
    if (!copied.ok) {
        refuse(QStringLiteral("The clip could not be copied into %1.\r\n\r\nError #%2: %3")
                   .arg(pryx::PictureFolderName(saveFile_))
                   .arg(copied.errorNumber)
                   .arg(copied.errorText));
        return;
    }
    // A waiting entry left behind would go on being shown, since RefreshClipControls prefers it to
    // the value. The assignment replaces the whole value, so an earlier clip's part does not carry
    // over to the new one.
    waiting.remove(slot);
    value = pryx::PictureValueIn(saveFile_, name);
    SetModified(true);
    RefreshClipControls(j);
}

// Without a clip of this kind it returns early, so the set is not marked modified for nothing.
void frmEditor::RemoveClip(int j, pryx::ClipKind kind)
{
    if (j < 0 || j >= int(cmdAudio.size()))
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    if (!HasClip(slot, kind))
        return;
    if (previewPair_ == j)
        StopClip();
    // The file stays in the media folder: the saved set may still play it.
    const pryx::MediaKind media = MediaKindOf(kind);
    // Both places are cleared, whichever holds the clip; this also removes the part kept in the
    // value of a waiting clip.
    pictures_.waitingFor(media).remove(slot);
    pryx::MediaValueOf(set_, slot, media).clear();
    SetModified(true);
    RefreshClipControls(j);
}

// One button both starts and stops: a click on the pair being previewed only stops it. Any other
// pair's preview is stopped first, so at most one runs at a time.
void frmEditor::PlayClip(int j)
{
    if (j < 0 || j >= int(cmdPlayClip.size()))
        return;
    if (previewPair_ == j) {
        StopClip();
        return;
    }
    StopClip();
    const pryx::ClipKind kind = ShownClipKind(j);
    const pryx::ClueSlot slot = ShownSlot(j);
    if (!HasClip(slot, kind))
        return;
    // The clip is opened afresh for each preview, so a file moved or damaged since it was chosen
    // is told here instead of failing in the player.
    pryx::OpenedClip opened = pryx::OpenHeldClip(set_, pictures_, slot, kind);
    if (!opened.ok()) {
        TellFailure(QStringLiteral("The %1 of answer %2 cannot be played: %3.")
                        .arg(KindName(kind))
                        .arg(j + 1)
                        .arg(opened.problemText()),
                    kPreviewTitle);
        return;
    }
    // Set after StopClip, which resets it, and before RefreshClipControls, which reads it to show
    // the stop icon.
    previewPair_ = j;
    const bool video = kind == pryx::ClipKind::Video;
    if (video) {
        if (!vidPreview) { // made at the first video: the media framework starts slowly
            vidPreview = new QVideoWidget(vseMain);
            vidPreview->setObjectName(QStringLiteral("vidPreview"));
            vidPreview->setAccessibleName(QStringLiteral("Preview of the video clip"));
        }
        // The one video widget serves all pairs, so it is moved over this pair's thumbnail at each
        // start and raised above it.
        vidPreview->setGeometry(picThumb[size_t(j)]->geometry());
        vidPreview->show();
        vidPreview->raise();
    }
    RefreshClipControls(j);
    // The opened clip is handed over to the preview and must not be used after this line. A null
    // widget means sound alone.
    preview_->play(std::move(opened), video ? vidPreview : nullptr);
}

// There are two ways out. A running preview is told to stop, and the rest follows from its signal;
// otherwise the pair mark and the video widget are reset here, without refreshing the buttons.
void frmEditor::StopClip()
{
    if (preview_ && preview_->isPlaying()) {
        preview_->stop(); // its stopped() refreshes the controls
        return;
    }
    previewPair_ = -1;
    if (vidPreview)
        vidPreview->hide();
}

// Replaces the part and keeps the path. It neither checks the part nor marks the set modified;
// ApplyClipPart does both around the call.
void frmEditor::SetClipPart(int j, const pryx::ClipPart &part)
{
    QString &value = pryx::MediaValueOf(set_, ShownSlot(j), MediaKindOf(ShownClipKind(j)));
    // A waiting clip keeps only its part: its path comes with the first save.
    value = pryx::ClipValue(pryx::SplitClipValue(value).path, part);
}

// Reads both seconds fields as one part, checks it, and stores it only if it is valid and differs
// from the kept one. The flag makes a nested call return at once, such as one arriving while the
// failure message is open.
void frmEditor::ApplyClipPart(int j)
{
    if (applyingClipPart_ || j < 0 || j >= int(txtClipStart.size()))
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    const pryx::ClipKind kind = ShownClipKind(j);
    if (!HasClip(slot, kind))
        return;
    applyingClipPart_ = true;
    // The two levels of optional keep three outcomes apart. A blank field gives a filled outer
    // value with an empty inner one, "30" gives 30000 inside, and text that is no number gives an
    // empty outer value.
    const auto seconds = [](const QLineEdit *field) -> std::optional<std::optional<qint64>> {
        const QString text = field->text().trimmed();
        if (text.isEmpty())
            return std::optional<qint64>();
        const std::optional<qint64> ms = pryx::ParseClipSeconds(text);
        if (!ms)
            return std::nullopt;
        return ms;
    };
    const auto start = seconds(txtClipStart[size_t(j)]);
    const auto end = seconds(txtClipEnd[size_t(j)]);
    pryx::FragmentProblem problem = pryx::FragmentProblem::None;
    pryx::ClipPart part;
    if (!start || !end) {
        problem = pryx::FragmentProblem::BadNumber;
    } else {
        // A blank start means 0 and a blank end means no end. Fields of 30 and 45 become startMs
        // 30000 and endMs 45000.
        part = {start->value_or(0), *end};
        // The part is written as a fragment and parsed back, so typed values meet the same rules
        // as a fragment read from a value. A whole clip needs no fragment and skips the check.
        if (!part.isWhole())
            problem = pryx::ParseClipFragment(pryx::ClipFragmentText(part)).problem;
    }
    if (problem != pryx::FragmentProblem::None) {
        TellFailure(QStringLiteral("The part of answer %1's clip cannot be used: %2.")
                        .arg(j + 1)
                        .arg(pryx::FragmentProblemText(problem)),
                    kPartTitle);
    } else if (part != pryx::CheckClipPart(pryx::MediaValueOf(set_, slot, MediaKindOf(kind))).part) {
        // An unchanged part never gets here, so it neither stops the preview nor marks the set
        // modified. A changed one stops it, because the preview was started with the old part.
        if (previewPair_ == j)
            StopClip();
        SetClipPart(j, part);
        SetModified(true);
    }
    RefreshClipControls(j); // shows the part as it is kept
    applyingClipPart_ = false;
}

void frmEditor::RefreshClipControls()
{
    for (int j = 0; j < int(cmdAudio.size()); ++j)
        RefreshClipControls(j);
}

// Rebuilds the pair's controls from the set, the waiting clips and previewPair_, without changing
// any of them. Code that changes one of these calls it afterwards, and also after a cancelled
// choice to undo the button's toggle.
void frmEditor::RefreshClipControls(int j)
{
    const size_t i = size_t(j);
    // Returns while the pair's controls have not been created yet.
    if (!cmdAudio[i])
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    const bool audio = HasClip(slot, pryx::ClipKind::Audio);
    const bool video = HasClip(slot, pryx::ClipKind::Video);
    cmdAudio[i]->setChecked(audio);
    cmdVideo[i]->setChecked(video);
    mnuRemoveAudio[i]->setEnabled(audio);
    mnuRemoveVideo[i]->setEnabled(video);

    const pryx::ClipKind kind = ShownClipKind(j);
    const pryx::MediaKind media = MediaKindOf(kind);
    const bool has = audio || video;
    // This works for a waiting clip too, whose value holds the part without a path.
    const pryx::ClipPart part = pryx::CheckClipPart(pryx::MediaValueOf(set_, slot, media)).part;
    for (QLineEdit *field : {txtClipStart[i], txtClipEnd[i]})
        field->setEnabled(has);
    // A start of 0 and a missing end are shown as blank fields, which ApplyClipPart reads back as
    // the same part.
    txtClipStart[i]->setText(has && part.startMs > 0 ? pryx::ClipSecondsText(part.startMs) : QString());
    txtClipEnd[i]->setText(has && part.endMs ? pryx::ClipSecondsText(*part.endMs) : QString());

    QToolButton *play = cmdPlayClip[i];
    const bool playing = previewPair_ == j;
    play->setEnabled(has);
    play->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    play->setAccessibleName(QStringLiteral("%1 the clip of answer %2")
                                .arg(playing ? QLatin1String("Stop") : QLatin1String("Play"))
                                .arg(j + 1));
    // Without a clip there is nothing to open or describe, so the steps below may rely on one
    // being there.
    if (!has) {
        play->setToolTip(QStringLiteral("No clip: choose one with Audio... or Video..."));
        play->setAccessibleDescription(QStringLiteral("no clip"));
        return;
    }
    const QMap<pryx::ClueSlot, QString> &waiting = pictures_.waitingFor(media);
    const bool isWaiting = waiting.contains(slot);
    const QString shownName = isWaiting ? QFileInfo(waiting.value(slot)).fileName()
                                        : pryx::SplitClipValue(pryx::MediaValueOf(set_, slot, media)).path;
    // Opened here only to learn whether it can play; a missing or unusable file thus shows at each
    // refresh, before anyone clicks.
    const pryx::OpenedClip opened = pryx::OpenHeldClip(set_, pictures_, slot, kind);
    if (!opened.ok()) // a clip that cannot play says so at a glance; a click tells why
        play->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    QString about;
    if (!opened.ok())
        about = QStringLiteral("The %1 \"%2\" cannot be played: %3. The clue shows its text alone.")
                    .arg(KindName(kind), shownName, opened.problemText());
    else if (playing)
        about = QStringLiteral("Stop the %1 %2").arg(KindName(kind), shownName);
    else
        about = QStringLiteral("Play the %1 %2 %3").arg(KindName(kind), shownName, PartText(part));
    if (isWaiting && opened.ok())
        about += QStringLiteral(" (copied into the set's media folder when the set is saved)");
    // Qt shows a tool tip that looks like rich text as formatted text, and a file name may contain
    // such characters. The accessible description takes the text unchanged.
    play->setToolTip(pryx::PlainTextTip(about));
    play->setAccessibleDescription(about);
}

// Tries to open the clips of the written clues, waiting ones included, and gives one line for each
// that fails, made of the clue's name, the kind and the reason. An empty list means that all of
// them opened.
QStringList frmEditor::ClipProblems() const
{
    QStringList problems;
    for (const pryx::ClueSlot &slot : pryx::WrittenClues(set_)) {
        for (const pryx::ClipKind kind : {pryx::ClipKind::Audio, pryx::ClipKind::Video}) {
            const pryx::MediaKind media = MediaKindOf(kind);
            if (!pryx::HoldsMedia(slot, media))
                continue;
            // This looks at the whole value, not only at its path as HasClip does, so a value with
            // a part but no path is also tried and can be reported.
            if (pryx::MediaValueOf(set_, slot, media).isEmpty() && !pictures_.waitingFor(media).contains(slot))
                continue;
            const pryx::OpenedClip opened = pryx::OpenHeldClip(set_, pictures_, slot, kind);
            if (!opened.ok())
                problems << pryx::ClueName(slot.round, slot.category, slot.pair, false) + QStringLiteral(", ") +
                                KindName(kind) + QStringLiteral(": ") + opened.problemText();
        }
    }
    return problems;
}
