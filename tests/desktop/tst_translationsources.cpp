// lupdate, run over the sources into scratch copies of the translation
// sources, finds every text the sources hold already there, and none that
// they no longer hold: a text written without its translation fails here.
#include "TsFile.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Runs one check per translation file. The data function lists the *.ts files of the translations
// folder. For each, the test copies the file to a temporary folder, lets lupdate rewrite the copy
// from the sources, and compares the message keys of the kept file and of the copy in both
// directions. lupdate is given the copy alone, so a run leaves the kept translations as they were.
// The tool path, the folders and the list of translated folders are PRYX_ macros the build has to
// define.
class tst_translationsources : public QObject {
    Q_OBJECT

private slots:
    void sourcesAndTranslationsAgree_data();
    void sourcesAndTranslationsAgree();
};

namespace {

// A set drops order and repeats, so the comparison is only about which keys are present.
QSet<QString> Keys(const pryxtest::TsFile &ts)
{
    QSet<QString> keys;
    for (const pryxtest::TsMessage &message : ts.messages)
        keys.insert(message.key());
    return keys;
}

// Sorted because a QSet has no stable order; otherwise the same failure would print differently
// from run to run.
QString Listed(QSet<QString> keys)
{
    QStringList list(keys.begin(), keys.end());
    list.sort();
    return QStringLiteral("\n  ") + list.join(QStringLiteral("\n  "));
}

} // namespace

void tst_translationsources::sourcesAndTranslationsAgree_data()
{
    QTest::addColumn<QString>("name");
    // The file name serves as row tag and as data, so a failure names the translation it is about.
    for (const QString &name : QDir(QStringLiteral(PRYX_TRANSLATIONS_DIR)).entryList({QStringLiteral("*.ts")}))
        QTest::newRow(qPrintable(name)) << name;
}

void tst_translationsources::sourcesAndTranslationsAgree()
{
    QFETCH(QString, name);
    // Checked before any work, so a machine without the tool reports a skip and not a failure.
    if (!QFile::exists(QStringLiteral(PRYX_LUPDATE)))
        QSKIP("lupdate is not installed (Debian package qt6-l10n-tools)");
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(name);
    QVERIFY(QFile::copy(QStringLiteral(PRYX_TRANSLATIONS_DIR "/") + name, copy));
    // QFile::copy carries the permissions over, and lupdate could not rewrite a copy taken from a
    // read-only checkout.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // The -no-obsolete option makes the second comparison work: without it lupdate keeps entries
    // whose text has left the sources, and they would still be found in the copy.
    QStringList arguments{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                          QStringLiteral("-extensions"),  QStringLiteral("cpp,h"),      QStringLiteral("-I"),
                          QStringLiteral(PRYX_SOURCE_DIR)};
    for (const QString &folder : QStringLiteral(PRYX_TRANSLATED_FOLDERS).split(QLatin1Char(',')))
        arguments << QStringLiteral(PRYX_SOURCE_DIR "/") + folder;
    arguments << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    // Merged so that readAll below also holds what lupdate wrote to its error output.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(PRYX_LUPDATE), arguments);
    // -1 waits without a time limit; the result is false when the process could not be started.
    QVERIFY(lupdate.waitForFinished(-1));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, lupdate.readAll().constData());

    const pryxtest::TsFile kept = pryxtest::ReadTsFile(QStringLiteral(PRYX_TRANSLATIONS_DIR "/") + name);
    const pryxtest::TsFile updated = pryxtest::ReadTsFile(copy);
    // Both files must have been read without error before their key sets can be compared.
    QVERIFY2(kept.error.isEmpty() && updated.error.isEmpty(), qPrintable(kept.error + updated.error));
    const QSet<QString> inSources = Keys(updated);
    const QSet<QString> translated = Keys(kept);
    QVERIFY2((inSources - translated).isEmpty(),
             qPrintable(QStringLiteral("texts of the sources missing from %1 (cmake --build build --target "
                                       "update_translations, then translate them):%2")
                            .arg(name, Listed(inSources - translated))));
    QVERIFY2(
        (translated - inSources).isEmpty(),
        qPrintable(
            QStringLiteral("texts of %1 the sources no longer hold:%2").arg(name, Listed(translated - inSources))));
}

QTEST_GUILESS_MAIN(tst_translationsources)
#include "tst_translationsources.moc"
