#pragma once
// The user's special folders as paths a file name can be glued to.
#include <QString>

class QWidget;

inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5; // the documents folder

class clsShellFolders {
public:
    // The folder ending in exactly one "/", or empty for an unknown
    // identifier or a folder that does not exist. `hwnd` owns any message
    // the lookup might show (it shows none).
    QString GetSpecialFolderLocation(QWidget *hwnd, int CSIDL) const;

    // For a command that needs the folder: the same, but a folder the
    // account names and that does not exist yet is created first. `error`
    // says why there is none when the result is empty.
    struct CreatedFolder {
        QString path;
        QString error;
    };
    CreatedFolder CreateSpecialFolder(int CSIDL) const;
};
