// The language of the texts: our catalogue and Qt's own for --language CODE,
// PRYX_LANGUAGE or the system's languages, in that order; English, and a
// language without a catalogue, load nothing. The game and pryxsets find the
// catalogues beside themselves.
#include "app/Program.h"
#include "core/language/Translations.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Read from the environment before main() runs. Both the lookup of the catalogues and the start of
// the real programs build their paths on it, so with the variable unset, programs() would look for
// "/PryxTriv".
const QString kProgramDir = qEnvironmentVariable("PRYX_PROGRAM_DIR");
// French sets a no-break space before its colon. Written as a code point, it can't be mistaken for
// a plain space, which would make the comparisons fail.
const QChar kNoBreak(0x00A0);

// Reaches the translators that are children of the application object, at any depth; one with
// another parent would stay installed. findChildren() returns a list of its own, so deleting the
// children inside the loop doesn't disturb the iteration.
void RemoveTranslators()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// A text without a line break comes back whole, and an empty one stays empty: "uso: x\nmore" gives
// "uso: x".
QString FirstLine(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

// Tests the choice in three steps: requested() checks which code wins, installed() loads the
// catalogues into this process, and programs() starts the built programs and reads their output.
// Qt Test runs each test once for every row its _data function adds.
class tst_languages : public QObject {
    Q_OBJECT

private slots:
    void requested_data();
    void requested();
    void installed_data();
    void installed();
    void programs_data();
    void programs();
    // Qt Test calls this after every row, also after a failed one. Without it the German texts of
    // one installed() row would still be in place for the English rows.
    void cleanup() { RemoveTranslators(); }
};

void tst_languages::requested_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("language");
    // True only when the variable itself is rejected. A bad option doesn't set it, as the row with
    // "DE" shows.
    QTest::addColumn<bool>("variableRefused");
    // An empty result means that neither source named a language, which leaves the choice to the
    // system's settings.
    QTest::newRow("nothing: the system's") << QStringList() << ""
                                           << "" << false;
    QTest::newRow("the variable") << QStringList() << "fr"
                                  << "fr" << false;
    QTest::newRow("the option before the variable") << QStringList{"--language", "es"} << "de"
                                                    << "es" << false;
    // The file name ahead of the option doesn't end the search for it, and the country part is
    // kept in the result.
    QTest::newRow("--language=CODE") << QStringList{"x.TQ2", "--language=de_AT"} << ""
                                     << "de_AT" << false;
    QTest::newRow("a bad option leaves the variable") << QStringList{"--language", "DE"} << "fr"
                                                      << "fr" << false;
    // The option is the last argument, so there is no code to take and the variable decides.
    QTest::newRow("an option without its code") << QStringList{"--language"} << "es"
                                                << "es" << false;
    QTest::newRow("after --, a file") << QStringList{"--", "--language", "de"} << ""
                                      << "" << false;
    QTest::newRow("a bad variable: the system's") << QStringList() << "de;rm -rf"
                                                  << "" << true;
    QTest::newRow("a path in the variable") << QStringList() << "../../etc/x"
                                            << "" << true;
}

void tst_languages::requested()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, language);
    QFETCH(bool, variableRefused);
    // Starts as the opposite of what the row expects, so the call has to write the flag in both
    // cases. If it left the flag alone when nothing is wrong, the rows expecting false would still
    // see true and fail.
    bool refused = !variableRefused;
    QCOMPARE(pryx::RequestedLanguage(arguments, variable, &refused), language);
    QCOMPARE(refused, variableRefused);
}

void tst_languages::installed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("catalogue"); // the file loaded, empty for none
    QTest::addColumn<QString>("usage");     // the first line of the game's usage
    QTest::addColumn<QString>("cancel");    // Qt's standard button, when Qt's translation is installed
    // The same line as tail with its first word untranslated; only that word differs between the
    // languages.
    const QString english = QStringLiteral("usage: PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]");
    const QString tail = QStringLiteral(" PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]");
    QTest::newRow("de") << "de"
                        << "pryxtriv_de.qm"
                        << "Aufruf:" + tail << "Abbrechen";
    QTest::newRow("fr") << "fr"
                        << "pryxtriv_fr.qm"
                        << "usage" + QString(kNoBreak) + ":" + tail << "Annuler";
    QTest::newRow("es") << "es"
                        << "pryxtriv_es.qm"
                        << "uso:" + tail << "Cancelar";
    QTest::newRow("a country falls back to its language") << "de_AT"
                                                          << "pryxtriv_de.qm"
                                                          << "Aufruf:" + tail << "Abbrechen";
    // The hyphen is accepted as a separator like the underscore, and the region is dropped:
    // "es-419" finds the catalogue for "es".
    QTest::newRow("written with a hyphen") << "es-419"
                                           << "pryxtriv_es.qm"
                                           << "uso:" + tail << "Cancelar";
    QTest::newRow("English: the texts as written") << "en"
                                                   << "" << english << "Cancel";
    QTest::newRow("English of a country") << "en_GB"
                                          << "" << english << "Cancel";
    // Nor Qt's own then: a message box speaks one language.
    QTest::newRow("a language without a catalogue") << "it"
                                                    << "" << english << "Cancel";
}

// Installs into the test's own application, then asks for texts. The usage must be fetched after
// the installation, as a text already translated doesn't change when a translator is added.
void tst_languages::installed()
{
    QFETCH(QString, language);
    QFETCH(QString, catalogue);
    QFETCH(QString, usage);
    QFETCH(QString, cancel);
    const pryx::InstalledTranslations installed =
        pryx::InstallTranslations(*QCoreApplication::instance(), language, pryx::TranslationsFolder(kProgramDir));
    // An empty path has an empty file name, so rows that load nothing compare equal to their empty
    // column.
    QCOMPARE(QFileInfo(installed.catalogue).fileName(), catalogue);
    QCOMPARE(FirstLine(pryx::ProgramUsage()), usage);
    // A note is due only when a language was asked for, no catalogue was found and it isn't
    // English. Of these rows only "it" expects one; "en" and "en_GB" load nothing and stay silent.
    QCOMPARE(pryx::MissingTranslationNote(language, installed).isEmpty(),
             !catalogue.isEmpty() || language == "en" || language.startsWith("en_"));

    // The prefix "pryxtriv_" is nine characters long, so mid(9, 2) takes "de" from
    // "pryxtriv_de.qm" and gives "qtbase_de.qm". This works for two-letter codes only.
    const QString qtFile = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_") +
                           catalogue.mid(9, 2) + QStringLiteral(".qm");
    // Qt's own translations may not be installed on the machine. Then even the German row must
    // report no Qt file and keep "Cancel" in English, and the cancel column goes unused.
    if (catalogue.isEmpty() || !QFile::exists(qtFile)) {
        QVERIFY(installed.qt.isEmpty());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        return;
    }
    QCOMPARE(installed.qt, qtFile);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

// The real programs, with the environment a desktop gives them.
void tst_languages::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    // Each entry is NAME=value and is laid over the neutral environment that programs() prepares.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the first line of standard output
    QTest::addColumn<QString>("err"); // a line standard error must hold (empty: anything)
    // Begins with a space, since each row puts the translated word for "usage" in front of it.
    const QString game = QStringLiteral(" PryxTriv [--buzzers[=PORT]] [--language CODE] [FILE]");
    const QStringList help{"--help"};
    QTest::newRow("game, --language de") << "PryxTriv" << QStringList{"--language", "de", "--help"} << QStringList()
                                         << 0 << "Aufruf:" + game << "";
    QTest::newRow("game, PRYX_LANGUAGE") << "PryxTriv" << help << QStringList{"PRYX_LANGUAGE=fr"} << 0
                                         << "usage" + QString(kNoBreak) + ":" + game << "";
    QTest::newRow("game, the system's language")
        << "PryxTriv" << help << QStringList{"LC_ALL=es_ES.UTF-8"} << 0 << "uso:" + game << "";
    // There is no catalogue for "it", so the next entry of the list, "de", is taken.
    QTest::newRow("game, the system's list of languages")
        << "PryxTriv" << help << QStringList{"LANGUAGE=it:de", "LANG=it_IT.UTF-8"} << 0 << "Aufruf:" + game << "";
    // English needs no catalogue and still counts as found: the search ends there and never
    // reaches "de".
    QTest::newRow("game, English first in the list")
        << "PryxTriv" << help << QStringList{"LANGUAGE=en:de", "LANG=de_DE.UTF-8"} << 0 << "usage:" + game << "";
    // The language applies although --help comes first on the command line.
    QTest::newRow("game, --language en over PRYX_LANGUAGE")
        << "PryxTriv" << QStringList{"--help", "--language=en"} << QStringList{"PRYX_LANGUAGE=de"} << 0
        << "usage:" + game << "";
    // The refused variable doesn't stop the program: it exits with 0, falls back to LANG, and the
    // warning itself is already in German.
    QTest::newRow("game, a bad PRYX_LANGUAGE")
        << "PryxTriv" << help << QStringList{"PRYX_LANGUAGE=x/y", "LANG=de_DE.UTF-8"} << 0 << "Aufruf:" + game
        << "PryxTriv: PRYX_LANGUAGE=\"x/y\" ist kein Sprachcode wie de, fr "
           "oder es; die Sprache des Systems wird verwendet.";
    // The out column is empty, so standard output isn't compared here; the exit code and the error
    // line decide.
    QTest::newRow("game, a bad argument in German")
        << "PryxTriv" << QStringList{"--language", "de", "--bogus"} << QStringList() << 2 << ""
        << QStringLiteral("PryxTriv: unbekanntes Argument „--bogus“");
    QTest::newRow("pryxsets, --language es")
        << "pryxsets" << QStringList{"--language", "es", "--help"} << QStringList() << 0 << "Uso:"
        << "";
    QTest::newRow("pryxsets, the system's language")
        << "pryxsets" << help << QStringList{"LC_ALL=fr_FR.UTF-8"} << 0 << "Usage" + QString(kNoBreak) + ":"
        << "";
    QTest::newRow("pryxsets, a language without a catalogue")
        << "pryxsets" << QStringList{"--language=it", "--help"} << QStringList() << 0 << "Usage:"
        << "pryxsets: There is no translation into \"it\": the texts stay in English.";
    QTest::newRow("pryxsets, a bad code")
        << "pryxsets" << QStringList{"--language", "de/../x", "--help"} << QStringList() << 2 << ""
        << "pryxsets: --language takes a language code such as de, fr or es";
    // After the command it is the command's: here lookup's DEFAULT.
    QTest::newRow("pryxsets, --language after the command")
        << "pryxsets" << QStringList{"lookup", "/nonexistent/x.TQ2", "Round1", "Description", "--language"}
        << QStringList() << 0 << "--language"
        << "";
}

void tst_languages::programs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would carry the language of the tester's own session into the child and change the
    // result of rows that don't set them.
    for (const char *name : {"PRYX_LANGUAGE", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(name));
    // The neutral start for every row. The row's own assignments follow, so LANG=de_DE.UTF-8 in a
    // row replaces this value.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // Splits at the first equals sign only; a value that contains another one is kept whole.
    for (const QString &assignment : environment)
        env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(kProgramDir + QLatin1Char('/') + program, arguments);
    // Waits without a time limit. It also returns false when the program could not be started, so
    // a missing binary fails here.
    QVERIFY(process.waitForFinished(-1));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // Comes before the exit code, which means something only after a normal exit. The child's
    // error text is shown on failure.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QCOMPARE(process.exitCode(), exitCode);
    if (!out.isEmpty())
        QCOMPARE(FirstLine(output), out);
    // One whole line must equal the expected text; other lines around it are allowed.
    if (!err.isEmpty())
        QVERIFY2(errors.split(QLatin1Char('\n')).contains(err), qPrintable(errors));
}

// Creates a QCoreApplication, which installed() and cleanup() use, and needs no display.
QTEST_GUILESS_MAIN(tst_languages)
#include "tst_languages.moc"
