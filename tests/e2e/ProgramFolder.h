#pragma once
// A temporary program folder holding copies of the built libraries and a
// set, and a temporary home whose documents folder holds another set: the
// whole program runs on these as it would from an installed folder.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace pryxtest {

class ProgramFolders {
public:
    ProgramFolders()
    {
        program = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        documents = root.filePath(QStringLiteral("home/Documents")) + QLatin1Char('/');
        QDir().mkpath(program);
        QDir().mkpath(documents);
        const QString config = root.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
    }

    // The folder the build put the program, its libraries and sets into.
    static QString built() { return qEnvironmentVariable("PRYX_PROGRAM_DIR") + QLatin1Char('/'); }

    bool copyBuilt(const QString &name, const QString &toFolder)
    {
        QFile::remove(toFolder + name);
        return QFile::copy(built() + name, toFolder + name);
    }
    bool copyLibraries()
    {
        return copyBuilt(QStringLiteral("libPryxTSnd.so"), program) &&
               copyBuilt(QStringLiteral("libPryxTBmp.so"), program);
    }

    QTemporaryDir root;
    QString program;
    QString documents;
};

} // namespace pryxtest
