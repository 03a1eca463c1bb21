// Whole-file copies and the folder behind the floppy drive's name.
#include "select/SetFileCopy.h"
#include "tests/faults/HostileFiles.h"
#include "tests/support/DiskFull.h"

#include <QtTest>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// Puts CopySetFile to work on real files in temporary folders, then checks the reported outcome,
// the source, the destination and whatever else is left in the folder. The sources and
// destinations include links, pipes, devices and folders as well as plain files, and guards around
// the call keep a copy that waits or runs on from hanging the test or filling the disk. The floppy
// functions are given plain strings, so their results do not depend on what is mounted on the
// machine.
class tst_setfilecopy : public QObject {
    Q_OBJECT

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened gives a marker instead of empty bytes, so a missing file is
        // not taken for an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // A failed check here marks the test as failed but returns only from this helper; the
        // calling test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void copies_data()
    {
        // The last four rows must be refused, three of them because the destination is the source
        // under some name.
        QTest::addColumn<QString>("destination"); // "=" the source; "link" a link to it; "hard" a hard link
        QTest::addColumn<bool>("ok");
        QTest::newRow("new file") << "copy.TQ2" << true;
        QTest::newRow("replaces a longer file") << "long.TQ2" << true;
        QTest::newRow("the same name") << "=" << false;
        QTest::newRow("a symbolic link to the source") << "link" << false;
        QTest::newRow("a hard link to the source") << "hard" << false;
        QTest::newRow("a folder") << "sub" << false;
    }
    // Whatever the row, the source must keep its content, and an error text must be present
    // exactly when the copy failed.
    void copies()
    {
        QFETCH(QString, destination);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("set.TQ2"));
        const QByteArray content("[Round1]\r\nDescription=Copied\r\n");
        write(source, content);
        // 10000 bytes against the 30 of the new content: a copy that did not cut the old file off
        // would leave a long tail.
        write(dir.filePath(QStringLiteral("long.TQ2")), QByteArray(10000, 'x'));
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        QString target = dir.filePath(destination);
        // The extra "./" makes the path text differ while the file is the same, so comparing the
        // two strings would not be enough to notice.
        if (destination == QLatin1String("="))
            target = dir.filePath(QStringLiteral("./set.TQ2"));
        if (destination == QLatin1String("link"))
            QVERIFY(QFile::link(source, target));
        // A hard link is a full name of its own with nothing to resolve; only the file's identity
        // on disk shows that both are one.
        if (destination == QLatin1String("hard"))
            QVERIFY(::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0);

        const pryx::CopyOutcome outcome = pryx::CopySetFile(source, target);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.error.isEmpty(), ok);
        QCOMPARE(read(source), content);
        if (ok)
            QCOMPARE(read(target), content);
        // No temporary file is left beside the destination.
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // Catches names such as copy.TQ2.abc as well as hidden ones, in the rows that fail too.
        for (const QString &name : names)
            QVERIFY2(!name.contains(QStringLiteral(".TQ2.")) && !name.startsWith(QLatin1Char('.')), qPrintable(name));
    }

    // The source has to be opened before the destination is touched, or a missing source would
    // cost the host the older file.
    void missingSourceLeavesTheDestination()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("kept.TQ2"));
        write(target, "keep me");
        const pryx::CopyOutcome outcome = pryx::CopySetFile(dir.filePath(QStringLiteral("gone.TQ2")), target);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(read(target), QByteArray("keep me"));
    }

    // Each kind of source comes with the exact error text expected for it.
    void hostileSources_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("a pipe") << "fifo"
                                << "Not a regular file";
        QTest::newRow("a link to an endless device") << "zero"
                                                     << "Not a regular file";
        QTest::newRow("a file that reads more than its size") << "grows"
                                                              << "The file changed while it was being copied.";
        QTest::newRow("a folder") << "folder"
                                  << "Is a directory";
    }

    // The source is opened without blocking and must be an ordinary file
    // that holds no more than it did when it was opened.
    void hostileSources()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.TQ2"));
        // A pipe with no writer would block a plain open, and /dev/zero has no end.
        // /proc/self/status is reported as a regular file of size 0 yet gives text when read,
        // which makes it a file that grows.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
        else if (kind == QLatin1String("grows"))
            QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), source));
        else
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("source.TQ2")));
        const QString target = dir.filePath(QStringLiteral("copy.TQ2"));
        // Declared outside the block so that it outlives the two guards, which must be gone before
        // the checks below.
        pryx::CopyOutcome outcome;
        {
            pryxtest::FifoUnblocker unblocker(source, std::chrono::seconds(3)); // should the open wait
            pryxtest::DiskFullAt full(1 << 20);                                 // should the copy run on, it stops here
            outcome = pryx::CopySetFile(source, target);
            QVERIFY2(!unblocker.fired(), "the copy waited for a writer");
        }
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, error);
        QVERIFY(!QFileInfo::exists(target));
        // System is needed for the pipe and the device link to be listed at all. The source must
        // be the only entry, so no temporary file remains either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"source.TQ2"});
    }

    void failuresSayWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("a pipe as the destination") << "fifo"
                                                   << "Not a regular file";
        // The limit used in place of a full disk makes writes fail with EFBIG, so the expected
        // text is asked of the platform for that code.
        QTest::newRow("a full disk") << "full" << QString::fromStdString(std::generic_category().message(EFBIG));
        QTest::newRow("a missing folder") << "missing"
                                          << "No such file or directory";
    }

    // Every failure carries the platform's description, never "Unknown error".
    void failuresSayWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("set.TQ2"));
        write(source, QByteArray("[Round1]\r\nDescription=A set long enough to fill a small disk\r\n"));
        QString target = dir.filePath(QStringLiteral("copy.TQ2"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        if (kind == QLatin1String("missing"))
            target = dir.filePath(QStringLiteral("nowhere/copy.TQ2"));
        // Optional, so that the limit exists in the one row that needs it.
        std::optional<pryxtest::DiskFullAt> full;
        // The source is 62 bytes long, so a limit of 16 stops the copy partway, after the writing
        // has begun.
        if (kind == QLatin1String("full"))
            full.emplace(16);
        const pryx::CopyOutcome outcome = pryx::CopySetFile(source, target);
        // Lifted straight after the copy, so that the limit does not reach anything the test does
        // later.
        full.reset();
        QVERIFY(!outcome.ok);
        QCOMPARE(outcome.error, error);
        // In the first row the pipe is still there, so existence would be the wrong question: it
        // must not have been replaced by an ordinary file.
        QCOMPARE(QFileInfo(target).isFile(), false);
        // Without the System filter the pipe is not listed, so the same expected list fits all
        // three rows.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{"set.TQ2"});
    }

    // Mounts below /media or /run/media count only inside the user's own folder. Here
    // /media/other/THEIRS is passed over, ALPHA wins over ZED although it is listed later, and
    // /media/host is only the parent of media.
    void floppyFolder_data()
    {
        QTest::addColumn<QStringList>("mounts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none: the home folder") << QStringList{"/", "/home", "/boot/efi"} << "/home/host/";
        QTest::newRow("a stick under /media")
            << QStringList{"/", "/media/host/STICK", "/media/other/THEIRS"} << "/media/host/STICK/";
        QTest::newRow("under /run/media, first by name")
            << QStringList{"/run/media/host/ZED", "/run/media/host/ALPHA"} << "/run/media/host/ALPHA/";
        QTest::newRow("the media folder itself is no medium") << QStringList{"/media/host"} << "/home/host/";
    }
    // The user is host and the home folder /home/host, which is the answer when no medium is
    // found. Results end in a slash, so a file name can be added directly.
    void floppyFolder()
    {
        QFETCH(QStringList, mounts);
        QTEST(pryx::FloppyDriveFolderAmong(mounts, QStringLiteral("host"), QStringLiteral("/home/host")), "expected");
    }

    // The drive's letter may be of either case and be followed by either slash. An empty name or
    // an ordinary folder is not the floppy.
    void floppyName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("floppy");
        QTest::newRow("A:\\") << "A:\\" << true;
        QTest::newRow("a:/") << "a:/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a folder") << "/media/" << false;
    }
    void floppyName()
    {
        QFETCH(QString, folder);
        QTEST(pryx::NamesFloppyDrive(folder), "floppy");
    }
};

// No widgets or windows are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_setfilecopy)
#include "tst_setfilecopy.moc"
