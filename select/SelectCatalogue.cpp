// The catalogue in the selection list: its entries and their paths.
#include "select/frmSelect.h"

#include "dialogs/clsShellFolders.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"
#include "select/TabbedItemDelegate.h"

#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kLocationRole = Qt::UserRole;
}

QString frmSelect::DocumentsFolder() const
{
    return clsShellFolders().GetSpecialFolderLocation(const_cast<frmSelect *>(this), CSIDL_PERSONAL);
}

void frmSelect::PopulateTQ2(bool OhHush)
{
    lstQuestions->clear();
    rememberedProgramFolder_ = pryx::WithTrailingSlash(context_.state.ProgramFolder);

    const QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(rememberedProgramFolder_, DocumentsFolder());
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
    for (qsizetype row = 0; row < entries.size(); ++row)
        lstQuestions->item(int(row))->setData(kLocationRole, int(entries[row].location));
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
    const QString fileName = entry.text().section(QLatin1Char('\t'), 0, 0);
    const bool inDocuments = entry.data(kLocationRole).toInt() == pryx::DocumentsFolder;
    const QString folder = inDocuments ? DocumentsFolder() : rememberedProgramFolder_;
    if (folder.isEmpty())
        return {}; // the documents folder has gone: no path, never one relative to the working folder
    return folder + fileName;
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
