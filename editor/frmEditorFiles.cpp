// The editor's file commands: New, Open, Save As, Exit, and the question
// asked before unsaved work would be dropped.
#include "core/rules/EditorRules.h"
#include "editor/frmEditor.h"

#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "dialogs/clsOpenSaveDlg.h"
#include "dialogs/clsShellFolders.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kOpenFilter = QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2;*.TQA)|*.TQ2;*.TQA");
const QString kSaveFilter = QStringLiteral("TQ2 Files (*.TQ2)|*.TQ2");

// The options both file dialogs add to the wrapper's own.
void SetCommonDialogFlags(clsOpenSaveDlgFlags &flags)
{
    flags.setExplorer(true);
    flags.setHideReadOnly(true);
    flags.setLongNames(true);
    flags.setNoChangeDir(true);
}

} // namespace

bool frmEditor::ConfirmSaveWork(const QString &title)
{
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

void frmEditor::mnuNew_Click()
{
    if (!ConfirmSaveWork(QStringLiteral("New")))
        return;
    currentFileBase_.clear();
    ResetToNewSet();
    SetModified(false);
}

QString frmEditor::DocumentsOrProgramFolder()
{
    const QString documents = clsShellFolders().GetSpecialFolderLocation(this, CSIDL_PERSONAL);
    return pryx::FolderWithSeparator(documents.isEmpty() ? context_.state.ProgramFolder : documents);
}

void frmEditor::mnuOpen_Click()
{
    if (!ConfirmSaveWork(QStringLiteral("Open")))
        return;
    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setFileName(QString());
    dialog.setInitialDir(DocumentsOrProgramFolder());
    dialog.setFilter(kOpenFilter);
    dialog.setWindowTitle(QStringLiteral("Open"));
    dialog.setHwndOwner(this);
    SetCommonDialogFlags(dialog.Flags());
    dialog.Flags().setFileMustExist(true);
    if (dialog.ShowOpen())
        LoadSetFile(dialog.FileName());
}

void frmEditor::LoadSetFile(const QString &path)
{
    SetModified(false);
    mnuNew_Click();
    currentFileBase_ = pryx::FileBaseOf(path);

    pryx::LoadSetFile(path, set_);
    // The fields show the set as it was read; filling them stores the same texts back.
    const pryx::QuestionSet loaded = set_;
    txtDesc->setText(loaded.Description);
    txtSecs->setText(QString::number(loaded.Timer));
    SelectRoundCount(qBound(0, loaded.RoundCount - 1, 1));
    SelectCategoryCount(qBound(0, loaded.CategoryCount[0] - 1, 5));
    ShowRound(0);
    ShowCategory(0);
    SetModified(false);
}

bool frmEditor::ConfirmAppendedNameReplace(const QString &path)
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
    request.title = QStringLiteral("Save As...");
    request.defaultAnswer = pryx::PromptAnswer::No;
    request.parent = this;
    return context_.services.prompts->ask(request) == pryx::PromptAnswer::Yes;
}

void frmEditor::mnuSave_Click()
{
    const pryx::SaveProposal proposal = pryx::ProposeSaveLocation(currentFileBase_, DocumentsOrProgramFolder());
    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setFileName(proposal.name);
    dialog.setInitialDir(proposal.folder);
    dialog.setFilter(kSaveFilter);
    dialog.setHwndOwner(this);
    SetCommonDialogFlags(dialog.Flags());
    dialog.Flags().setNoReadOnlyReturn(true);
    dialog.Flags().setOverwritePrompt(true);
    if (!dialog.ShowSaveAs())
        return;

    const QString chosen = dialog.FileName();
    const QString path = pryx::WithSetExtension(chosen);
    if (path != chosen && !ConfirmAppendedNameReplace(path))
        return;

    const pryx::WriteResult result = pryx::WriteSetFile(path, set_);
    if (result.ok) {
        SetModified(false);
        return;
    }
    pryx::PromptRequest request;
    request.text = QStringLiteral("Save file error #:") + QString::number(result.errorNumber) +
                   QStringLiteral("\r\n\r\n") + result.errorText;
    request.buttons = pryx::PromptButtons::Ok;
    request.icon = pryx::PromptIcon::Critical;
    request.title = QStringLiteral("Save As...");
    request.parent = this;
    context_.services.prompts->ask(request);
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
    event->accept();
    emit finished();
}
