#pragma once

#include <QString>
#include <QVector>

namespace pryx {

// The folder a catalogue entry's file lies in (stored as the entry's item data).
enum SetLocation { ProgramFolder = 0, DocumentsFolder = 1 };

struct CatalogueEntry {
    QString fileName;    // name and extension, no folder
    QString description; // "Description" of "Round1"
    SetLocation location = ProgramFolder;

    // What the selection list shows: file name, TAB, description.
    QString displayText() const { return fileName + QLatin1Char('\t') + description; }
};

// The text that marks a file as no question set.
inline const QString kNoDescription = QStringLiteral("-NONE-");

// The set's description: ProfileLookup("Round1", "Description", "-NONE-", path).
QString SetDescription(const QString &path);

// A file is a playable set unless its description is exactly "-NONE-"
// (case-sensitive); an empty description is valid.
bool IsValidDescription(const QString &description);

// The valid sets of one folder: ordinary files (no hidden files, no folders,
// no devices, nothing over kMaxSetFileBytes) whose name ends in ".TQ2" in any
// letter case, in directory order. A crowded folder is read by a few threads.
// `folderWithSlash` ends in "/"; a missing slash is tolerated.
QVector<CatalogueEntry> ScanSetFolder(const QString &folderWithSlash, SetLocation location);

// Ascending by display text, letter case ignored; stable, so entries with equal
// texts keep their order (the program folder's first).
void SortCatalogue(QVector<CatalogueEntry> &entries);

// The whole catalogue: the program folder, then the documents folder (skipped
// when empty), sorted.
QVector<CatalogueEntry> BuildCatalogue(const QString &programFolder, const QString &documentsFolder);

// A folder path with its trailing "/".
QString WithTrailingSlash(const QString &folder);

} // namespace pryx
