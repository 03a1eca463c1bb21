/*
 * Gives a test a game that lives in throwaway folders, so question sets can be written, listed and
 * started without touching real user files. Construction makes the folders and points the session
 * at them through environment variables and a user-dirs file. The game is built on the first call
 * that needs the window, so sets meant for the first load must be written before window(),
 * entries() or select() runs.
 */
#pragma once
// A game with scripted seams and temporary program, documents and desktop
// folders (the session's user folders point into a temporary home).
#include "app/Navigator.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace pryxtest {

struct SelectFixture : ScriptedSeams {
    QTemporaryDir root;
    QString programDir;
    QString documentsDir;
    QString desktopDir;
    // Declared last, so it is destroyed before the temporary folders and before the scripted seams
    // of the base, whose services it was given.
    std::unique_ptr<pryx::Navigator> game;

    SelectFixture() : ScriptedSeams({0.05, 0.45})
    {
        // The folder paths end in a slash because callers append a bare file name to them.
        programDir = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        documentsDir = root.filePath(QStringLiteral("home/My Documents")) + QLatin1Char('/');
        desktopDir = root.filePath(QStringLiteral("home/Desktop")) + QLatin1Char('/');
        for (const QString &dir : {programDir, documentsDir, desktopDir})
            QDir().mkpath(dir);
        pointUserDirs(documentsDir, desktopDir);
    }

    // The session's documents and desktop folders.
    void pointUserDirs(const QString &documents, const QString &desktop)
    {
        const QString home = root.filePath(QStringLiteral("home"));
        const QString config = root.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        QFile file(config + QStringLiteral("/user-dirs.dirs"));
        // Truncating lets a test call this again to move the documents folder partway through.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write user-dirs.dirs");
        file.write(
            QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\nXDG_DESKTOP_DIR=\"%2\"\n").arg(documents, desktop).toUtf8());
    }

    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        // A short write counts as a failure too.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The marker tells an unreadable file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static QByteArray setText(const QString &description)
    {
        return "[Round1]\r\nDescription=" + description.toUtf8() + "\r\nCategory0=Birds\r\n";
    }
    // A question set of this description in the folder.
    static void writeSet(const QString &folder, const QString &name, const QString &description)
    {
        if (!writeFile(folder + name, setText(description)))
            qFatal("cannot write a set");
    }

    pryx::Navigator &makeGame()
    {
        // A second call replaces the game, and references into the earlier one then dangle.
        game = std::make_unique<pryx::Navigator>(services(), programDir);
        return *game;
    }

    frmSelect &window()
    {
        // A test that has to set up game state before the window exists calls makeGame() itself
        // first.
        if (!game)
            makeGame();
        return game->Select();
    }

    // "mark text" per entry, in list order.
    QStringList entries()
    {
        QStringList out;
        QListWidget *list = window().lstQuestions;
        // The number stored under Qt::UserRole is the entry's location: 0 for the program folder,
        // 1 for the documents folder.
        for (int row = 0; row < list->count(); ++row)
            out << QString::number(list->item(row)->data(Qt::UserRole).toInt()) + QLatin1Char(' ') +
                       list->item(row)->text();
        return out;
    }

    // Selects the entry whose text starts with this file name and tab.
    bool select(const QString &fileName, int location = -1)
    {
        QListWidget *list = window().lstQuestions;
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            // Including the tab makes the whole file name match, not just its beginning. A
            // negative location accepts either folder.
            if (item->text().startsWith(fileName + QLatin1Char('\t')) &&
                (location < 0 || item->data(Qt::UserRole).toInt() == location)) {
                list->setCurrentItem(item);
                item->setSelected(true);
                return true;
            }
        }
        return false;
    }
};

} // namespace pryxtest
