/*
 * Runs a Qt file dialog from a FileDialogRequest and turns the outcome into a FileDialogResult.
 * run() sets the modes, filters, optional read-only box and folder hook, then shows the dialog
 * until the user cancels or refusalOf has nothing against the choice. The hook's flag lives
 * outside the dialog, so it is cleared during setup and again after the loop.
 */
#include "dialogs/FileDialogBackend.h"

#include "dialogs/FolderChangeHook.h"
#include "dialogs/clsOpenSaveDlgFlags.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <memory>

namespace pryx {

namespace {

// "*.TQ2" matches "a.tq2" too, as users of these sets expect.
QString anyCaseWildcard(const QString &pattern)
{
    // As a wildcard "*.*" would demand a dot in the name; "*" also takes names without one.
    if (pattern == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    for (const QChar c : pattern) {
        const QChar lower = c.toLower();
        const QChar upper = c.toUpper();
        // Only characters with two cases get a bracket set: "*.TQ2" becomes "*.[tT][qQ]2".
        if (lower != upper)
            out += QLatin1Char('[') + lower + upper + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

bool has(uint32_t flags, uint32_t bit)
{
    return (flags & bit) != 0;
}

QFileDialog::FileMode fileModeFor(const FileDialogRequest &request)
{
    if (request.save)
        return QFileDialog::AnyFile;
    // Tested before kFileMustExist, because Qt's only mode for several files is ExistingFiles;
    // multi-select therefore always asks for existing files.
    const bool multi = has(request.flags, clsOpenSaveDlgFlags::kAllowMultiSelect);
    if (multi)
        return QFileDialog::ExistingFiles;
    if (has(request.flags, clsOpenSaveDlgFlags::kFileMustExist))
        return QFileDialog::ExistingFile;
    return QFileDialog::AnyFile;
}

// Keeps the dialog in the folder it first arrived in while the hook is on.
void installFolderChangeHook(QFileDialog &dialog)
{
    // The first call clears the shared flag and the second spends the one allowed change on the
    // folder the dialog already shows, so the user's first move elsewhere is refused.
    FolderChangeHook(WM_NOTIFY, CDN_INITDONE);
    FolderChangeHook(WM_NOTIFY, CDN_FOLDERCHANGE);
    // Shared with the lambda, which outlives this function; the dialog is the connection's
    // context, so both go when it is destroyed.
    auto allowed = std::make_shared<QString>(dialog.directory().absolutePath());
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, allowed](const QString &folder) {
        if (QDir(folder).absolutePath() == *allowed)
            return;
        if (FolderChangeHook(WM_NOTIFY, CDN_FOLDERCHANGE) != 0)
            dialog.setDirectory(*allowed);
    });
}

// Why the choice cannot be taken, or empty when it can.
QString refusalOf(const FileDialogRequest &request, const QStringList &files, QWidget *parent)
{
    // The first file with a problem decides, and later files are not examined.
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (has(request.flags, clsOpenSaveDlgFlags::kPathMustExist) && !info.absoluteDir().exists())
            return QStringLiteral("%1\nThe path does not exist.\nCheck the path, and then try again.").arg(file);
        if (!request.save && has(request.flags, clsOpenSaveDlgFlags::kFileMustExist) && !info.exists())
            return QStringLiteral("%1\nFile not found.\nCheck the file name and try again.").arg(file);
        // exists() must be asked first: isWritable() is also false for a missing file, which would
        // refuse every new name.
        if (has(request.flags, clsOpenSaveDlgFlags::kNoReadOnlyReturn) && info.exists() && !info.isWritable())
            return QStringLiteral("%1\nThis file is set to read-only.\nTry again with a different file name.")
                .arg(file);
        if (!request.save && has(request.flags, clsOpenSaveDlgFlags::kCreatePrompt) && !info.exists()) {
            const auto answer = QMessageBox::question(
                parent, kProgramTitle,
                QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(file));
            if (answer != QMessageBox::Yes)
                return QStringLiteral("-"); // asked already; back to the dialog without a further message
        }
    }
    return {};
}

// 0-based; the dialog reports the shown text, which lacks the patterns.
int selectedFilterIndex(const QFileDialog &dialog, const QStringList &filters)
{
    // This is the object name of the type list in Qt's own widget dialog. Its position tells apart
    // filters that show the same text, where the search by text below finds just the first, or -1.
    if (const auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        return combo->currentIndex() < filters.size() ? combo->currentIndex() : -1;
    return int(filters.indexOf(dialog.selectedNameFilter()));
}

} // namespace

QString QtNameFilter(const FileDialogFilter &filter)
{
    QStringList patterns;
    // "*.a;*.b" becomes two patterns joined by a space, the form Qt expects between the brackets.
    for (const QString &pattern : filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << anyCaseWildcard(pattern.trimmed());
    return filter.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileDialogResult QtFileDialogBackend::run(const FileDialogRequest &request)
{
    QFileDialog dialog(request.owner, request.title, request.initialFolder);
    // The check box added to the grid layout and the lookup of the type list both need Qt's widget
    // dialog; a native one has neither.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(fileModeFor(request));
    // Qt asks before overwriting unless told not to, hence the inverted test.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !has(request.flags, clsOpenSaveDlgFlags::kOverwritePrompt));
    dialog.setOption(QFileDialog::DontResolveSymlinks, has(request.flags, clsOpenSaveDlgFlags::kNoDereferenceLinks));
    if (!request.defaultExtension.isEmpty())
        dialog.setDefaultSuffix(request.defaultExtension);

    QStringList filters;
    for (const FileDialogFilter &filter : request.filters)
        filters << QtNameFilter(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Turns the 1-based index into a 0-based one within the list: 0 and 1 both pick the first
        // filter, and 9 of three picks the third.
        const int index = qBound(1, request.filterIndex, int(filters.size())) - 1;
        dialog.selectNameFilter(filters[index]);
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    QCheckBox *readOnly = nullptr;
    if (!request.save && !has(request.flags, clsOpenSaveDlgFlags::kHideReadOnly)) {
        readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dialog);
        readOnly->setChecked(has(request.flags, clsOpenSaveDlgFlags::kReadOnly));
        // rowCount() is one past the last row, so the box gets a row of its own across the full
        // width.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Must follow the setup of folder and preset name, since it takes the dialog's current folder
    // as the allowed one.
    if (request.folderChangeHook)
        installFolderChangeHook(dialog);

    FileDialogResult result;
    for (;;) {
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        if (!confirmed)
            break;
        const QStringList files = dialog.selectedFiles();
        const QString refusal = refusalOf(request, files, &dialog);
        if (!refusal.isEmpty()) {
            if (refusal != QLatin1String("-"))
                QMessageBox::warning(&dialog, request.title.isEmpty() ? kProgramTitle : request.title, refusal);
            continue;
        }
        result.accepted = !files.isEmpty();
        result.files = files;
        // A filter that was not found (-1) becomes 0, which is no pair in the 1-based count.
        result.filterIndex = selectedFilterIndex(dialog, filters) + 1;
        result.readOnly = readOnly ? readOnly->isChecked() : has(request.flags, clsOpenSaveDlgFlags::kReadOnly);
        break;
    }
    // Runs after a cancel as well, so the next dialog starts with a clear flag.
    if (request.folderChangeHook)
        FolderChangeHook(WM_NCDESTROY, 0);
    return result;
}

} // namespace pryx
