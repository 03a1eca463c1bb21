#include "app/Program.h"

#include "buzzers/BuzzerServer.h"
#include "core/rules/Random.h"
#include "dialogs/FileDialogBackend.h"
#include "game/GameJournal.h"
#include "platform/Clock.h"
#include "platform/PanelAccessibility.h"
#include "platform/Prompts.h"
#include "platform/Sleeper.h"

#include <QApplication>
#include <QIcon>
#include <QRandomGenerator>
#include <QScreen>
#include <cstdio>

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
    // A PIN must not follow from the clock the daily doubles are seeded from.
    SeededRandom pinRandom;

    RealSeams() { pinRandom.seed(QRandomGenerator::system()->generate64()); }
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
    pinRandom_ = &real_->pinRandom;
    game_->SetBuzzerSettings({}, pinRandom_);
}

Program::Program(Services services, QString programFolder)
    : game_(std::make_unique<Navigator>(services, std::move(programFolder))), pinRandom_(services.random)
{
    game_->SetBuzzerSettings({}, pinRandom_);
}

// The game (its buzzers and windows) goes before the seams it uses.
Program::~Program()
{
    game_.reset();
}

bool Program::StartBuzzers(const buzzers::BuzzerSettings &settings)
{
    game_->SetBuzzerSettings(settings, pinRandom_);
    QString error;
    if (game_->TurnBuzzersOn(&error))
        return true;
    const QString text = QStringLiteral("The phone buzzers could not start: ") + error;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    game_->context.services.prompts->tell(text, PromptIcon::Exclamation);
    return false;
}

void Program::StopBuzzers()
{
    game_->TurnBuzzersOff();
}

std::optional<ProgramOptions> ParseProgramArguments(const QStringList &arguments, QString *error)
{
    ProgramOptions options;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--buzzers")) {
            options.buzzers = true;
        } else if (argument.startsWith(QLatin1String("--buzzers="))) {
            bool ok = false;
            const uint port = argument.mid(10).toUInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                if (error)
                    *error =
                        QStringLiteral("--buzzers=PORT takes a port from 1 to 65535, not \"%1\"").arg(argument.mid(10));
                return std::nullopt;
            }
            options.buzzers = true;
            options.buzzerPort = quint16(port);
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else {
            if (error)
                *error = QStringLiteral("unknown argument \"%1\"").arg(argument);
            return std::nullopt;
        }
    }
    return options;
}

QString ProgramUsage()
{
    return QStringLiteral("usage: PryxTriv [--buzzers[=PORT]]\n"
                          "  --buzzers[=PORT]  phones as buzzers: serve the buzzer page on the LAN\n"
                          "                    (port 8765 unless given)\n");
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
    QString error;
    const std::optional<ProgramOptions> options = ParseProgramArguments(QCoreApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "PryxTriv: %s\n%s", qPrintable(error), qPrintable(ProgramUsage()));
        return 2;
    }
    if (options->help) {
        std::fprintf(stdout, "%s", qPrintable(ProgramUsage()));
        return 0;
    }
    PrepareApplication(app);
    Program program(programFolder);
    if (options->buzzers) {
        buzzers::BuzzerSettings settings;
        settings.port = options->buzzerPort;
        program.StartBuzzers(settings);
    }
    return program.Run(app);
}

} // namespace pryx
