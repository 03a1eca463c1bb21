#include "app/Game.h"
#include "dialogs/FileDialogBackend.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/Random.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("PryxTriv"));
    QApplication::setApplicationDisplayName(pryx::kProgramTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/pryxtriv.png")));

    pryx::MessageBoxPrompts prompts;
    pryx::SteadyClock clock;
    pryx::EventLoopSleeper sleeper;
    pryx::SeededRandom random;
    pryx::QtFileDialogBackend dialogs;
    pryx::Game game({&prompts, &clock, &sleeper, &random, &dialogs}, QCoreApplication::applicationDirPath());

    // The primary screen's width in device pixels picks the picture set.
    const QScreen *screen = QGuiApplication::primaryScreen();
    game.Start(screen ? qRound(screen->geometry().width() * screen->devicePixelRatio()) : 1024);
    return app.exec();
}
