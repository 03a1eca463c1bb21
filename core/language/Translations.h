#pragma once
// The language of the texts: the translators of our own catalogue and of
// Qt's own texts (the standard buttons), for the language asked for or else
// the system's. The game and pryxsets load them the same way.
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace pryx {

// The environment variable that names the language when no --language is given.
inline constexpr char kLanguageVariable[] = "PRYX_LANGUAGE";

// Our catalogue's base name: "pryxtriv_de.qm" and so on.
inline const QString kCatalogueName = QStringLiteral("pryxtriv");

// A language code as the command line and the environment may give it: two
// or three lower-case letters, optionally "_" or "-" and a two-letter country
// or a three-digit region ("de", "de_AT", "pt-BR", "es_419"). Nothing else
// ever reaches a file name.
bool IsLanguageCode(const QString &code);

// The code with "-" as "_", as the catalogues are named.
QString CatalogueLanguage(const QString &code);

// The language asked for: --language CODE (or --language=CODE) among the
// arguments, else the environment variable, else empty for the system's.
// A bad code in the environment is passed over (`environmentRefused` says
// so); a bad or missing one on the command line is for the argument parser
// to refuse, in the language of the environment or the system.
QString RequestedLanguage(const QStringList &arguments, const QString &environmentValue,
                          bool *environmentRefused = nullptr);

// The note that the environment's code was passed over.
QString RefusedVariableNote(const QString &environmentValue);

struct InstalledTranslations {
    QString catalogue; // the file of ours that was loaded, empty for none
    QString qt;        // Qt's own, empty for none
};

// Installs into `app` the translators for `language` (empty: the system's
// languages, as the locale settings list them): our catalogue from
// `catalogueFolder`, then Qt's own base translation when it is installed.
// English, and a language without a catalogue, load nothing: the texts stay
// as they are written.
InstalledTranslations InstallTranslations(QCoreApplication &app, const QString &language,
                                          const QString &catalogueFolder);

// For a language asked for by name (not the system's) that has no catalogue:
// the note that the texts stay in English; empty otherwise.
QString MissingTranslationNote(const QString &language, const InstalledTranslations &installed);

// True for a code of English, whose texts need no catalogue.
bool IsEnglish(const QString &language);

} // namespace pryx
