#pragma once
// Where clsOpenSaveDlg hands its settings to a real dialog: Qt's file dialog
// for users, a scripted one in tests.
#include <QString>
#include <QStringList>

class QWidget;

namespace pryx {

struct FileDialogRequest {
    bool save = false;          // Save As rather than Open
    QWidget *owner = nullptr;
    QString title;
    QString initialFolder;
    QString fileName;           // preset name
    QStringList filters;        // "Description (*.a *.b)" entries
    int filterIndex = 0;        // 0-based into filters
    unsigned long flags = 0;    // the record's option bits
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;          // full paths
    int filterIndex = 0;        // 0-based
    bool readOnly = false;
};

class FileDialogBackend {
public:
    virtual ~FileDialogBackend() = default;
    virtual FileDialogResult run(const FileDialogRequest &request) = 0;
};

class QtFileDialogBackend final : public FileDialogBackend {
public:
    FileDialogResult run(const FileDialogRequest &request) override;
};

} // namespace pryx
