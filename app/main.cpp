#include "app/Game.h"
#include "dialogs/FileDialogBackend.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/Random.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PryxTriv"));
    QApplication::setApplicationDisplayName(pryx::kProgramTitle);

    pryx::MessageBoxPrompts prompts;
    pryx::SteadyClock clock;
    pryx::EventLoopSleeper sleeper;
    pryx::SeededRandom random;
    pryx::QtFileDialogBackend dialogs;
    pryx::Game game({&prompts, &clock, &sleeper, &random, &dialogs}, QCoreApplication::applicationDirPath());

    const QScreen *screen = QGuiApplication::primaryScreen();
    game.Start(screen ? screen->geometry().width() : 1024);
    return app.exec();
}
