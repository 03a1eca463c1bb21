#include "core/questionset/Catalogue.h"

#include "core/questionset/ProfileReader.h"

#include <QDir>

#include <algorithm>

namespace pryx {

QString SetDescription(const QString &path)
{
    return ProfileLookup(QStringLiteral("Round1"), QStringLiteral("Description"), kNoDescription, path);
}

bool IsValidDescription(const QString &description)
{
    return description != kNoDescription;
}

QString WithTrailingSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QVector<CatalogueEntry> ScanSetFolder(const QString &folderWithSlash, SetLocation location)
{
    QVector<CatalogueEntry> entries;
    if (folderWithSlash.isEmpty())
        return entries;
    const QString folder = WithTrailingSlash(folderWithSlash);
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.TQ2")});
    // Files without System: no devices, sockets or pipes; without Hidden: no
    // dot files. Case-insensitive name matching as on the original platform.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Unsorted);
    const QStringList names = dir.entryList();
    entries.reserve(names.size());
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".TQ2"), Qt::CaseInsensitive))
            continue;
        const QString description = SetDescription(folder + name);
        if (IsValidDescription(description))
            entries.push_back(CatalogueEntry{name, description, location});
    }
    return entries;
}

void SortCatalogue(QVector<CatalogueEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const CatalogueEntry &a, const CatalogueEntry &b) {
        return QString::compare(a.displayText(), b.displayText(), Qt::CaseInsensitive) < 0;
    });
}

QVector<CatalogueEntry> BuildCatalogue(const QString &programFolder, const QString &documentsFolder)
{
    QVector<CatalogueEntry> entries = ScanSetFolder(programFolder, ProgramFolder);
    if (!documentsFolder.isEmpty())
        entries += ScanSetFolder(documentsFolder, DocumentsFolder);
    SortCatalogue(entries);
    return entries;
}

} // namespace pryx
