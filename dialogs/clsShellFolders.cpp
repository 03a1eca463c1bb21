#include "dialogs/clsShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString clsShellFolders::GetSpecialFolderLocation(QWidget *hwnd, int CSIDL) const
{
    Q_UNUSED(hwnd);
    QStandardPaths::StandardLocation location;
    switch (CSIDL) {
    case CSIDL_DESKTOP:
        location = QStandardPaths::DesktopLocation;
        break;
    case CSIDL_PERSONAL:
        location = QStandardPaths::DocumentsLocation;
        break;
    default:
        return {};
    }
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString path = QDir::cleanPath(folder); // no trailing "/" except for the root
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
