// Export copies the selected set to a place the host picks; import copies a
// file the host picks into the documents folder.
#include "select/frmSelect.h"

#include "dialogs/clsOpenSaveDlg.h"
#include "dialogs/clsShellFolders.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"
#include "select/SetFileCopy.h"
#include "select/SetPictureCopy.h"

#include <QListWidget>

namespace {

const QString kSetFilter = QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2)|*.TQ2");

// One file at a time; the wrapper's other defaults stay (flag word 0x28280E).
void applyCopyDialogOptions(clsOpenSaveDlg &dialog)
{
    clsOpenSaveDlgFlags &flags = dialog.Flags();
    flags.setAllowMultiSelect(false);
    flags.setExplorer(true);
    flags.setHideReadOnly(true);
    flags.setLongNames(true);
    flags.setOverwritePrompt(true);
    flags.setPathMustExist(true);
}

} // namespace

// The set and the pictures it names, each to the same place beside the copy;
// the pictures first, so a copied set never names one still missing. Other
// files of a picture's name are replaced only when the host says so; when
// not, nothing is copied.
pryx::CopyOutcome frmSelect::CopySetWithPictures(const QString &source, const QString &destination)
{
    const pryx::PictureCopies pictures = pryx::PlanSetPictureCopies(source, destination);
    if (!pictures.replacing.isEmpty()) {
        QStringList names = pictures.replacing.mid(0, 10);
        if (pictures.replacing.size() > 10)
            names << QStringLiteral("...and %1 more").arg(pictures.replacing.size() - 10);
        pryx::PromptRequest question;
        question.text = QStringLiteral("The set's pictures would replace other files of the same name:\n") +
                        names.join(QLatin1Char('\n')) + QStringLiteral("\nDo you want to replace them?");
        question.buttons = pryx::PromptButtons::YesNo;
        question.icon = pryx::PromptIcon::Question;
        question.defaultAnswer = pryx::PromptAnswer::No;
        question.parent = this;
        if (context_.services.prompts->ask(question) != pryx::PromptAnswer::Yes)
            return {false, QStringLiteral("Nothing was copied: the set's pictures would have replaced other files.")};
    }
    const pryx::CopyOutcome copied = pryx::CopySetPictures(pictures);
    if (!copied.ok)
        return copied;
    return pryx::CopySetFile(source, destination);
}

// A choice the dialog could not use (cancelling says nothing).
void frmSelect::TellDialogFailure(const clsOpenSaveDlg &dialog)
{
    if (!dialog.FailureText().isEmpty())
        context_.services.prompts->tell(dialog.FailureText(), pryx::PromptIcon::Exclamation, pryx::kProgramTitle, this);
}

QString frmSelect::InitialDialogFolder(const QString &InitialFolder) const
{
    if (InitialFolder.isEmpty())
        return clsShellFolders().GetSpecialFolderLocation(const_cast<frmSelect *>(this), CSIDL_DESKTOP);
    if (pryx::NamesFloppyDrive(InitialFolder))
        return pryx::FloppyDriveFolder();
    return InitialFolder;
}

void frmSelect::ExportQuestionFile(const QString &InitialFolder)
{
    QListWidgetItem *entry = SelectedEntry();
    if (!entry)
        return;
    const QString source = ResolveSetPath(*entry);
    const QString bareName = entry->text().section(QLatin1Char('\t'), 0, 0);

    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setHwndOwner(this);
    applyCopyDialogOptions(dialog);
    dialog.setFileName(bareName);
    dialog.setFilter(kSetFilter);
    dialog.setWindowTitle(QStringLiteral("Export Question File To"));
    dialog.setInitialDir(InitialDialogFolder(InitialFolder));
    if (!dialog.ShowSaveAs()) {
        TellDialogFailure(dialog);
        return;
    }

    const pryx::CopyOutcome outcome = CopySetWithPictures(source, dialog.FileName());
    if (!outcome.ok)
        context_.services.prompts->tell(QStringLiteral("Export File Failure\n") + outcome.error, pryx::PromptIcon::None,
                                        pryx::kProgramTitle, this);
}

void frmSelect::ImportQuestionFile(const QString &InitialFolder)
{
    // The documents folder is made first if the account has none yet.
    const clsShellFolders::CreatedFolder made = clsShellFolders().CreateSpecialFolder(CSIDL_PERSONAL);
    if (made.path.isEmpty()) {
        context_.services.prompts->tell(QStringLiteral("Import File Failure\nThe documents folder could not be made "
                                                       "ready: ") +
                                            made.error,
                                        pryx::PromptIcon::None, pryx::kProgramTitle, this);
        return;
    }
    const QString documents = made.path;

    clsOpenSaveDlg dialog(*context_.services.dialogs);
    dialog.setHwndOwner(this);
    applyCopyDialogOptions(dialog);
    dialog.setFilter(kSetFilter);
    dialog.setWindowTitle(QStringLiteral("Select Question File To Import"));
    dialog.setInitialDir(InitialDialogFolder(InitialFolder));
    if (!dialog.ShowOpen()) {
        TellDialogFailure(dialog);
        return;
    }

    const QString source = dialog.FileName();
    const QString destination = documents + dialog.FileNameExtOnly();
    bool copy = true;
    // Never replace a set of the same name without asking. Something else of
    // that name (a pipe, a folder) is never replaced: the copy says so.
    if (pryx::IsRegularFile(destination) && !pryx::IsSameFile(source, destination)) {
        pryx::PromptRequest question;
        question.text = QStringLiteral("A question file named \"%1\" is already in your documents folder.\n"
                                       "Do you want to replace it?")
                            .arg(dialog.FileNameExtOnly());
        question.buttons = pryx::PromptButtons::YesNo;
        question.icon = pryx::PromptIcon::Question;
        question.defaultAnswer = pryx::PromptAnswer::No;
        question.parent = this;
        copy = context_.services.prompts->ask(question) == pryx::PromptAnswer::Yes;
    }
    if (copy) {
        const pryx::CopyOutcome outcome = CopySetWithPictures(source, destination);
        if (!outcome.ok)
            context_.services.prompts->tell(QStringLiteral("Import File Failure\n") + outcome.error,
                                            pryx::PromptIcon::None, pryx::kProgramTitle, this);
    }
    PopulateTQ2(true);
}
