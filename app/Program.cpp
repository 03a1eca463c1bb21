#include "app/Program.h"

#include "core/rules/Random.h"
#include "dialogs/FileDialogBackend.h"
#include "game/GameJournal.h"
#include "platform/Clock.h"
#include "platform/PanelAccessibility.h"
#include "platform/Prompts.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

namespace pryx {

void PrepareApplication(QApplication &app)
{
    Q_UNUSED(app);
    QApplication::setApplicationName(QStringLiteral("PryxTriv"));
    // No display name: Qt would append it to every window's caption; the
    // message boxes carry the program title themselves.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/pryxtriv.png")));
    pryx::InstallAccessibility();
}

int PrimaryScreenWidthInPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->geometry().width() * screen->devicePixelRatio()) : 1024;
}

struct Program::RealSeams {
    MessageBoxPrompts prompts;
    SteadyClock clock;
    EventLoopSleeper sleeper;
    SeededRandom random;
    QtFileDialogBackend dialogs;
    JournalStore journal; // in the user's application data folder

    Services services()
    {
        Services seams{&prompts, &clock, &sleeper, &random, &dialogs};
        seams.journal = &journal;
        return seams;
    }
};

Program::Program(QString programFolder) : real_(std::make_unique<RealSeams>())
{
    game_ = std::make_unique<Navigator>(real_->services(), std::move(programFolder));
}

Program::Program(Services services, QString programFolder)
    : game_(std::make_unique<Navigator>(services, std::move(programFolder)))
{
}

// The game (and its windows) go before the seams they use.
Program::~Program()
{
    game_.reset();
}

void Program::Start()
{
    game_->Start(PrimaryScreenWidthInPixels());
}

int Program::Run(QApplication &app)
{
    Q_UNUSED(app);
    Start();
    return QApplication::exec();
}

int RunProgram(QApplication &app, const QString &programFolder)
{
    PrepareApplication(app);
    Program program(programFolder);
    return program.Run(app);
}

} // namespace pryx
