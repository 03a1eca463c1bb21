/*
 * Takes the program from its command line to the event loop: RunProgram installs the translations,
 * parses the arguments, builds a Program and runs it. A Program owns the Navigator and, unless the
 * caller hands in its own, the seams the Navigator works with. Buzzers asked for on the command
 * line start before the first window is shown, while the set file is only stored and is acted on
 * in Start. A refused command line or a request for help ends the run before a Program exists.
 */
#include "app/Program.h"

#include "app/desktop/SetFileArgument.h"
#include "buzzers/BuzzerServer.h"
#include "core/language/Translations.h"
#include "core/rules/Random.h"
#include "dialogs/FileDialogBackend.h"
#include "editor/frmEditor.h"
#include "game/GameJournal.h"
#include "game/Preferences.h"
#include "game/Startup.h"
#include "platform/Clock.h"
#include "platform/PanelAccessibility.h"
#include "platform/Prompts.h"
#include "platform/Sleeper.h"
#include "select/frmSelect.h"

#include <QApplication>
#include <QDir>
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
    // Qt gives the geometry in device-independent pixels: a width of 1280 at a ratio of 1.5
    // becomes 1920.
    return screen ? qRound(screen->geometry().width() * screen->devicePixelRatio()) : 1024;
}

namespace {

// PRYX_RANDOM_SEED=N: every round's daily doubles are drawn from N instead of
// the clock, so a scripted run (the screen-reader test, screenshots to
// compare) meets the same board each time.
constexpr char kRandomSeedVariable[] = "PRYX_RANDOM_SEED";

std::unique_ptr<Random> DailyDoubleRandom()
{
    bool isNumber = false;
    // An unset variable reads as an empty string, which is no number, and neither is text such as
    // "abc"; both lead to the SeededRandom below. 0 is a number and so a valid fixed seed.
    const quint64 fixed = qEnvironmentVariable(kRandomSeedVariable).toULongLong(&isNumber);
    if (isNumber)
        return std::make_unique<FixedSeedRandom>(fixed);
    return std::make_unique<SeededRandom>();
}

} // namespace

// Owns the objects behind the pointers in Services. The pointers lead straight to these members,
// so this object must stay where it is and outlive the Navigator that uses them.
struct Program::RealSeams {
    MessageBoxPrompts prompts;
    SteadyClock clock;
    EventLoopSleeper sleeper;
    std::unique_ptr<Random> random = DailyDoubleRandom();
    QtFileDialogBackend dialogs;
    JournalStore journal; // in the user's application data folder
    SettingsPreferences preferences;
    // A PIN must not follow from the clock the daily doubles are seeded from.
    SeededRandom pinRandom;

    RealSeams() { pinRandom.seed(QRandomGenerator::system()->generate64()); }
    Services services()
    {
        // The five values go in by position, so they must keep the order Services expects; the
        // journal and the preferences are set by name.
        Services seams{&prompts, &clock, &sleeper, random.get(), &dialogs};
        seams.journal = &journal;
        seams.preferences = &preferences;
        return seams;
    }
};

Program::Program(QString programFolder) : real_(std::make_unique<RealSeams>())
{
    game_ = std::make_unique<Navigator>(real_->services(), std::move(programFolder));
    pinRandom_ = &real_->pinRandom;
    // Default settings until StartBuzzers brings others; the host console's switch can then
    // already start a server with PINs from this generator.
    game_->SetBuzzerSettings({}, pinRandom_);
}

// real_ stays null here, as the seams belong to the caller. The PINs are drawn from the caller's
// own random seam, so a scripted one decides them too; if it is null, the Navigator falls back on
// its own generator.
Program::Program(Services services, QString programFolder)
    : game_(std::make_unique<Navigator>(services, std::move(programFolder))), pinRandom_(services.random)
{
    game_->SetBuzzerSettings({}, pinRandom_);
}

// The game (its buzzers and windows) goes before the seams it uses.
Program::~Program()
{
    // The order of the members gives the same result, since game_ is declared after real_ and so
    // destroyed first; the explicit reset keeps it so if they are ever rearranged.
    game_.reset();
}

bool Program::StartBuzzers(const buzzers::BuzzerSettings &settings)
{
    // This also turns off a server the Navigator made under earlier settings; otherwise
    // TurnBuzzersOn would find that one and keep its port.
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

namespace {

// The port of --buzzers=PORT, or nothing with the error set.
std::optional<quint16> BuzzerPort(const QString &text, QString *error)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // Empty text fails in toUInt, so "--buzzers=" is refused. The range is checked before the
    // cast, because quint16 would turn 65537 into 1.
    if (ok && port >= 1 && port <= 65535)
        return quint16(port);
    if (error)
        *error = QCoreApplication::translate("PryxTriv", "--buzzers=PORT takes a port from 1 to 65535, not \"%1\"")
                     .arg(text);
    return std::nullopt;
}

// The code of --language CODE, or nothing with the error set.
std::optional<QString> LanguageCode(const QString &text, bool given, QString *error)
{
    // given is false when --language is the last argument with nothing after it; it then picks the
    // message about a missing code instead of one quoting an empty text.
    if (given && IsLanguageCode(text))
        return text;
    if (error)
        *error = given
                     ? QCoreApplication::translate("PryxTriv",
                                                   "--language takes a language code such as de, fr or es, not \"%1\"")
                           .arg(text)
                     : QCoreApplication::translate("PryxTriv", "--language needs a language code such as de, fr or es");
    return std::nullopt;
}

} // namespace

// Reads the arguments from left to right and stops at the first error. A repeated option overrides
// the earlier one, but a plain --buzzers leaves the port alone: "--buzzers=9000 --buzzers" still
// means port 9000.
std::optional<ProgramOptions> ParseProgramArguments(const QStringList &arguments, QString *error)
{
    ProgramOptions options;
    bool onlyFiles = false; // after "--" every argument is a file
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" counts as a file name, and so does anything after "--", even when it begins
        // with a dash.
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            if (!options.setFile.isEmpty()) {
                if (error)
                    *error =
                        QCoreApplication::translate("PryxTriv", "only one set file can be opened, not \"%1\" as well")
                            .arg(argument);
                return std::nullopt;
            }
            options.setFile = argument;
        } else if (argument == QLatin1String("--")) {
            onlyFiles = true;
        } else if (argument == QLatin1String("--buzzers")) {
            options.buzzers = true;
        } else if (argument.startsWith(QLatin1String("--buzzers="))) {
            // "--buzzers=" is ten characters long, so the port begins at index 10.
            const std::optional<quint16> port = BuzzerPort(argument.mid(10), error);
            if (!port)
                return std::nullopt;
            options.buzzers = true;
            options.buzzerPort = *port;
        } else if (argument == QLatin1String("--language") || argument.startsWith(QLatin1String("--language="))) {
            // "--language" is ten characters long, so a longer argument is the form with "=" and
            // its code begins at index 11.
            const bool joined = argument.size() > 10;
            const bool given = joined || i + 1 < arguments.size();
            // In the separate form ++i also consumes the code: with "--language de" at index 0 the
            // loop goes on at index 2 and does not take "de" for a file.
            const QString text = joined ? argument.mid(11) : given ? arguments[++i] : QString();
            const std::optional<QString> code = LanguageCode(text, given, error);
            if (!code)
                return std::nullopt;
            options.language = *code;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Parsing goes on after this, so a wrong argument later in the line still refuses the
            // whole of it, and the help is not shown as a success.
            options.help = true;
        } else {
            if (error)
                *error = QCoreApplication::translate("PryxTriv", "unknown argument \"%1\"").arg(argument);
            return std::nullopt;
        }
    }
    return options;
}

QString ProgramUsage()
{
    // One single text for the translator, columns and all. It ends with a line break, so
    // RunProgram prints it without adding one.
    return QCoreApplication::translate("PryxTriv",
                                       "usage: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]\n"
                                       "  FILE              a question set (.TQ2) to select in the list, or a set\n"
                                       "                    of the older format (.TQA) to open in the editor\n"
                                       "  --buzzers[=PORT]  phones as buzzers: serve the buzzer page on the LAN\n"
                                       "                    (port 8765 unless given)\n"
                                       "  --language CODE   the language of the texts: de, fr, es or en; without it\n"
                                       "                    PRYX_LANGUAGE, else the system's language\n"
                                       "  -h, --help        show this text\n");
}

QString TranslationsFolder(const QString &programFolder)
{
    return WithTrailingSeparator(programFolder) + QStringLiteral("translations");
}

void Program::Start()
{
    if (setFileAtStart_.isEmpty()) {
        game_->Start(PrimaryScreenWidthInPixels());
        return;
    }
    const SetFileArgument file = CheckSetFileArgument(setFileAtStart_);
    // Only a playable set is passed on, to be selected before an unfinished game is offered. The
    // other two kinds wait until Start has returned, because the editor takes the place of the
    // selection window and the message is shown over it.
    game_->Start(PrimaryScreenWidthInPixels(), file.kind == SetFileArgument::Playable ? file.path : QString());
    if (file.kind == SetFileArgument::OlderFormat) {
        OpenOlderSetInEditor(file.path);
    } else if (file.kind == SetFileArgument::Refused) {
        std::fprintf(stderr, "PryxTriv: %s\n", qPrintable(file.problem));
        game_->context.services.prompts->tell(file.problem, PromptIcon::Exclamation, kProgramTitle,
                                              game_->existingSelect());
    }
}

// The editor's road from the selection window, unless the host resumed a
// game at the start: the board is up then, and the editor waits.
void Program::OpenOlderSetInEditor(const QString &path)
{
    if (game_->existingBoard()) {
        std::fprintf(stderr, "PryxTriv: %s\n",
                     qPrintable(QCoreApplication::translate(
                                    "PryxTriv", "%1 was not opened in the editor: the game that was resumed is on.")
                                    .arg(QDir::toNativeSeparators(path))));
        return;
    }
    // Hidden and not closed, because closing would delete the window; the Navigator shows it again
    // when the editor finishes.
    if (frmSelect *select = game_->existingSelect())
        select->hide();
    frmEditor &editor = game_->Editor();
    // Set before show, the same order as in Navigator::OpenEditor.
    editor.FileToLoad = path;
    editor.show();
}

int Program::Run(QApplication &app)
{
    Q_UNUSED(app);
    Start();
    // Returns when the application is told to quit, as Navigator::EndProgram does, which gives the
    // exit code 0.
    return QApplication::exec();
}

namespace {

void PrintNote(const QString &note)
{
    // An empty note means there is nothing to report, so the results of the note functions can be
    // passed in unchecked.
    if (!note.isEmpty())
        std::fprintf(stderr, "PryxTriv: %s\n", qPrintable(note));
}

} // namespace

int RunProgram(QApplication &app, const QString &programFolder)
{
    // The first entry is the program's own name, which the parser would take for a set file.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The language first, so the usage and every message come in it.
    const QString variable = qEnvironmentVariable(kLanguageVariable);
    bool variableRefused = false;
    const QString language = RequestedLanguage(arguments, variable, &variableRefused);
    const InstalledTranslations installed = InstallTranslations(app, language, TranslationsFolder(programFolder));
    // Neither note stops the program; they go to stderr and the start continues.
    if (variableRefused)
        PrintNote(RefusedVariableNote(variable));
    PrintNote(MissingTranslationNote(language, installed));

    QString error;
    const std::optional<ProgramOptions> options = ParseProgramArguments(arguments, &error);
    if (!options) {
        // The usage goes to stderr with exit code 2 here, but to stdout with 0 for --help, so a
        // script can tell a refused command line from a request for help.
        std::fprintf(stderr, "PryxTriv: %s\n%s", qPrintable(error), qPrintable(ProgramUsage()));
        return 2;
    }
    if (options->help) {
        std::fprintf(stdout, "%s", qPrintable(ProgramUsage()));
        return 0;
    }
    // This comes before the Program is built, whose journal lies in the application data folder:
    // Qt forms that folder's path from the application name.
    PrepareApplication(app);
    // A local object, so the windows and the buzzers are destroyed on return, while the caller's
    // QApplication still exists.
    Program program(programFolder);
    if (options->buzzers) {
        buzzers::BuzzerSettings settings;
        settings.port = options->buzzerPort;
        // The result is not needed: on failure the host has already been told, and the program
        // opens without the buzzers.
        program.StartBuzzers(settings);
    }
    // An empty name, when no file was given, makes Start go straight to the selection window.
    program.OpenAtStart(options->setFile);
    return program.Run(app);
}

} // namespace pryx
