#include "core/language/Translations.h"
#include "pryxsets/PryxSetsCommands.h"

#include <QCoreApplication>
#include <QStringList>

#include <optional>

namespace {

void PrintLine(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// Takes a leading --language CODE (or --language=CODE) off the arguments:
// its code, empty without one, or nothing when the code is missing or bad.
// Only before the command, so no value of a command is ever taken for it.
std::optional<QString> TakeLanguageOption(QStringList &arguments)
{
    if (arguments.isEmpty())
        return QString();
    const QString &first = arguments.first();
    QString code;
    if (first == QLatin1String("--language")) {
        if (arguments.size() < 2)
            return std::nullopt;
        code = arguments[1];
        arguments.remove(0, 2);
    } else if (first.startsWith(QLatin1String("--language="))) {
        code = first.mid(11);
        arguments.removeFirst();
    } else {
        return QString();
    }
    return pryx::IsLanguageCode(code) ? std::optional<QString>(code) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const std::optional<QString> option = TakeLanguageOption(arguments);

    // The language first, so the usage and every message come in it.
    const QString variable = qEnvironmentVariable(pryx::kLanguageVariable);
    bool variableRefused = false;
    const QString language = pryx::RequestedLanguage(
        option ? QStringList{QStringLiteral("--language"), *option} : QStringList(), variable, &variableRefused);
    const pryx::InstalledTranslations installed = pryx::InstallTranslations(
        app, language, QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    if (variableRefused)
        PrintLine(stderr, QStringLiteral("pryxsets: ") + pryx::RefusedVariableNote(variable));
    const QString missing = pryx::MissingTranslationNote(language, installed);
    if (!missing.isEmpty())
        PrintLine(stderr, QStringLiteral("pryxsets: ") + missing);
    if (!option) {
        PrintLine(stderr, QCoreApplication::translate(
                              "pryxsets", "pryxsets: --language takes a language code such as de, fr or es"));
        std::fputs(pryx::sets::UsageText().toUtf8().constData(), stderr);
        return pryx::sets::kExitUsage;
    }

    const int code = pryx::sets::RunCommand(arguments, stdout, stderr);
    std::fflush(stdout);
    return code;
}
