#include "dialogs/clsShellFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The folder the account names for CSIDL, whether it exists or not.
QString NamedFolder(int CSIDL)
{
    switch (CSIDL) {
    case CSIDL_DESKTOP:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    default:
        return {};
    }
}

QString WithOneSeparator(const QString &folder)
{
    QString path = QDir::cleanPath(folder); // no trailing "/" except for the root
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

// Creates the folder and the ones above it that are missing; the error text
// of the step that failed, or empty.
QString MakeFolders(const QString &folder)
{
    QString made;
    for (const QString &part : QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(made);
        if (::mkdir(name.constData(), 0777) == 0 || errno == EEXIST) {
            if (QFileInfo(made).isDir())
                continue;
            return QString::fromLocal8Bit(std::strerror(ENOTDIR));
        }
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
}

} // namespace

QString clsShellFolders::GetSpecialFolderLocation(QWidget *hwnd, int CSIDL) const
{
    Q_UNUSED(hwnd);
    const QString folder = NamedFolder(CSIDL);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return WithOneSeparator(folder);
}

clsShellFolders::CreatedFolder clsShellFolders::CreateSpecialFolder(int CSIDL) const
{
    const QString folder = NamedFolder(CSIDL);
    if (folder.isEmpty())
        return {QString(), QStringLiteral("No such folder is set for this account.")};
    if (!QFileInfo(folder).isDir()) {
        const QString error = MakeFolders(folder);
        if (!error.isEmpty())
            return {QString(), error};
    }
    return {WithOneSeparator(folder), QString()};
}
