#pragma once
// The Open and Save As file dialogs as an object with plain properties. A
// caller creates one per use, sets a few properties, calls ShowOpen or
// ShowSaveAs and, when that returns true, reads the chosen path back.
#include "dialogs/clsOpenSaveDlgFlags.h"

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace pryx {
class FileDialogBackend;
}

// The dialog description handed to the dialog. A text field that is empty
// (std::nullopt) is "none", which differs from an empty text.
struct OpenFileNameRecord {
    // A path as long as the platform allows (PATH_MAX, with its NUL).
    static constexpr uint32_t kFileBufferSize = 4096;

    uint32_t structSize = 76;
    QWidget *owner = nullptr;
    uintptr_t instance = 0;
    std::optional<QString> filter; // pairs separated and ended by NUL
    std::optional<QString> customFilter;
    uint32_t customFilterSize = 0;
    uint32_t filterIndex = 0;
    QString file = QString(kFileBufferSize, QChar(0)); // always kFileBufferSize characters
    uint32_t fileSize = kFileBufferSize;
    std::optional<QString> fileTitle;
    uint32_t fileTitleSize = 0;
    std::optional<QString> initialDir;
    std::optional<QString> title;
    uint32_t flags = 0;
    uint16_t fileOffset = 0;
    uint16_t extensionOffset = 0;
    std::optional<QString> defaultExtension;
    uintptr_t customData = 0;
    int (*hook)(uint32_t, int32_t) = nullptr;
    std::optional<QString> templateName;
};

class clsOpenSaveDlg {
public:
    static constexpr uint32_t kDefaultFlags = 0x282A0A;

    explicit clsOpenSaveDlg(pryx::FileDialogBackend &backend);

    QWidget *hwndOwner() const { return record_.owner; }
    void setHwndOwner(QWidget *owner) { record_.owner = owner; }

    // Changes take effect at the next ShowOpen/ShowSaveAs.
    clsOpenSaveDlgFlags &Flags();

    // Description and pattern pairs, each part separated from the next by "|".
    QString Filter() const;
    void setFilter(const QString &value);

    // Writing presets the name; reading gives the dialog's result.
    QString FileName() const;
    void setFileName(const QString &value);

    QString InitialDir() const { return record_.initialDir.value_or(QString()); }
    void setInitialDir(const QString &value) { record_.initialDir = noneIfEmpty(value); }
    QString WindowTitle() const { return record_.title.value_or(QString()); }
    void setWindowTitle(const QString &value) { record_.title = noneIfEmpty(value); }
    QString DefaultExtension() const { return record_.defaultExtension.value_or(QString()); }
    void setDefaultExtension(const QString &value) { record_.defaultExtension = noneIfEmpty(value); }

    // 1-based preselected filter pair; a negative value stores 0.
    int FilterIndex() const { return int(record_.filterIndex); }
    void setFilterIndex(int value) { record_.filterIndex = uint32_t(value < 0 ? 0 : value); }

    bool PreventUserFolderChanges() const { return preventUserFolderChanges_; }
    void setPreventUserFolderChanges(bool on) { preventUserFolderChanges_ = on; }

    // Parts of FileName: the folder ending in "/", the name with its
    // extension, the extension without its dot, the name without it.
    QString PathOnly() const;
    QString FileNameExtOnly() const;
    QString ExtOnly() const;
    QString FileNameOnly() const;

    // True when the user confirmed a file; cancel and failure both give false.
    bool ShowOpen() { return show(false); }
    bool ShowSaveAs() { return show(true); }
    // Why the last Show call failed, for the user (empty after a cancel or
    // a success).
    QString FailureText() const { return failure_; }

    const OpenFileNameRecord &record() const { return record_; }

private:
    static std::optional<QString> noneIfEmpty(const QString &value);
    bool show(bool save);

    pryx::FileDialogBackend &backend_;
    OpenFileNameRecord record_;
    clsOpenSaveDlgFlags flags_{kDefaultFlags};
    bool preventUserFolderChanges_ = false;
    QString failure_;
};
