/*
 * Keeps the dialog's settings in one record, hands them to the backend as a request and writes the
 * user's choice back into the same record. show() copies flags_ into the record, builds the
 * request, runs the backend, checks the paths and stores them through setFileName. The path
 * getters all start from FileName(), so they describe the preset name before a show and the choice
 * after a successful one. A cancel or failure leaves the file buffer as it was.
 */
#include "dialogs/clsOpenSaveDlg.h"

#include "dialogs/FileDialogBackend.h"
#include "dialogs/FolderChangeHook.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

const QChar kNul(0);
const QChar kSeparator('/');

// Where the folder part of a name ends: the last "/", else the last ":".
struct SplitPoint {
    // Stays -1 when there is neither mark, so position + 1 is then the start of the name.
    qsizetype position = -1;
    bool atSeparator = false;
};

SplitPoint splitPointOf(const QString &name)
{
    const qsizetype slash = name.lastIndexOf(kSeparator);
    if (slash >= 0)
        return {slash, true};
    return {name.lastIndexOf(QLatin1Char(':')), false};
}

QVector<pryx::FileDialogFilter> filterPairs(const std::optional<QString> &filter)
{
    QVector<pryx::FileDialogFilter> pairs;
    if (!filter)
        return pairs;
    const QStringList parts = filter->split(kNul);
    // "A", NUL, "*.a", NUL splits into three parts, the last one empty; the i + 1 test drops that
    // unpaired tail. An entirely empty pair ends the list early.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        pairs.append({parts[i], parts[i + 1]});
    }
    return pairs;
}

// What the dialog leaves in the file buffer: the path, or with several files
// the folder, a NUL and the names separated by NULs.
QString bufferTextFor(const QStringList &files)
{
    if (files.size() == 1)
        return files.first();
    // Needs at least one file, and takes the first one's folder as the folder of them all.
    QString folder = QFileInfo(files.first()).absolutePath();
    QString text = folder;
    for (const QString &file : files)
        text += kNul + QFileInfo(file).fileName();
    return text + kNul;
}

// Why the platform cannot use this path, or empty when it can.
QString unusablePathReason(const QString &path)
{
    // The limits count encoded bytes, not characters. PATH_MAX includes the closing NUL, hence
    // ">=" here, while NAME_MAX does not, hence ">" below.
    if (QFile::encodeName(path).size() >= PATH_MAX)
        return QStringLiteral("This path is too long to be used (at most %1 bytes):").arg(PATH_MAX - 1);
    for (const QString &part : path.split(kSeparator, Qt::SkipEmptyParts))
        if (QFile::encodeName(part).size() > NAME_MAX)
            return QStringLiteral("This name is too long to be used (at most %1 bytes):").arg(NAME_MAX);
    return {};
}

} // namespace

clsOpenSaveDlg::clsOpenSaveDlg(pryx::FileDialogBackend &backend) : backend_(backend)
{
    record_.filter = QStringLiteral("All Files") + kNul + QStringLiteral("*.*") + kNul;
    record_.flags = flags_.Value();
}

std::optional<QString> clsOpenSaveDlg::noneIfEmpty(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

clsOpenSaveDlgFlags &clsOpenSaveDlg::Flags()
{
    // Replaces whatever the last show() left in the record's flags, including its result bits,
    // with the caller's settings; read record().flags first if those bits matter.
    record_.flags = flags_.Value();
    return flags_;
}

QString clsOpenSaveDlg::Filter() const
{
    if (!record_.filter)
        return {};
    QString text = *record_.filter;
    text.replace(kNul, QLatin1Char('|'));
    // Drops the mark made from the closing NUL, so the default filter reads back as "All
    // Files|*.*".
    if (text.endsWith(QLatin1Char('|')))
        text.chop(1);
    return text;
}

void clsOpenSaveDlg::setFilter(const QString &value)
{
    // Without a "|" there is no pair, so the filter becomes none.
    if (!value.contains(QLatin1Char('|'))) {
        record_.filter = std::nullopt;
        return;
    }
    QString text = value;
    text.replace(QLatin1Char('|'), kNul);
    if (!text.endsWith(kNul))
        text += kNul;
    record_.filter = text;
}

QString clsOpenSaveDlg::FileName() const
{
    // The text ends at the first NUL, so after a choice of several files this gives just their
    // folder.
    const qsizetype end = record_.file.indexOf(kNul);
    if (end < 0)
        return {};
    return record_.file.left(end);
}

void clsOpenSaveDlg::setFileName(const QString &value)
{
    // Cuts or pads to exactly the buffer size. A text that fills it leaves no NUL, and FileName()
    // would then return empty; show() therefore rejects such lengths beforehand.
    const qsizetype size = OpenFileNameRecord::kFileBufferSize;
    QString buffer = value.left(size);
    buffer += QString(size - buffer.size(), kNul);
    record_.file = buffer;
    record_.fileSize = OpenFileNameRecord::kFileBufferSize;
}

QString clsOpenSaveDlg::PathOnly() const
{
    const QString name = FileName();
    const SplitPoint split = splitPointOf(name);
    if (split.position < 0)
        return {};
    // "/s/a.tq" gives "/s/", and "C:a.tq" gives "C:/".
    QString path = name.left(split.position + 1);
    if (!split.atSeparator)
        path += kSeparator;
    return path;
}

QString clsOpenSaveDlg::FileNameExtOnly() const
{
    const QString name = FileName();
    return name.mid(splitPointOf(name).position + 1);
}

QString clsOpenSaveDlg::ExtOnly() const
{
    const QString name = FileNameExtOnly();
    // Searched in the bare name, so a dot in a folder does not count. "a.b.tq" gives "tq" here and
    // "a.b" in FileNameOnly.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString clsOpenSaveDlg::FileNameOnly() const
{
    const QString name = FileNameExtOnly();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

bool clsOpenSaveDlg::show(bool save)
{
    failure_.clear();
    // Starts again from flags_, so the hook bit and result bits of an earlier call do not carry
    // over.
    record_.flags = flags_.Value();
    record_.hook = nullptr;
    if (preventUserFolderChanges_) {
        record_.hook = &FolderChangeHook;
        record_.flags |= clsOpenSaveDlgFlags::kEnableHook;
    }

    pryx::FileDialogRequest request;
    request.save = save;
    request.owner = record_.owner;
    request.title = record_.title.value_or(QString());
    request.initialFolder = record_.initialDir.value_or(QString());
    request.fileName = FileName();
    request.filters = filterPairs(record_.filter);
    request.filterIndex = int(record_.filterIndex);
    request.defaultExtension = record_.defaultExtension.value_or(QString());
    request.flags = record_.flags;
    request.folderChangeHook = record_.hook != nullptr;

    const pryx::FileDialogResult result = backend_.run(request);
    if (!result.accepted || result.files.isEmpty())
        return false;

    // A choice the platform cannot use is the dialog's failure, and says why.
    for (const QString &file : result.files) {
        const QString reason = unusablePathReason(file);
        if (!reason.isEmpty()) {
            failure_ = reason + QStringLiteral("\r\n\r\n") + file;
            return false;
        }
    }
    // Each path has passed its own limit, but several names joined can still overflow the buffer.
    const QString text = bufferTextFor(result.files);
    if (text.size() >= qsizetype(OpenFileNameRecord::kFileBufferSize)) {
        failure_ = QStringLiteral("These names are too long together to be used.");
        return false;
    }
    setFileName(text);

    const QString first = QFileInfo(result.files.first()).fileName();
    // For "/s/a.tq" the name starts at 7 - 4 = 3 and the extension at 3 + 1 + 1 = 5. With several
    // files the offset points past the first NUL, at the first name, and the extension offset is
    // 0.
    record_.fileOffset = uint16_t(result.files.size() == 1 ? text.size() - first.size() : text.indexOf(kNul) + 1);
    const qsizetype dot = result.files.size() == 1 ? first.lastIndexOf(QLatin1Char('.')) : -1;
    record_.extensionOffset = uint16_t(dot < 0 ? 0 : record_.fileOffset + dot + 1);
    record_.filterIndex = uint32_t(qMax(0, result.filterIndex));

    // Both result bits are cleared first, so they describe this choice alone.
    uint32_t flags =
        record_.flags & ~uint32_t(clsOpenSaveDlgFlags::kReadOnly | clsOpenSaveDlgFlags::kExtensionDifferent);
    if (result.readOnly)
        flags |= clsOpenSaveDlgFlags::kReadOnly;
    const QString extension = dot < 0 ? QString() : first.mid(dot + 1);
    // A missing extension counts as different from the default, and so does a choice of several
    // files, whose extension is left empty.
    if (record_.defaultExtension && extension.compare(*record_.defaultExtension, Qt::CaseInsensitive) != 0)
        flags |= clsOpenSaveDlgFlags::kExtensionDifferent;
    record_.flags = flags;
    return true;
}
