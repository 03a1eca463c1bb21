#include "core/questionset/Catalogue.h"

#include "core/questionset/ProfileReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <strings.h>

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

namespace {

// A file of the folder that may be a set: its name as the file system holds
// it, and as text.
struct Candidate {
    QByteArray native;
    QString name;
};

// Names in the folder that may be sets: "*.TQ2" in any letter case, no dot
// files, nothing the directory already shows to be no ordinary file.
std::vector<Candidate> CandidateNames(DIR *dir)
{
    std::vector<Candidate> names;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        const size_t length = std::strlen(name);
        if (name[0] == '.' || length < 4 || ::strcasecmp(name + length - 4, ".tq2") != 0)
            continue;
        // A link or an unknown type is settled when the file is opened.
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        QByteArray native(name, qsizetype(length));
        QString text = QFile::decodeName(native);
        // A name that does not survive the way back could not be opened later.
        if (QFile::encodeName(text) == native)
            names.push_back({std::move(native), std::move(text)});
    }
    return names;
}

// Reads the descriptions of the candidates, in parallel for a crowded folder:
// each read is independent, and most of the time goes to the system calls.
std::vector<QString> Descriptions(int folderFd, const std::vector<Candidate> &names)
{
    std::vector<QString> descriptions(names.size());
    auto readRange = [&](size_t begin, size_t end) {
        const QString section = QStringLiteral("Round1");
        const QString key = QStringLiteral("Description");
        for (size_t i = begin; i < end; ++i)
            descriptions[i] = ProfileLookupAt(folderFd, names[i].native, section, key, kNoDescription);
    };
    constexpr size_t kNamesPerThread = 256;
    const size_t threads = std::min<size_t>(
        {std::max(1u, std::thread::hardware_concurrency()), 8, (names.size() + kNamesPerThread - 1) / kNamesPerThread});
    if (threads <= 1) {
        readRange(0, names.size());
        return descriptions;
    }
    std::vector<std::thread> workers;
    const size_t slice = (names.size() + threads - 1) / threads;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(readRange, t * slice, std::min(names.size(), (t + 1) * slice));
    readRange(0, std::min(names.size(), slice));
    for (std::thread &worker : workers)
        worker.join();
    return descriptions;
}

} // namespace

QVector<CatalogueEntry> ScanSetFolder(const QString &folderWithSlash, SetLocation location)
{
    QVector<CatalogueEntry> entries;
    if (folderWithSlash.isEmpty())
        return entries;
    DIR *dir = ::opendir(QFile::encodeName(WithTrailingSlash(folderWithSlash)).constData());
    if (!dir)
        return entries;
    const std::vector<Candidate> names = CandidateNames(dir);
    const std::vector<QString> descriptions = Descriptions(::dirfd(dir), names);
    ::closedir(dir);
    entries.reserve(qsizetype(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        if (IsValidDescription(descriptions[i]))
            entries.push_back(CatalogueEntry{names[i].name, descriptions[i], location});
    }
    return entries;
}

void SortCatalogue(QVector<CatalogueEntry> &entries)
{
    // Each display text is built once, not in every comparison; an ASCII
    // text also gets its lower-case bytes, which compare as the letter-case
    // blind comparison does but many times faster.
    struct Key {
        QString text;
        QByteArray folded; // lower-case ASCII, or empty with `ascii` false
        bool ascii = true;
        qsizetype index = 0;
    };
    std::vector<Key> keys(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        Key &key = keys[size_t(i)];
        key.text = entries[i].displayText();
        key.index = i;
        key.folded.resize(key.text.size());
        for (qsizetype k = 0; k < key.text.size() && key.ascii; ++k) {
            const char16_t c = key.text[k].unicode();
            key.ascii = c < 0x80;
            key.folded[k] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.ascii && b.ascii)
            return std::string_view(a.folded.constData(), size_t(a.folded.size())) <
                   std::string_view(b.folded.constData(), size_t(b.folded.size()));
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
    QVector<CatalogueEntry> sorted;
    sorted.reserve(entries.size());
    for (const Key &key : keys)
        sorted.push_back(std::move(entries[key.index]));
    entries = std::move(sorted);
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
