// The journal's files as the game finds them in its data folder: whatever
// stands at the journal's or the lock's name (a pipe, a device, a folder, a
// link to any of them or out of the folder) is refused at once, never waited
// on, followed or written through; moving it aside moves the name only. And
// the lock: one holder at a time, freed when released.
#include "JournalText.h"
#include "PipeGuard.h"

#include "game/JournalStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using pryx::JournalStatus;
using namespace pryxtest;

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The type of what stands at a name, without following a link.
mode_t TypeAt(const QString &path)
{
    struct stat info {};
    return ::lstat(Native(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// A data folder and, beside it, a folder "elsewhere" that links point into.
struct Folders {
    QTemporaryDir top;
    QString data = top.filePath(QStringLiteral("PryxTriv"));
    QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
    pryx::JournalStore store{data};
    Folders()
    {
        QDir().mkpath(data);
        QDir().mkpath(elsewhere);
    }
    QString outside(const char *name) const { return elsewhere + QLatin1Char('/') + QLatin1String(name); }

    // Puts `what` at `path`; the pipes a faulty reader could wait on go into *pipes.
    bool place(const QString &what, const QString &path, QList<QByteArray> *pipes)
    {
        const auto link = [&path](const QString &target) {
            return ::symlink(Native(target).constData(), Native(path).constData()) == 0;
        };
        if (what == QLatin1String("a pipe")) {
            pipes->append(Native(path));
            return ::mkfifo(Native(path).constData(), 0600) == 0;
        }
        if (what == QLatin1String("a link to a pipe")) {
            pipes->append(Native(outside("pipe")));
            return ::mkfifo(pipes->last().constData(), 0600) == 0 && link(outside("pipe"));
        }
        if (what == QLatin1String("a link to a file elsewhere"))
            return Write(outside("file"), Joined(SampleJournal())) && link(outside("file"));
        if (what == QLatin1String("a link to a device"))
            return link(QStringLiteral("/dev/zero"));
        if (what == QLatin1String("a link to nothing yet"))
            return link(outside("made-through-the-link"));
        if (what == QLatin1String("a folder"))
            return QDir().mkpath(path);
        return false;
    }

    // Nothing that links point to was read into, written, made or removed.
    void checkElsewhereUntouched(const QString &what) const
    {
        if (what == QLatin1String("a link to a pipe"))
            QCOMPARE(TypeAt(outside("pipe")), mode_t(S_IFIFO));
        if (what == QLatin1String("a link to a file elsewhere"))
            QCOMPARE(Read(outside("file")), Joined(SampleJournal()));
        QVERIFY(!QFile::exists(outside("made-through-the-link")));
    }
};

} // namespace

class JournalStoreTest : public QObject {
    Q_OBJECT
private slots:
    void whatStandsAtTheJournalsName_data();
    void whatStandsAtTheJournalsName();
    void whatStandsAtTheLocksName_data();
    void whatStandsAtTheLocksName();
    void oneHolderOfTheLockAtATime();
};

void JournalStoreTest::whatStandsAtTheJournalsName_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<mode_t>("type"); // what the moved-aside name holds
    QTest::newRow("a pipe") << "a pipe" << mode_t(S_IFIFO);
    QTest::newRow("a link to a pipe") << "a link to a pipe" << mode_t(S_IFLNK);
    QTest::newRow("a link to a journal elsewhere") << "a link to a file elsewhere" << mode_t(S_IFLNK);
    QTest::newRow("a link to a device") << "a link to a device" << mode_t(S_IFLNK);
    QTest::newRow("a link to nothing") << "a link to nothing yet" << mode_t(S_IFLNK);
    QTest::newRow("a folder") << "a folder" << mode_t(S_IFDIR);
}

// At once: unreadable, "not an ordinary file", and set aside as it stands.
void JournalStoreTest::whatStandsAtTheJournalsName()
{
    QFETCH(QString, what);
    QFETCH(mode_t, type);
    Folders f;
    QList<QByteArray> pipes;
    QVERIFY(f.place(what, f.store.journalPath(), &pipes));

    pryx::JournalStore::Found found;
    QVERIFY2(ReturnsWithoutWaitingOnPipes([&] { found = f.store.inspect(); }, pipes), "inspect waited on a pipe");
    QVERIFY(found.present);
    QVERIFY(!found.busy);
    QCOMPARE(found.reading.status, JournalStatus::Unreadable);
    QCOMPARE(found.reading.problem, QStringLiteral("it is not an ordinary file"));
    QVERIFY(found.bytes.isEmpty());

    QString error;
    QString keptAs;
    QVERIFY(
        ReturnsWithoutWaitingOnPipes([&] { keptAs = f.store.moveAside(QStringLiteral("unreadable"), &error); }, pipes));
    QVERIFY2(!keptAs.isEmpty(), qPrintable(error));
    QVERIFY(QFileInfo(keptAs).fileName().startsWith(QStringLiteral("game.journal.unreadable-")));
    QCOMPARE(TypeAt(keptAs), type);
    QVERIFY(!f.store.exists());
    f.checkElsewhereUntouched(what);
}

void JournalStoreTest::whatStandsAtTheLocksName_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a pipe") << "a pipe";
    QTest::newRow("a link to a pipe") << "a link to a pipe";
    QTest::newRow("a link to a file elsewhere") << "a link to a file elsewhere";
    QTest::newRow("a link to a device") << "a link to a device";
    QTest::newRow("a link to nothing yet") << "a link to nothing yet";
}

// The journal beside it still reads; no game can lock the folder, and it
// says why; nothing is made or locked through a link.
void JournalStoreTest::whatStandsAtTheLocksName()
{
    QFETCH(QString, what);
    Folders f;
    QList<QByteArray> pipes;
    QVERIFY(Write(f.store.journalPath(), Joined(SampleJournal())));
    QVERIFY(f.place(what, f.store.lockPath(), &pipes));

    pryx::JournalStore::Found found;
    QVERIFY2(ReturnsWithoutWaitingOnPipes([&] { found = f.store.inspect(); }, pipes), "inspect waited on a pipe");
    QVERIFY(found.present);
    QVERIFY(!found.busy);
    QCOMPARE(found.reading.status, JournalStatus::Resumable);

    QString error;
    bool busy = true;
    std::unique_ptr<pryx::JournalLock> lock;
    QVERIFY2(ReturnsWithoutWaitingOnPipes([&] { lock = f.store.lock(&error, &busy); }, pipes),
             "locking waited on a pipe");
    QVERIFY(!lock);
    QVERIFY(!busy);
    QCOMPARE(error,
             QStringLiteral("cannot create %1: Not a regular file").arg(QDir::toNativeSeparators(f.store.lockPath())));
    f.checkElsewhereUntouched(what);
}

void JournalStoreTest::oneHolderOfTheLockAtATime()
{
    Folders f;
    QVERIFY(Write(f.store.journalPath(), Joined(SampleJournal())));
    QString error;
    bool busy = false;
    std::unique_ptr<pryx::JournalLock> first = f.store.lock(&error, &busy);
    QVERIFY2(first, qPrintable(error));
    QVERIFY(f.store.inspect().busy);
    QVERIFY(!f.store.lock(&error, &busy));
    QVERIFY(busy);
    QCOMPARE(error, QStringLiteral("another copy of the game is running and keeps its journal"));

    first.reset();
    QVERIFY(!QFile::exists(f.store.lockPath()));
    const pryx::JournalStore::Found found = f.store.inspect();
    QVERIFY(!found.busy);
    QCOMPARE(found.reading.status, JournalStatus::Resumable);
    QVERIFY(f.store.lock(&error, &busy));
}

QTEST_GUILESS_MAIN(JournalStoreTest)
#include "tst_journalstore.moc"
