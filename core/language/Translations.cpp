#include "core/language/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace pryx {

bool IsLanguageCode(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}([_-]([A-Z]{2}|[0-9]{3}))?$"));
    return pattern.match(code).hasMatch();
}

QString CatalogueLanguage(const QString &code)
{
    QString name = code;
    return name.replace(QLatin1Char('-'), QLatin1Char('_'));
}

bool IsEnglish(const QString &language)
{
    return language == QLatin1String("en") || language.startsWith(QLatin1String("en_")) ||
           language.startsWith(QLatin1String("en-"));
}

QString RequestedLanguage(const QStringList &arguments, const QString &environmentValue, bool *environmentRefused)
{
    if (environmentRefused)
        *environmentRefused = false;
    const QString option = QStringLiteral("--language");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString code;
        if (arguments[i] == option && i + 1 < arguments.size())
            code = arguments[i + 1];
        else if (arguments[i].startsWith(option + QLatin1Char('=')))
            code = arguments[i].mid(option.size() + 1);
        else if (arguments[i] == QLatin1String("--"))
            break; // files from here on
        else
            continue;
        if (IsLanguageCode(code))
            return code;
        break;
    }
    if (environmentValue.isEmpty())
        return {};
    if (IsLanguageCode(environmentValue))
        return environmentValue;
    if (environmentRefused)
        *environmentRefused = true;
    return {};
}

QString RefusedVariableNote(const QString &environmentValue)
{
    return QCoreApplication::translate("pryx::Translations",
                                       "%1=\"%2\" is not a language code such as de, fr or es; the system's "
                                       "language is used.")
        .arg(QLatin1String(kLanguageVariable), environmentValue);
}

namespace {

// A translator owned by the application for the file `name` in `folder`
// (QTranslator drops the country and then the language part when there is
// no file of that name), or nothing when none could be loaded.
QString Install(QCoreApplication &app, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(name, folder) || translator->isEmpty()) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
}

} // namespace

InstalledTranslations InstallTranslations(QCoreApplication &app, const QString &language,
                                          const QString &catalogueFolder)
{
    InstalledTranslations installed;
    // The languages in the order of preference; English, the texts as they
    // are written, ends the search wherever it stands.
    const QStringList preferred = language.isEmpty() ? QLocale::system().uiLanguages() : QStringList{language};
    for (const QString &entry : preferred) {
        const QString code = CatalogueLanguage(entry);
        if (IsEnglish(code) || code == QLatin1String("C"))
            break;
        if (!IsLanguageCode(code))
            continue; // a form no catalogue is named by ("zh_Hans_CN")
        installed.catalogue = Install(app, kCatalogueName + QLatin1Char('_') + code, catalogueFolder);
        if (installed.catalogue.isEmpty())
            continue;
        // Qt's own texts in the same language, so a message box speaks one language.
        installed.qt =
            Install(app, QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        break;
    }
    return installed;
}

QString MissingTranslationNote(const QString &language, const InstalledTranslations &installed)
{
    if (language.isEmpty() || IsEnglish(language) || !installed.catalogue.isEmpty())
        return {};
    // No catalogue is loaded when this is said, so it is said as written.
    return QStringLiteral("There is no translation into \"%1\": the texts stay in English.").arg(language);
}

} // namespace pryx
