#pragma once
// A file dialog back-end for tests: records every request and answers from a
// script; with the script used up every dialog is cancelled.
#include "dialogs/FileDialogBackend.h"

namespace pryx {

class ScriptedFileDialogs final : public FileDialogBackend {
public:
    FileDialogResult run(const FileDialogRequest &request) override
    {
        requests.append(request);
        if (script.isEmpty())
            return {};
        return script.takeFirst();
    }

    void pushChoice(const QString &path, int filterIndex = 1)
    {
        FileDialogResult result;
        result.accepted = true;
        result.files = {path};
        result.filterIndex = filterIndex;
        script.append(result);
    }
    void pushCancel() { script.append(FileDialogResult{}); }

    QVector<FileDialogRequest> requests;
    QVector<FileDialogResult> script;
};

} // namespace pryx
