// Imports that cannot complete: the disk fills during the copy, or the
// documents folder is not a folder or may not be written. The documents
// folder never keeps a partial or damaged set, and an older set of the same
// name stays as it was.
#include "FaultGame.h"
#include "tests/support/DiskFull.h"

#include <QListWidget>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace pryxtest;

namespace {

// A file that cannot be opened gives the marker text instead of empty bytes, so a missing file
// shows up in a failed comparison and is not mistaken for an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class tst_ImportFaults : public QObject {
    Q_OBJECT
private slots:
    void importWhenTheDiskFills_data();
    void importWhenTheDiskFills();
    void documentsFolderNotWritable_data();
    void documentsFolderNotWritable();
};

void tst_ImportFaults::importWhenTheDiskFills_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("a new set") << false;
    QTest::newRow("replacing an older set") << true;
}

void tst_ImportFaults::importWhenTheDiskFills()
{
    QFETCH(bool, replacing);
    FaultGame f;
    const QString source = f.folders.root.filePath(QStringLiteral("TriviaNight.TQ2"));
    QVERIFY(QFile::copy(ProgramFolders::built() + QStringLiteral("TriviaNight.TQ2"), source));
    const QByteArray sourceBytes = ReadAll(source);
    const QString destination = f.folders.documents + QStringLiteral("TriviaNight.TQ2");
    // Differs from the source's bytes, so the comparison at the end can tell a kept set from a
    // replaced one.
    const QByteArray oldBytes = "[Round1]\r\nDescription=The older one\r\n";
    if (replacing)
        QVERIFY(FaultGame::writeBytes(destination, oldBytes));
    frmSelect &select = f.start();
    // Drops what start-up showed, so the count of failure messages below covers the import alone.
    f.prompts.shown.clear();

    f.dialogs.pushChoice(source);
    f.prompts.push(pryx::PromptAnswer::Yes); // replace, when asked
    {
        // Half the source, rounded down: 6001 bytes would give 3000, so a whole copy cannot fit.
        // The block ends the object's life before the checks run.
        DiskFullAt full(rlim_t(sourceBytes.size() / 2));
        select.ImportQuestionFile(QString());
    }
    QCOMPARE(f.dialogs.requests.size(), 1);
    QVERIFY2(f.shownWithText(QStringLiteral("Import File Failure\n")) == 1,
             qPrintable(
                 QStringLiteral("%1 of %2 bytes arrived").arg(QFileInfo(destination).size()).arg(sourceBytes.size())));
    QCOMPARE(ReadAll(source), sourceBytes);
    // Hidden and system entries are listed too, so a leftover temporary file with a dot name would
    // also fail this.
    QCOMPARE(QDir(f.folders.documents).entryList(QDir::Files | QDir::Hidden | QDir::System),
             replacing ? QStringList({QStringLiteral("TriviaNight.TQ2")}) : QStringList());
    if (replacing)
        QCOMPARE(ReadAll(destination), oldBytes);
    // The selection list must agree with the folder: a failed import adds no row, and the older
    // set keeps its one.
    QCOMPARE(EntryNames(select), replacing ? QStringList({QStringLiteral("TriviaNight.TQ2")}) : QStringList());
}

void tst_ImportFaults::documentsFolderNotWritable_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a file where the folder should be") << "file";
    QTest::newRow("read-only folder") << "read-only";
}

void tst_ImportFaults::documentsFolderNotWritable()
{
    QFETCH(QString, how);
    FaultGame f;
    QVERIFY(f.writeSet(QStringLiteral("Mine.TQ2")));
    const QString source = f.folders.root.filePath(QStringLiteral("Quiz.TQ2"));
    QVERIFY(pryx::WriteFixtureSet(source, pryx::FullSampleSet()));
    frmSelect &select = f.start();
    f.prompts.shown.clear();
    QString documents = f.folders.documents;
    // Removes the trailing separator, since the path must also serve as the name of a plain file.
    documents.chop(1);
    if (how == QLatin1String("file")) {
        // The folder goes only after start-up, so the game meets the fault first at the import.
        QVERIFY(QDir(documents).removeRecursively());
        QVERIFY(FaultGame::writeBytes(documents, "not a folder"));
    } else {
        // Without the write bit the folder can still be entered and listed, but takes no new
        // files.
        QVERIFY(QFile::setPermissions(documents, QFile::ReadOwner | QFile::ExeOwner));
        // Root passes this check whatever the mode bits say. The permissions are put back first
        // because QSKIP leaves the function at once.
        if (::access(QFile::encodeName(documents).constData(), W_OK) == 0) {
            QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into any folder");
        }
    }

    f.dialogs.pushChoice(source);
    select.ImportQuestionFile(QString());
    // Restored before any check, as a failing one returns immediately and would leave the folder
    // read-only.
    QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Either no dialog at all (no documents folder) or a failure message.
    QVERIFY2(f.dialogs.requests.isEmpty() || f.shownWithText(QStringLiteral("Import File Failure\n")) == 1,
             qPrintable(ShownTexts(f.prompts)));
    // The plain file must survive with its bytes, not be replaced by a new folder; the read-only
    // folder must still hold just its earlier set.
    if (how == QLatin1String("file"))
        QCOMPARE(ReadAll(documents), QByteArray("not a folder"));
    else
        QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList({QStringLiteral("Mine.TQ2")}));
    QVERIFY(QFile::exists(source));
    QVERIFY(select.isVisible());
}

QTEST_MAIN(tst_ImportFaults)
#include "tst_importfaults.moc"
