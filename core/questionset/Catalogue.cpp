#include "core/questionset/Catalogue.h"

#include "core/questionset/ProfileReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <system_error>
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
        const bool ascii = std::all_of(name, name + length, [](char c) { return uchar(c) < 0x80; });
        QString text = ascii ? QString::fromLatin1(native) : QFile::decodeName(native);
        // A name that does not survive the way back could not be opened later.
        if (ascii || QFile::encodeName(text) == native)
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
    for (size_t t = 1; t < threads; ++t) {
        const size_t begin = t * slice;
        const size_t end = std::min(names.size(), (t + 1) * slice);
        try {
            workers.emplace_back(readRange, begin, end);
        } catch (const std::system_error &) {
            readRange(begin, end); // no thread to be had: this one reads it
        }
    }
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

namespace {

bool IsAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The letter-case blind order of two ASCII display texts ("name TAB
// description"), as QString::compare gives it, without building them.
bool AsciiDisplayLess(const CatalogueEntry &a, const CatalogueEntry &b)
{
    auto unitAt = [](const CatalogueEntry &entry, qsizetype i) -> char16_t {
        const qsizetype name = entry.fileName.size();
        const char16_t c = i < name    ? entry.fileName[i].unicode()
                           : i == name ? u'\t'
                                       : entry.description[i - name - 1].unicode();
        return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    };
    const qsizetype lengthA = a.fileName.size() + 1 + a.description.size();
    const qsizetype lengthB = b.fileName.size() + 1 + b.description.size();
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = unitAt(a, i);
        const char16_t y = unitAt(b, i);
        if (x != y)
            return x < y;
    }
    return lengthA < lengthB;
}

} // namespace

void SortCatalogue(QVector<CatalogueEntry> &entries)
{
    // Entries are ordered through an index, and ASCII texts (nearly all)
    // compare in place: no display text is built for each comparison.
    std::vector<uint8_t> ascii(size_t(entries.size()));
    std::vector<qsizetype> order(size_t(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        ascii[size_t(i)] = IsAscii(entries[i].fileName) && IsAscii(entries[i].description);
        order[size_t(i)] = i;
    }
    const QVector<CatalogueEntry> &unsorted = entries;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const CatalogueEntry &a = unsorted[x];
        const CatalogueEntry &b = unsorted[y];
        if (ascii[size_t(x)] && ascii[size_t(y)])
            return AsciiDisplayLess(a, b);
        return QString::compare(a.displayText(), b.displayText(), Qt::CaseInsensitive) < 0;
    });
    QVector<CatalogueEntry> sorted;
    sorted.reserve(entries.size());
    for (qsizetype i : order)
        sorted.push_back(std::move(entries[i]));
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
