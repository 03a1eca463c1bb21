// Set files that change behind the program's back: between the listing and
// Start Game, and while a game is played from them (the board reads every
// text when it needs it). Also a documents folder of 10,000 files, some
// huge or binary, for the catalogue scan.
#include "FaultGame.h"

#include "core/questionset/Catalogue.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QRandomGenerator>
#include <fcntl.h>
#include <unistd.h>

using namespace pryxtest;

namespace {

enum class Change { Deleted, Emptied, Truncated, Garbage, NoDescription, Rewritten };

// Applies `change` to the set file at `path`.
bool ChangeFile(const QString &path, Change change)
{
    QFile file(path);
    switch (change) {
    case Change::Deleted:
        return file.remove();
    case Change::Emptied:
        return file.resize(0);
    case Change::Truncated:
        return file.resize(9); // "[Round1]\r" of the first line only
    case Change::Garbage: {
        QByteArray bytes(4096, Qt::Uninitialized);
        QRandomGenerator generator(9);
        for (char &c : bytes)
            c = char(generator.bounded(256));
        bytes[10] = '\0';
        return FaultGame::writeBytes(path, bytes);
    }
    case Change::NoDescription:
        return FaultGame::writeBytes(path, "[Round1]\r\nCategory0=Only a title\r\n");
    case Change::Rewritten:
        return FaultGame::writeBytes(path, "[Round1]\r\nDescription=Changed\r\nCategory0=New title\r\n"
                                           "[Round1Category0]\r\nAnswer0=A new answer\r\nQuestion0=A new question\r\n");
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class tst_SetFileFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void setChangedBeforeStart_data();
    void setChangedBeforeStart();
    void setChangedDuringTheGame_data();
    void setChangedDuringTheGame();
    void tenThousandFilesInTheDocumentsFolder();
};

void tst_SetFileFaults::setChangedBeforeStart_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("onlySet");
    QTest::newRow("deleted") << Change::Deleted << false;
    QTest::newRow("emptied") << Change::Emptied << false;
    QTest::newRow("truncated") << Change::Truncated << false;
    QTest::newRow("garbage") << Change::Garbage << false;
    QTest::newRow("description gone") << Change::NoDescription << false;
    QTest::newRow("deleted, the only set") << Change::Deleted << true;
    QTest::newRow("garbage, the only set") << Change::Garbage << true;
}

// The start command checks the file again: a set that went bad leaves the
// list, no board opens, and with no set left the host is told so.
void tst_SetFileFaults::setChangedBeforeStart()
{
    QFETCH(Change, change);
    QFETCH(bool, onlySet);
    FaultGame f;
    QVERIFY(f.writeSet());
    if (!onlySet)
        QVERIFY(f.writeSet(QStringLiteral("Other.TQ2")));
    frmSelect &select = f.start();
    f.prompts.shown.clear();
    QCOMPARE(select.lstQuestions->count(), onlySet ? 1 : 2);

    QVERIFY(ChangeFile(f.setPath(), change));
    QVERIFY(!f.startGame());
    QVERIFY(!f.game->existingBoard());
    QVERIFY(select.isVisible());
    QCOMPARE(EntryNames(select), onlySet ? QStringList() : QStringList({QStringLiteral("Other.TQ2")}));
    // The device was never opened, and the libraries stay loaded for the
    // sets that may come.
    QCOMPARE(f.sound.calls(), QStringList());
    QVERIFY(f.game->context.state.SoundLibrary);
    if (onlySet) {
        QCOMPARE(ShownTexts(f.prompts),
                 pryx::kProgramTitle + QStringLiteral(": I'm sorry, but I am unable to locate any valid .TQ2 files."));
        // A set that comes back later plays with its sounds.
        QVERIFY(f.writeSet());
        select.PopulateTQ2(true);
        QPointer<frmMain> board = f.startGame();
        QVERIFY(board);
        QVERIFY(f.sound.calls().contains(QStringLiteral("init")));
        QVERIFY(f.playToEnd(board));
    } else {
        QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(ShownTexts(f.prompts)));
        // The other set still plays.
        QPointer<frmMain> board = f.startGame(QStringLiteral("Other"));
        QVERIFY(board);
        QVERIFY(f.playToEnd(board));
    }
}

void tst_SetFileFaults::setChangedDuringTheGame_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::newRow("rewritten") << Change::Rewritten << "A new answer"
                               << "A new question";
    QTest::newRow("deleted") << Change::Deleted << "Answer0"
                             << "Question0";
    QTest::newRow("emptied") << Change::Emptied << "Answer0"
                             << "Question0";
    QTest::newRow("truncated") << Change::Truncated << "Answer0"
                               << "Question0";
    QTest::newRow("garbage") << Change::Garbage << "Answer0"
                             << "Question0";
}

// The board shows what the file holds at the moment of the click, or the
// key's name when the file no longer has it, and the game still ends.
void tst_SetFileFaults::setChangedDuringTheGame()
{
    QFETCH(Change, change);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    FaultGame f;
    QVERIFY(f.writeSet());
    f.start();
    QPointer<frmMain> board = f.startGame();
    QVERIFY(board && board->InputReady());
    QCOMPARE(board->vseQuestion[0]->caption(), QStringLiteral("$100"));

    QVERIFY(ChangeFile(f.setPath(), change));
    PressCell(board, 0);
    QCOMPARE(TvLine(*board), answer);
    QCOMPARE(board->lblCategory->text(), QStringLiteral("R1C0")); // shown since the round began
    f.clock.advanceSeconds(3);
    QTest::mouseClick(board->vseTV, Qt::LeftButton);
    QCOMPARE(TvLine(*board), question);
    f.clock.advanceSeconds(3);
    QTest::mouseClick(board->vseTV, Qt::LeftButton);
    QVERIFY(!board->vseTV->isVisible());

    // Round 2 and the final are set up from what the file holds then.
    QVERIFY(f.playToEnd(board));
    QVERIFY(f.shownWithText(QStringLiteral("Team 1: $ ")) == 1);
}

// Ten thousand files: small valid sets, sets without a description, binary
// files, a few huge ones (sparse, so the disk holds almost nothing), and
// other kinds of file. The scan lists exactly the valid sets, and none of the
// huge files, which are too big to be sets.
void tst_SetFileFaults::tenThousandFilesInTheDocumentsFolder()
{
    ProgramFolders folders;
    const QString docs = folders.documents;
    int valid = 0;
    QByteArray binary(512, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 37) & 0xff);
    for (int i = 0; i < 10000; ++i) {
        const QString name = docs + QStringLiteral("set%1.").arg(i, 5, 10, QLatin1Char('0'));
        switch (i % 5) {
        case 0:
            QVERIFY(FaultGame::writeBytes(name + QStringLiteral("TQ2"),
                                          "[Round1]\r\nDescription=Set " + QByteArray::number(i) + "\r\n"));
            ++valid;
            break;
        case 1:
            QVERIFY(FaultGame::writeBytes(name + QStringLiteral("TQ2"), "[Round1]\r\nCategory0=No description\r\n"));
            break;
        case 2:
            QVERIFY(FaultGame::writeBytes(name + QStringLiteral("TQ2"), binary));
            break;
        case 3:
            QVERIFY(FaultGame::writeBytes(name + QStringLiteral("txt"), "[Round1]\r\nDescription=Not a set file\r\n"));
            break;
        case 4:
            QVERIFY(FaultGame::writeBytes(name + QStringLiteral("TQ2"), ""));
            break;
        }
    }
    // Huge files: 4 GB of nothing (binary), a set whose text runs on into
    // 4 GB of nothing (no set at that size, though its description is
    // there), and 64 MB of text lines with no description.
    auto sparse = [](const QString &path, const QByteArray &head, qint64 size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
    };
    QVERIFY(sparse(docs + QStringLiteral("huge-empty.TQ2"), {}, qint64(4) << 30));
    QVERIFY(sparse(docs + QStringLiteral("huge-valid.TQ2"),
                   "[Round1]\r\nDescription=Huge but valid\r\n" + QByteArray("Key=Some text\r\n").repeated(8192),
                   qint64(4) << 30));
    {
        QFile file(docs + QStringLiteral("huge-text.TQ2"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block =
            QByteArray("[Round1Category0]\r\nAnswer0=Lots of text without the key that names a set\r\n").repeated(1024);
        while (file.size() < (qint64(64) << 20))
            QVERIFY(file.write(block) == block.size());
    }
    QVERIFY(QFile::link(docs + QStringLiteral("nowhere"), docs + QStringLiteral("dangling.TQ2")));
    QVERIFY(QDir(docs).mkdir(QStringLiteral("folder.TQ2")));

    QElapsedTimer timer;
    timer.start();
    const QVector<pryx::CatalogueEntry> entries = pryx::BuildCatalogue(folders.program, docs);
    qInfo("catalogue of %d valid sets among 10,006 entries: %lld ms", int(entries.size()), timer.elapsed());
    QCOMPARE(int(entries.size()), valid);
    QStringList shown;
    for (const pryx::CatalogueEntry &entry : entries)
        shown << entry.displayText();
    QVERIFY(!shown.contains(QStringLiteral("huge-valid.TQ2\tHuge but valid")));
    QVERIFY(shown.contains(QStringLiteral("set00000.TQ2\tSet 0")));
    QVERIFY(shown.contains(QStringLiteral("set09995.TQ2\tSet 9995")));
}

QTEST_MAIN(tst_SetFileFaults)
#include "tst_setfilefaults.moc"
