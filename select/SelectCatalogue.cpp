// The catalogue in the selection list: its entries and their paths.
#include "select/frmSelect.h"

#include "dialogs/clsShellFolders.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"
#include "select/TabbedItemDelegate.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kLocationRole = Qt::UserRole;
constexpr int kAddedPathRole = Qt::UserRole + 1; // the full path of a set added for this run

// Puts the sets added for this run that are still sets into the sorted
// catalogue, each where the sort puts it; `paths` gets their full paths (and
// empty text for the catalogue's own entries).
void InsertAddedSets(const QStringList &added, QVector<pryx::CatalogueEntry> &entries, QStringList &paths)
{
    paths = QStringList(QList<QString>(entries.size()));
    for (const QString &path : added) {
        const QString description = pryx::SetDescription(path);
        if (!pryx::IsValidDescription(description))
            continue;
        const pryx::CatalogueEntry entry{QFileInfo(path).fileName(), description, pryx::ProgramFolder};
        const auto at = std::upper_bound(entries.begin(), entries.end(), entry, [](const auto &a, const auto &b) {
            return QString::compare(a.displayText(), b.displayText(), Qt::CaseInsensitive) < 0;
        });
        const qsizetype row = at - entries.begin();
        entries.insert(row, entry);
        paths.insert(row, path);
    }
}
} // namespace

QString frmSelect::DocumentsFolder() const
{
    return clsShellFolders().GetSpecialFolderLocation(const_cast<frmSelect *>(this), CSIDL_PERSONAL);
}

void frmSelect::PopulateTQ2(bool OhHush)
{
    lstQuestions->clear();
    rememberedProgramFolder_ = pryx::WithTrailingSlash(context_.state.ProgramFolder);

    QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(rememberedProgramFolder_, DocumentsFolder());
    QStringList addedPaths;
    InsertAddedSets(setsAddedThisRun_, entries, addedPaths);
    // All rows go in at once; the description's tooltip is the delegate's,
    // shown as plain text.
    QStringList names;
    names.reserve(entries.size());
    QStringList texts;
    texts.reserve(entries.size());
    for (const pryx::CatalogueEntry &entry : entries) {
        texts << entry.displayText();
        names << entry.fileName;
    }
    lstQuestions->addItems(texts);
    for (qsizetype row = 0; row < entries.size(); ++row) {
        lstQuestions->item(int(row))->setData(kLocationRole, int(entries[row].location));
        // Read as the name and the description, not across a tab.
        lstQuestions->item(int(row))->setData(Qt::AccessibleTextRole,
                                              QString(texts[row]).replace(QLatin1Char('\t'), QStringLiteral(": ")));
        if (!addedPaths[row].isEmpty())
            lstQuestions->item(int(row))->setData(kAddedPathRole, addedPaths[row]);
    }
    listDelegate_->measureFirstColumns(names, lstQuestions->font());
    UpdateTabStop();
    lstQuestions->clearSelection();

    if (lstQuestions->count() == 0 && !OhHush)
        context_.services.prompts->tell(QStringLiteral("I'm sorry, but I am unable to locate any .TQ2 files."),
                                        pryx::PromptIcon::Critical, pryx::kProgramTitle, this);

    cmdStart->setVisible(lstQuestions->count() > 0);
    cmdStart->move(0, cmdStart->y());
    ArrangeButtonRow();
}

QString frmSelect::ResolveSetPath(const QListWidgetItem &entry) const
{
    const QString added = entry.data(kAddedPathRole).toString();
    if (!added.isEmpty())
        return added;
    const QString fileName = entry.text().section(QLatin1Char('\t'), 0, 0);
    const bool inDocuments = entry.data(kLocationRole).toInt() == pryx::DocumentsFolder;
    const QString folder = inDocuments ? DocumentsFolder() : rememberedProgramFolder_;
    if (folder.isEmpty())
        return {}; // the documents folder has gone: no path, never one relative to the working folder
    return folder + fileName;
}

bool frmSelect::AddAndSelectSet(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !pryx::IsValidDescription(pryx::SetDescription(canonical)))
        return false;
    QListWidgetItem *entry = EntryOfCanonicalPath(canonical);
    if (!entry) {
        if (!setsAddedThisRun_.contains(canonical))
            setsAddedThisRun_.append(canonical);
        PopulateTQ2(true);
        entry = EntryOfCanonicalPath(canonical);
    }
    if (!entry)
        return false;
    lstQuestions->setCurrentItem(entry);
    lstQuestions->scrollToItem(entry);
    return true;
}

// Only entries of the same file name can be the file; their folders are
// compared with links resolved.
QListWidgetItem *frmSelect::EntryOfCanonicalPath(const QString &canonicalPath) const
{
    const QString fileName = QFileInfo(canonicalPath).fileName();
    for (int row = 0; row < lstQuestions->count(); ++row) {
        QListWidgetItem *item = lstQuestions->item(row);
        if (item->text().section(QLatin1Char('\t'), 0, 0) != fileName)
            continue;
        if (QFileInfo(ResolveSetPath(*item)).canonicalFilePath() == canonicalPath)
            return item;
    }
    return nullptr;
}

// The names are measured when the list is built; a resize only moves the
// bound.
void frmSelect::UpdateTabStop()
{
    if (!listDelegate_->measuredWith(lstQuestions->font())) {
        QStringList names;
        for (int row = 0; row < lstQuestions->count(); ++row)
            names << lstQuestions->item(row)->text().section(QLatin1Char('\t'), 0, 0);
        listDelegate_->measureFirstColumns(names, lstQuestions->font());
    }
    const int maximum = lstQuestions->width() / 2;
    listDelegate_->setTabStop(listDelegate_->tabStopWithin(80, maximum));
    lstQuestions->viewport()->update();
}
