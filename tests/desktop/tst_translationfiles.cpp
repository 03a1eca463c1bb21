// Every translation source is finished: each text of the sources has a
// translation that keeps its placeholders and its closing line break, in a
// file of the language its name says.
#include "TsFile.h"

#include <QDir>
#include <QtTest>

using pryxtest::TsMessage;

// The language list and the folder are macros that must be defined when this is compiled.
class tst_translationfiles : public QObject {
    Q_OBJECT

private slots:
    void everyLanguageHasItsFile();
    void finished_data();
    void finished();
};

void tst_translationfiles::everyLanguageHasItsFile()
{
    const QStringList languages = QStringLiteral(PRYX_LANGUAGES).split(QLatin1Char(','));
    for (const QString &language : languages)
        QVERIFY2(QFile::exists(QStringLiteral(PRYX_TRANSLATIONS_DIR "/pryxtriv_%1.ts").arg(language)),
                 qPrintable(language));
    const QStringList files = QDir(QStringLiteral(PRYX_TRANSLATIONS_DIR)).entryList({QStringLiteral("*.ts")});
    // Every listed language has its file by now, so equal counts mean that there is no source for
    // an unlisted one.
    QCOMPARE(files.size(), languages.size());
}

void tst_translationfiles::finished_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(PRYX_TRANSLATIONS_DIR));
    // One row per file, named after it, so a failure names the language.
    for (const QString &name : dir.entryList({QStringLiteral("*.ts")}))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void tst_translationfiles::finished()
{
    QFETCH(QString, path);
    const pryxtest::TsFile ts = pryxtest::ReadTsFile(path);
    // Checked first, since a file that breaks off midway still yields the messages before the
    // break.
    QVERIFY2(ts.error.isEmpty(), qPrintable(ts.error));
    // Everything after the first underscore: "pryxtriv_de.ts" gives "de", and a name ending in
    // "_pt_BR" would give "pt_BR".
    const QString named = QFileInfo(path).completeBaseName().section(QLatin1Char('_'), 1);
    QCOMPARE(ts.language, named);
    QVERIFY(!ts.messages.isEmpty());

    // Collected over the whole file, so one run shows all texts that need work.
    QStringList problems;
    for (const TsMessage &message : ts.messages) {
        const QString where = message.context + QStringLiteral(": \"") + message.source.left(60) + QLatin1Char('"');
        // Each message reports its first problem only; an unfinished, vanished or obsolete one
        // isn't examined further.
        if (!message.type.isEmpty())
            problems << message.type + QStringLiteral(" ") + where;
        else if (message.translation.isEmpty())
            problems << QStringLiteral("empty ") + where;
        else if (pryxtest::Placeholders(message.translation) != pryxtest::Placeholders(message.source))
            problems << QStringLiteral("placeholders differ in ") + where;
        else if (message.source.endsWith(QLatin1Char('\n')) != message.translation.endsWith(QLatin1Char('\n')))
            problems << QStringLiteral("closing line break differs in ") + where;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_translationfiles)
#include "tst_translationfiles.moc"
