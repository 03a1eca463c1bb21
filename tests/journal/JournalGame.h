#pragma once
// A real board on scripted seams whose game is journaled into a temporary
// data folder, and a host who plays on from whatever the board shows.
#include "JournalText.h"
#include "tests/board/BoardPlay.h"

#include "game/GameContext.h"
#include "game/GameJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pryxtest {

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The files in a folder other than the lock, sorted.
inline QStringList FilesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("game.journal.lock"));
    return names;
}

class JournaledBoard : public BoardPlay {
public:
    explicit JournaledBoard(QVector<double> draws = {0.99, 0.95}) : BoardPlay(std::move(draws))
    {
        game.reset();
        pryx::Services seams = services();
        seams.journal = &store;
        game = std::make_unique<pryx::Navigator>(seams, dir.path());
        installed = sound.install(game->context.state);
    }
    ~JournaledBoard()
    {
        sound.onStatusRead(nullptr);
        game.reset(); // before the store it writes into
    }

    pryx::GameJournal &journal() { return *game->context.journal(); }
    QString journalPath() const { return store.journalPath(); }
    pryx::JournalReading read() const { return pryx::ReadJournal(ReadAll(journalPath())); }

    // The host plays on until the board closes: TV clicks three seconds
    // apart, team 1 scores each clue, then the next cell in play (or any
    // cell, to move on). False when the game does not end.
    bool playToEnd(int maxSteps = 2000)
    {
        for (int step = 0; !closed(); ++step) {
            if (step >= maxSteps)
                return false;
            if (tvShown()) {
                nextOnTV();
                if (!closed() && !tvShown())
                    key(Qt::Key_1);
                continue;
            }
            int cell = 0;
            while (cell < 30 && board->vseQuestion[cell]->caption().isEmpty())
                ++cell;
            press(cell < 30 ? cell : 0);
        }
        return true;
    }

    QTemporaryDir data;
    pryx::JournalStore store{data.filePath(QStringLiteral("PryxTriv"))};
};

} // namespace pryxtest
