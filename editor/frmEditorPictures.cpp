// The clues' pictures: choosing one into the set's picture folder, removing
// it, and the thumbnails beside the answers.
#include "editor/frmEditor.h"

#include "core/questionset/SetLoader.h"
#include "core/rules/EditorRules.h"
#include "editor/ClueThumbnail.h"
#include "game/GameContext.h"
#include "platform/PlainText.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// Text before the bar is the label in the dialog, and the patterns after it are separated by
// semicolons. It only narrows what the dialog lists: ChoosePicture still decodes the chosen file,
// whatever its extension.
const QString kPictureFilter =
    QStringLiteral("Pictures (*.png;*.jpg;*.jpeg;*.gif;*.svg)|*.png;*.jpg;*.jpeg;*.gif;*.svg");
const QString kPictureTitle = QStringLiteral("Choose a Picture");

// Uses lstat, which does not follow links, so a symbolic link counts as existing even when its
// target is gone. An ordinary existence test would report such a name as free.
bool Exists(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

// Decides between copying a picture at once and letting it wait for a save. It is false for a set
// never saved, as saveFile_ is then empty; mnuSaveFile_Click also uses it to turn to Save As.
bool frmEditor::SetHasOwnFile() const
{
    // A set read from the older format, or lying where this user cannot
    // write, gets its picture folder where it is next saved.
    return !saveFile_.isEmpty() && !pryx::IsLegacySetPath(saveFile_) &&
           pryx::FolderTakesNewFiles(QFileInfo(saveFile_).absolutePath());
}

// j is the answer and question pair within the round and category on screen, so the same j names
// another clue after ShowRound or ShowCategory. It is not range checked here.
pryx::ClueSlot frmEditor::ShownSlot(int j) const
{
    return {shownRound_, shownCategory_, j};
}

QString frmEditor::PictureDialogFolder()
{
    // The folder of the last accepted picture comes first, if it still exists. Next comes the
    // set's picture folder, or the set's own folder while that one has not been made, and last the
    // documents folder.
    if (!lastPictureFolder_.isEmpty() && QFileInfo(lastPictureFolder_).isDir())
        return pryx::FolderWithSeparator(lastPictureFolder_);
    if (SetHasOwnFile()) {
        const QString media = pryx::PictureFolderPath(saveFile_);
        return pryx::FolderWithSeparator(QFileInfo(media).isDir() ? media : QFileInfo(saveFile_).absolutePath());
    }
    return DocumentsOrProgramFolder();
}

// Every check runs before the set is touched, so a cancelled dialog, a refused file or a failed
// copy leaves the clue's earlier picture in place.
void frmEditor::ChoosePicture(int j)
{
    if (j < 0 || j >= int(cmdPicture.size()))
        return;
    const auto picked = ChooseFileToOpen(PictureDialogFolder(), kPictureFilter, kPictureTitle);
    if (!picked)
        return;
    const QString chosen = *picked;
    const QString name = QFileInfo(chosen).fileName();
    if (!pryx::IsSafePictureFileName(name)) {
        TellFailure(QStringLiteral("The picture's file name \"%1\" cannot be used in a set's picture folder.\r\n\r\n"
                                   "Rename the file: no \".\" at its start, no blanks at its ends, no control "
                                   "characters, at most 255 bytes.")
                        .arg(name),
                    kPictureTitle);
        return;
    }
    // Decoding is tried only when the file was located. Either step leaves its reason in problem,
    // and an empty text means the picture can be used.
    const pryx::PictureLocation location = pryx::LocateChosenPicture(chosen);
    const QString problem =
        location.ok() ? pryx::DecodeThumbnail(location.path).problem : pryx::PictureProblemText(location.problem);
    if (!problem.isEmpty()) {
        TellFailure(QStringLiteral("%1 cannot be a clue's picture: %2.").arg(name, problem), kPictureTitle);
        return;
    }
    // Remembered only once the picture has passed, so a refused file does not change where the
    // next dialog starts.
    lastPictureFolder_ = QFileInfo(chosen).absolutePath();

    const pryx::ClueSlot slot = ShownSlot(j);
    if (!SetHasOwnFile()) {
        // Carried into the set's picture folder by its first save.
        pictures_.waiting.insert(slot, chosen);
        // A clue's picture is either waiting or named in the set, not both, so the earlier name is
        // dropped here.
        pryx::PictureOf(set_, slot).clear();
        SetModified(true);
        RefreshThumbnail(j);
        return;
    }
    const QString folder = pryx::PictureFolderPath(saveFile_);
    const QString there = folder + QLatin1Char('/') + name;
    // The user is asked only when the contents differ. Choosing the same picture for a second
    // clue, or one already in the folder, goes through without a question.
    if (Exists(there) && !pryx::SameFileContents(location.path, there)) {
        pryx::PromptRequest request;
        request.text = QStringLiteral("%1 already holds a file named %2.\r\nDo you want to replace it with the "
                                      "chosen picture?")
                           .arg(pryx::PictureFolderName(saveFile_), name);
        request.buttons = pryx::PromptButtons::YesNo;
        request.icon = pryx::PromptIcon::Exclamation;
        request.title = kPictureTitle;
        request.defaultAnswer = pryx::PromptAnswer::No;
        request.parent = this;
        if (context_.services.prompts->ask(request) != pryx::PromptAnswer::Yes)
            return;
    }
    const pryx::WriteResult copied = pryx::CopyIntoPictureFolder(location.path, saveFile_, name);
    if (!copied.ok) {
        TellFailure(QStringLiteral("The picture could not be copied into %1.\r\n\r\nError #%2: %3")
                        .arg(pryx::PictureFolderName(saveFile_))
                        .arg(copied.errorNumber)
                        .arg(copied.errorText),
                    kPictureTitle);
        return;
    }
    // A waiting entry left behind would still win over the new name in RefreshThumbnail.
    pictures_.waiting.remove(slot);
    pryx::PictureOf(set_, slot) = pryx::PictureValueIn(saveFile_, name);
    SetModified(true);
    RefreshThumbnail(j);
}

void frmEditor::RemovePicture(int j)
{
    if (j < 0 || j >= int(cmdPicture.size()))
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    QString &value = pryx::PictureOf(set_, slot);
    // With nothing to remove, the set is not marked as modified.
    if (value.isEmpty() && !pictures_.waiting.contains(slot))
        return;
    // The file stays in the picture folder: the saved set may still show it.
    pictures_.waiting.remove(slot);
    value.clear();
    SetModified(true);
    RefreshThumbnail(j);
}

void frmEditor::RefreshThumbnails()
{
    for (int j = 0; j < int(picThumb.size()); ++j)
        RefreshThumbnail(j);
}

// Shows one of three states: no picture, a broken one with its reason, or the picture itself. A
// waiting picture takes precedence over the name stored in the set.
void frmEditor::RefreshThumbnail(int j)
{
    pryx::ClueThumbnail *thumbnail = picThumb[size_t(j)];
    if (!thumbnail)
        return;
    const pryx::ClueSlot slot = ShownSlot(j);
    const auto waiting = pictures_.waiting.constFind(slot);
    const bool isWaiting = waiting != pictures_.waiting.constEnd();
    const QString &value = pryx::PictureOf(set_, slot);
    mnuRemovePicture[size_t(j)]->setEnabled(isWaiting || !value.isEmpty());
    if (!isWaiting && value.isEmpty()) {
        thumbnail->showEmpty();
        thumbnail->setToolTip(QStringLiteral("No picture: the clue shows its text alone. Click to choose one."));
        thumbnail->setAccessibleDescription(QStringLiteral("no picture"));
        return;
    }
    const QString shownName = isWaiting ? QFileInfo(*waiting).fileName() : value;
    const pryx::PictureLocation location = pryx::LocatePicture(set_, pictures_, slot);
    // A file that cannot be located becomes a thumbnail with no image and a problem text, so both
    // kinds of failure share the branch below.
    const pryx::Thumbnail decoded = location.ok() ? pryx::DecodeThumbnail(location.path)
                                                  : pryx::Thumbnail{{}, pryx::PictureProblemText(location.problem)};
    if (!decoded.ok()) {
        thumbnail->showBroken();
        const QString reason = QStringLiteral("The picture \"%1\" cannot be shown: %2. The clue shows its text alone.")
                                   .arg(shownName, decoded.problem);
        // The file name is part of this text, and Qt tooltips render text that looks like markup
        // as rich text, hence PlainTextTip. The accessible description takes the text as it is.
        thumbnail->setToolTip(pryx::PlainTextTip(reason));
        thumbnail->setAccessibleDescription(reason);
        return;
    }
    thumbnail->showPicture(decoded.image);
    const QString about = isWaiting ? QStringLiteral("Picture: %1 (copied into the set's picture folder when the "
                                                     "set is saved)")
                                          .arg(shownName)
                                    : QStringLiteral("Picture: %1").arg(shownName);
    thumbnail->setToolTip(pryx::PlainTextTip(about));
    thumbnail->setAccessibleDescription(about);
}

// Goes through the written clues of the whole set, not just the category on screen.
// ConfirmIncomplete adds these lines to its list before a save.
QStringList frmEditor::PictureProblems() const
{
    QStringList problems;
    for (const pryx::ClueSlot &slot : pryx::WrittenClues(set_)) {
        // A clue without a picture is complete, so it is passed over.
        if (pryx::PictureOf(set_, slot).isEmpty() && !pictures_.waiting.contains(slot))
            continue;
        const pryx::PictureLocation location = pryx::LocatePicture(set_, pictures_, slot);
        const QString problem =
            location.ok() ? pryx::DecodeThumbnail(location.path).problem : pryx::PictureProblemText(location.problem);
        if (!problem.isEmpty())
            problems << pryx::ClueName(slot.round, slot.category, slot.pair, false) + QStringLiteral(", picture: ") +
                            problem;
    }
    return problems;
}
