// The editor's file commands: New, Open, Save As, Exit, and the question
// asked before unsaved work would be dropped; beside them Save, Import CSV
// and Export CSV, the list of what a half-written set misses, and the
// caption that names the file.
#include "core/rules/EditorRules.h"
#include "editor/frmEditor.h"

#include "core/questionset/CsvSet.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "dialogs/clsOpenSaveDlg.h"
#include "dialogs/clsShellFolders.h"
#include "editor/ClueThumbnail.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kOpenFilter = QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2;*.TQA)|*.TQ2;*.TQA");
const QString kSaveFilter = QStringLiteral("TQ2 Files (*.TQ2)|*.TQ2");
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)|*.csv");
const QString kImportTitle = QStringLiteral("Import CSV");
const QString kExportTitle = QStringLiteral("Export CSV");
const QString kIncompleteTitle = QStringLiteral("Incomplete Set");
// Lines of a list in a message box: as many as a small screen shows.
constexpr int kListedMissing = 10;
constexpr int kListedCsvProblems = 25;

// The options every file dialog of the editor adds to the wrapper's own.
void SetCommonDialogFlags(clsOpenSaveDlgFlags &flags)
{
    flags.setExplorer(true);
    flags.setHideReadOnly(true);
    flags.setLongNames(true);
    flags.setNoChangeDir(true);
}

} // namespace

void frmEditor::ApplySecondsRule()
{
    // A menu command can be chosen while the seconds field still has the
    // focus: its rule applies before anything is saved or dropped.
    const QString ruled = pryx::SecondsOnLeaving(txtSecs->text());
    if (ruled != txtSecs->text())
        txtSecs_LostFocus();
}

void frmEditor::TellFailure(const QString &text, const QString &title)
{
    if (text.isEmpty())
        return;
    pryx::PromptRequest request;
    request.text = text;
    request.icon = pryx::PromptIcon::Exclamation;
    request.title = title;
    request.parent = this;
    context_.services.prompts->ask(request);
}

bool frmEditor::ConfirmSaveWork(const QString &title)
{
    ApplySecondsRule();
    if (!IsModified())
        return true;
    pryx::PromptRequest request;
    request.text = QStringLiteral("Would you like to save your work?");
    request.buttons = pryx::PromptButtons::YesNoCancel;
    request.icon = pryx::PromptIcon::Question;
    request.title = title;
    request.parent = this;
    switch (context_.services.prompts->ask(request)) {
    case pryx::PromptAnswer::No:
        return true;
    case pryx::PromptAnswer::Yes:
        mnuSave_Click();
        return !IsModified(); // a cancelled or failed save keeps the work
    default:
        return false;
    }
}

void frmEditor::SetModified(bool flag)
{
    modified_ = flag;
    UpdateCaption();
}

void frmEditor::UpdateCaption()
{
    const QString caption =
        pryx::EditorCaption(saveFile_.isEmpty() ? QString() : QFileInfo(saveFile_).fileName(), modified_);
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void frmEditor::mnuNew_Click()
{
    if (!ConfirmSaveWork(QStringLiteral("New")))
        return;
    currentFileBase_.clear();
    saveFile_.clear();
    ResetToNewSet();
    SetModified(false);
}

QString frmEditor::DocumentsOrProgramFolder()
{
    // The dialogs start in the documents folder, made first if the account
    // has none yet.
    const clsShellFolders::CreatedFolder documents = clsShellFolders().CreateSpecialFolder(CSIDL_PERSONAL);
    if (documents.path.isEmpty())
        TellFailure(QStringLiteral("The documents folder could not be made ready: ") + documents.error,
                    pryx::kProgramTitle);
    return pryx::FolderWithSeparator(documents.path.isEmpty() ? context_.state.ProgramFolder : documents.path);
}

void frmEditor::mnuOpen_Click()
{
    if (!ConfirmSaveWork(QStringLiteral("Open")))
        return;
    if (const auto chosen = ChooseFileToOpen(DocumentsOrProgramFolder(), kOpenFilter, QStringLiteral("Open")))
        LoadSetFile(*chosen);
}

std::optional<QString> frmEditor::ChooseFileToOpen(const QString &folder, const QString &filter, const QString &title)
{
    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setFileName(QString());
    dialog.setInitialDir(folder);
    dialog.setFilter(filter);
    dialog.setWindowTitle(title);
    dialog.setHwndOwner(this);
    SetCommonDialogFlags(dialog.Flags());
    dialog.Flags().setFileMustExist(true);
    // One file at a time: several would come back as their folder.
    dialog.Flags().setAllowMultiSelect(false);
    if (!dialog.ShowOpen()) {
        TellFailure(dialog.FailureText(), title);
        return std::nullopt;
    }
    return dialog.FileName();
}

// True for the two folders the game lists its sets from.
bool frmEditor::GameListsSetsFrom(const QString &folder) const
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString documents = clsShellFolders().GetSpecialFolderLocation(const_cast<frmEditor *>(this), CSIDL_PERSONAL);
    for (const QString &listed : {context_.state.ProgramFolder, documents})
        if (!listed.isEmpty() && !canonical.isEmpty() && QFileInfo(listed).canonicalFilePath() == canonical)
            return true;
    return false;
}

std::optional<QString> frmEditor::ChooseFileToSave(const QString &base, const QString &filter,
                                                   const QString &windowTitle, const QString &failureTitle,
                                                   SaveWhere where)
{
    pryx::SaveProposal proposal = pryx::ProposeSaveLocation(base, QString());
    // An opened set may lie where this user cannot write (the program's own
    // samples, for one): the new file goes to the documents folder then. A
    // set goes where the game lists it: one from a CSV file, or from any
    // other folder, is proposed in the documents folder, under its name.
    if (proposal.folder.isEmpty() || !pryx::FolderTakesNewFiles(proposal.folder) ||
        (where == SaveWhere::ListedFolder && !GameListsSetsFrom(proposal.folder)))
        proposal.folder = DocumentsOrProgramFolder();
    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setFileName(proposal.name);
    dialog.setInitialDir(proposal.folder);
    dialog.setFilter(filter);
    dialog.setWindowTitle(windowTitle);
    dialog.setHwndOwner(this);
    SetCommonDialogFlags(dialog.Flags());
    dialog.Flags().setNoReadOnlyReturn(true);
    dialog.Flags().setOverwritePrompt(true);
    if (!dialog.ShowSaveAs()) {
        TellFailure(dialog.FailureText(), failureTitle);
        return std::nullopt;
    }
    return dialog.FileName();
}

void frmEditor::LoadSetFile(const QString &path)
{
    SetModified(false);
    mnuNew_Click();
    currentFileBase_ = pryx::FileBaseOf(path);
    saveFile_ = path;
    pictures_.base = path;

    pryx::LoadSetFile(path, set_);
    ShowLoadedSet(set_);
    SetModified(false);
}

void frmEditor::ShowLoadedSet(const pryx::QuestionSet &loaded)
{
    // The fields show the set as it was read; filling them stores the same
    // texts back. A copy: filling the fields writes into the set.
    const pryx::QuestionSet shown = loaded;
    txtDesc->setText(shown.Description);
    txtSecs->setText(QString::number(shown.Timer));
    SelectRoundCount(qBound(0, shown.RoundCount - 1, 1));
    SelectCategoryCount(qBound(0, shown.CategoryCount[0] - 1, 5));
    ShowRound(0);
    ShowCategory(0);
}

bool frmEditor::ConfirmAppendedNameReplace(const QString &path, const QString &title)
{
    // The dialog asked about the name as typed; the extension we add can name
    // another file that exists, which must not be replaced unasked. Something
    // that is no ordinary file is not asked about: the save refuses it.
    if (!QFileInfo(path).isFile())
        return true;
    pryx::PromptRequest request;
    request.text = QFileInfo(path).fileName() + QStringLiteral(" already exists.\r\nDo you want to replace it?");
    request.buttons = pryx::PromptButtons::YesNo;
    request.icon = pryx::PromptIcon::Exclamation;
    request.title = title;
    request.defaultAnswer = pryx::PromptAnswer::No;
    request.parent = this;
    return context_.services.prompts->ask(request) == pryx::PromptAnswer::Yes;
}

bool frmEditor::ConfirmIncomplete()
{
    const QStringList missing = pryx::MissingParts(set_) + PictureProblems() + ClipProblems();
    if (missing.isEmpty())
        return true;
    pryx::PromptRequest request;
    request.text = QStringLiteral("This set is not complete yet:\r\n\r\n") +
                   pryx::ListedAtMost(missing, kListedMissing) + QStringLiteral("\r\n\r\nSave it anyway?");
    request.buttons = pryx::PromptButtons::YesNo;
    request.icon = pryx::PromptIcon::Question;
    request.title = kIncompleteTitle;
    request.defaultAnswer = pryx::PromptAnswer::Yes;
    request.parent = this;
    return context_.services.prompts->ask(request) == pryx::PromptAnswer::Yes;
}

void frmEditor::TellSaveError(const pryx::WriteResult &result, const QString &title, const QString &what)
{
    pryx::PromptRequest request;
    request.text = QStringLiteral("Save file error #:") + QString::number(result.errorNumber) +
                   QStringLiteral("\r\n\r\n") + result.errorText + what;
    request.buttons = pryx::PromptButtons::Ok;
    request.icon = pryx::PromptIcon::Critical;
    request.title = title;
    request.parent = this;
    context_.services.prompts->ask(request);
}

bool frmEditor::SaveSetTo(const QString &path, const QString &title)
{
    const auto isPicture = [](const QString &file) { return pryx::DecodeThumbnail(file).ok(); };
    const pryx::PictureCarry carry = pryx::PlanPictureCarry(set_, pictures_, path, isPicture);
    if (!carry.replaced.isEmpty()) {
        pryx::PromptRequest request;
        request.text = QStringLiteral("%1 already holds files of these names:\r\n\r\n%2\r\n\r\nDo you want to "
                                      "replace them with this set's pictures and clips?")
                           .arg(pryx::PictureFolderName(path), pryx::ListedAtMost(carry.replaced, kListedMissing));
        request.buttons = pryx::PromptButtons::YesNo;
        request.icon = pryx::PromptIcon::Exclamation;
        request.title = title;
        request.defaultAnswer = pryx::PromptAnswer::No;
        request.parent = this;
        if (context_.services.prompts->ask(request) != pryx::PromptAnswer::Yes)
            return false;
    }
    // The pictures and clips first: a set file never names a file that is not there.
    StopClip();
    for (const pryx::PictureCopy &copy : carry.copies) {
        const pryx::WriteResult copied = pryx::CopyIntoPictureFolder(copy.source, path, copy.fileName, copy.sizeLimit);
        if (!copied.ok) {
            TellSaveError(copied, title,
                          QStringLiteral(" (copying %1 into %2)").arg(copy.fileName, pryx::PictureFolderName(path)));
            return false;
        }
    }
    const pryx::WriteResult result = pryx::WriteSetFile(path, carry.set);
    if (!result.ok) {
        TellSaveError(result, title);
        return false;
    }
    set_ = carry.set;
    pictures_ = carry.held;
    saveFile_ = path;
    SetModified(false);
    RefreshThumbnails();
    RefreshClipControls();
    return true;
}

void frmEditor::mnuSave_Click()
{
    ApplySecondsRule();
    if (!ConfirmIncomplete())
        return;
    // The dialog keeps its own title.
    const auto chosen = ChooseFileToSave(currentFileBase_, kSaveFilter, QString(), QStringLiteral("Save As..."),
                                         SaveWhere::ListedFolder);
    if (!chosen)
        return;
    const QString path = pryx::WithSetExtension(*chosen);
    if (path != *chosen && !ConfirmAppendedNameReplace(path))
        return;

    // CurrentFileBase keeps naming the file opened; Save goes to this one now.
    SaveSetTo(path, QStringLiteral("Save As..."));
}

void frmEditor::mnuSaveFile_Click()
{
    ApplySecondsRule();
    // An older-format file is never written over (its layout differs), nor
    // a file where this user cannot write: those go through Save As.
    const QFileInfo file(saveFile_);
    if (!SetHasOwnFile() || (file.exists() && !file.isWritable())) {
        mnuSave_Click();
        return;
    }
    if (!ConfirmIncomplete())
        return;
    SaveSetTo(saveFile_, QStringLiteral("Save"));
}

void frmEditor::mnuImportCsv_Click()
{
    if (!ConfirmSaveWork(kImportTitle))
        return;
    const auto chosen = ChooseFileToOpen(DocumentsOrProgramFolder(), kCsvFilter, kImportTitle);
    if (!chosen)
        return;
    const QString path = *chosen;
    const pryx::CsvReadResult read = pryx::ReadCsvSet(path);
    if (!read.ok()) {
        QStringList problems;
        for (const pryx::CsvProblem &problem : read.problems)
            problems << problem.message();
        pryx::PromptRequest request;
        request.text = QStringLiteral("%1 cannot be imported; the editor is left as it was:\r\n\r\n")
                           .arg(QFileInfo(path).fileName()) +
                       pryx::ListedAtMost(problems, kListedCsvProblems);
        request.buttons = pryx::PromptButtons::Ok;
        request.icon = pryx::PromptIcon::Exclamation;
        request.title = kImportTitle;
        request.parent = this;
        context_.services.prompts->ask(request);
        return;
    }
    // A new set that is not saved yet: Save As proposes its name beside the
    // CSV file, and its pictures are found from the CSV file's folder.
    SetModified(false);
    mnuNew_Click();
    currentFileBase_ = pryx::FileBaseOf(path);
    pictures_.base = path;
    set_ = read.set;
    ShowLoadedSet(set_);
    SetModified(true);
}

void frmEditor::mnuExportCsv_Click()
{
    ApplySecondsRule();
    const QString base = saveFile_.isEmpty() ? currentFileBase_ : pryx::FileBaseOf(saveFile_);
    const auto chosen = ChooseFileToSave(base, kCsvFilter, kExportTitle, kExportTitle);
    if (!chosen)
        return;
    const QString path = pryx::WithCsvExtension(*chosen);
    if (path != *chosen && !ConfirmAppendedNameReplace(path, kExportTitle))
        return;

    QList<pryx::MediaSlot> leftOut;
    const pryx::QuestionSet seen = pryx::MediaSeenFrom(set_, pictures_, path, &leftOut);
    const pryx::WriteResult result = pryx::WriteCsvSet(path, seen);
    if (!result.ok) {
        pryx::PromptRequest request;
        request.text = QStringLiteral("Export file error #:") + QString::number(result.errorNumber) +
                       QStringLiteral("\r\n\r\n") + result.errorText;
        request.buttons = pryx::PromptButtons::Ok;
        request.icon = pryx::PromptIcon::Critical;
        request.title = kExportTitle;
        request.parent = this;
        context_.services.prompts->ask(request);
        return;
    }
    if (!leftOut.isEmpty()) {
        QStringList clues;
        for (const pryx::MediaSlot &slot : leftOut) {
            const QString what = slot.kind == pryx::MediaKind::Picture ? QStringLiteral("picture")
                                 : slot.kind == pryx::MediaKind::Audio ? QStringLiteral("audio clip")
                                                                       : QStringLiteral("video clip");
            clues << pryx::ClueName(slot.clue.round, slot.clue.category, slot.clue.pair, false) + QStringLiteral(", ") +
                         what;
        }
        pryx::PromptRequest request;
        request.text = QStringLiteral("%1 is written. It names none of these files: they lie outside its folder, "
                                      "or are not saved with the set yet.\r\n\r\n")
                           .arg(QFileInfo(path).fileName()) +
                       pryx::ListedAtMost(clues, kListedMissing);
        request.icon = pryx::PromptIcon::Information;
        request.title = kExportTitle;
        request.parent = this;
        context_.services.prompts->ask(request);
    }
}

void frmEditor::mnuExit_Click()
{
    close();
}

void frmEditor::closeEvent(QCloseEvent *event)
{
    if (!ConfirmSaveWork(QStringLiteral("Exit"))) {
        event->ignore();
        return;
    }
    StopClip();
    event->accept();
    emit finished();
}
