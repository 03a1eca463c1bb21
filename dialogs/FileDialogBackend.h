#pragma once
// Where clsOpenSaveDlg hands its settings to a real dialog: Qt's file dialog
// for users, a scripted one in tests.
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class QWidget;

namespace pryx {

// One description/pattern pair of the file-type list; a pattern may hold
// several wildcards separated by ";".
struct FileDialogFilter {
    QString description;
    QString pattern;
    bool operator==(const FileDialogFilter &) const = default;
};

struct FileDialogRequest {
    bool save = false; // Save As rather than Open
    QWidget *owner = nullptr;
    QString title;                     // empty: the dialog's own title
    QString initialFolder;             // empty: the dialog chooses
    QString fileName;                  // preset name, may be empty
    QVector<FileDialogFilter> filters; // empty: no file-type list
    int filterIndex = 0;               // 1-based preselected pair; 0 means the first
    QString defaultExtension;          // appended when the user types none
    uint32_t flags = 0;                // the option bits (clsOpenSaveDlgFlags), hook bit included
    bool folderChangeHook = false;     // refuse the user's folder changes
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;     // full paths; several only with multi-select
    int filterIndex = 0;   // 1-based pair in use when the dialog closed
    bool readOnly = false; // the user asked to open the file read-only
};

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    virtual FileDialogResult run(const FileDialogRequest &request) = 0;
};

// A modal QFileDialog that honours the option bits.
class QtFileDialogBackend final : public FileDialogBackend {
public:
    QtFileDialogBackend() = default;
    FileDialogResult run(const FileDialogRequest &request) override;
};

// The Qt name filter for a pair: matches the pattern in any letter case and
// shows the description as given ("*.*" means every file).
QString QtNameFilter(const FileDialogFilter &filter);

} // namespace pryx
