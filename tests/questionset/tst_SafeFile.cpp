// The pieces of a safe save: where it lands through links, the temporary
// name beside the target, the clean-up after killed saves, and what the
// replacement keeps of the file it replaces.
#include "core/questionset/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <system_error>

#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pryx;

namespace {

// The system calls below take bytes, not QString. The pointer from constData() is good only until
// the end of the statement that made the temporary.
QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, so a comparison fails
// with a telling text.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Gives the number of a process that has just ended. The child has to be waited for: until then it
// remains as a zombie, and its number would still look like a running process. The number stays
// free only until the system hands it out again, so it is meant for use at once.
pid_t DeadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Sets access and modification time back by the given seconds. lutimes() changes a link itself;
// utimes() would follow it and fail for the link whose target does not exist.
bool Age(const QString &path, int seconds)
{
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::lutimes(Native(path).constData(), times) == 0;
}

} // namespace

class tst_SafeFile : public QObject {
    Q_OBJECT

private slots:
    void temporaryNameFitsTheLimit_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("short") << QByteArray("Quiz.TQ2");
        QTest::newRow("242 bytes") << QByteArray(238, 'a') + ".TQ2";
        QTest::newRow("243 bytes") << QByteArray(239, 'a') + ".TQ2";
        QTest::newRow("255 bytes") << QByteArray(251, 'a') + ".TQ2";
        // 125 letters of two bytes and five ASCII bytes make 255. The next two rows reach the same
        // length with 83 * 3 + 6 and 62 * 4 + 7, so the cut meets characters of each UTF-8 length.
        QTest::newRow("255 bytes of two-byte letters") << QString(125, u'\u00E9').toUtf8() + "x.TQ2";
        QTest::newRow("255 bytes of three-byte letters") << QString(83, u'\u65E5').toUtf8() + "xx.TQ2";
        QTest::newRow("255 bytes of four-byte letters")
            << QString::fromUcs4(U"\U0001F600").toUtf8().repeated(62) + "xxx.TQ2";
    }

    // ".NAME.PID-SERIAL.tmp" within NAME_MAX whatever NAME's length, cut
    // only between characters, and recognised as ours by the clean-up.
    void temporaryNameFitsTheLimit()
    {
        QFETCH(QByteArray, name);
        // Checks the row itself: a longer name could not belong to a file in the first place.
        QCOMPARE(name.size() <= NAME_MAX, true);
        // The largest 32-bit numbers, signed and unsigned, have ten digits each and give the
        // longest ending: 1 + 10 + 1 + 10 + 4 = 26 bytes.
        const QByteArray temporary = TemporaryNameFor(name, 2147483647, 4294967295u);
        QVERIFY2(temporary.size() <= NAME_MAX, temporary.constData());
        QVERIFY(temporary.startsWith('.'));
        QVERIFY(temporary.endsWith(".2147483647-4294967295.tmp"));
        // Takes off the leading dot and the 26 bytes of the ending, which leaves what was kept of
        // the name.
        const QByteArray kept = temporary.mid(1, temporary.size() - 1 - 26);
        QVERIFY(name.startsWith(kept));
        // Half a character would decode to a replacement character and come back as other bytes.
        QCOMPARE(QString::fromUtf8(kept).toUtf8(), kept); // whole characters only
        // The dot and the ending take 27 bytes. "Quiz.TQ2" needs 35 in all and has to stay whole;
        // a name is shortened only when the sum exceeds NAME_MAX.
        if (name.size() + 27 <= NAME_MAX)
            QCOMPARE(kept, name);

        // A file by that name can be made, and a save of that name works.
        QTemporaryDir dir;
        const QString path = dir.filePath(QFile::decodeName(name));
        QVERIFY(!ReplaceFile(path, QByteArray("[Round1]\r\n")));
        QCOMPARE(Read(path), QByteArray("[Round1]\r\n"));
        // Temporary names start with a dot, so only a listing with hidden files would show one
        // left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    void staleTemporaries_data()
    {
        QTest::addColumn<QString>("name"); // %1: a process number
        QTest::addColumn<QString>("pid");  // "dead", "alive" (this process)
        QTest::addColumn<int>("age");      // seconds
        QTest::addColumn<QString>("kind"); // "file", "folder", "link"
        QTest::addColumn<bool>("removed");
        QTest::newRow("ours, dead, old") << ".Quiz.TQ2.%1-0.tmp"
                                         << "dead" << 120 << "file" << true;
        // The name part need not resemble the file being saved: the test saves Other.TQ2, and this
        // leftover still goes.
        QTest::newRow("shortened name") << ".aaaa.%1-12.tmp"
                                        << "dead" << 120 << "file" << true;
        QTest::newRow("younger than a minute") << ".Quiz.TQ2.%1-0.tmp"
                                               << "dead" << 5 << "file" << false;
        // The number is that of the test program itself, so the file might belong to a save in
        // progress, however old it is.
        QTest::newRow("its process still runs") << ".Quiz.TQ2.%1-0.tmp"
                                                << "alive" << 120 << "file" << false;
        QTest::newRow("no leading dot") << "Quiz.TQ2.%1-0.tmp"
                                        << "dead" << 120 << "file" << false;
        QTest::newRow("no serial") << ".Quiz.TQ2.%1.tmp"
                                   << "dead" << 120 << "file" << false;
        QTest::newRow("letters in the number") << ".Quiz.TQ2.%1x-0.tmp"
                                               << "dead" << 120 << "file" << false;
        QTest::newRow("another ending") << ".Quiz.TQ2.%1-0.temp"
                                        << "dead" << 120 << "file" << false;
        QTest::newRow("a folder of that name") << ".Quiz.TQ2.%1-0.tmp"
                                               << "dead" << 120 << "folder" << false;
        QTest::newRow("a link of that name") << ".Quiz.TQ2.%1-0.tmp"
                                             << "dead" << 120 << "link" << false;
    }

    // Only the leftovers of our own saves that were killed go: our user,
    // the process gone, older than a minute, an ordinary file.
    void staleTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(QString, pid);
        QFETCH(int, age);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const pid_t number = pid == QLatin1String("dead") ? DeadProcessId() : ::getpid();
        const QString path = dir.filePath(name.arg(number));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), path));
        else
            QVERIFY(Write(path, "[Round1]\r\nDescr"));
        // Has to come after the file is made, since creating and writing it sets the times to now.
        QVERIFY(Age(path, age));
        // Through a save into the folder, as the program meets it.
        QVERIFY(!ReplaceFile(dir.filePath(QStringLiteral("Other.TQ2")), QByteArray("[Round1]\r\n")));
        // exists() follows links and says no for one that leads nowhere, so the link row needs
        // isSymLink() to show that the link is still there.
        QCOMPARE(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), removed);
    }

    void resolveSaveTarget_data()
    {
        QTest::addColumn<QStringList>("links"); // "name>target" made in order
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target"); // relative to the folder; empty: refused
        QTest::newRow("a plain file") << QStringList{} << "real"
                                      << "real";
        QTest::newRow("a new file") << QStringList{} << "new"
                                    << "new";
        QTest::newRow("one link") << QStringList{"a>real"} << "a"
                                  << "real";
        QTest::newRow("a chain of three") << QStringList{"c>real", "b>c", "a>b"} << "a"
                                          << "real";
        // A relative target counts from the folder of its link: "../real" in sub leads back to the
        // real file. Taken from the starting folder it would point outside.
        QTest::newRow("a chain through a folder") << QStringList{"sub/b>../real", "a>sub/b"} << "a"
                                                  << "real";
        // The chain is sound although nothing exists at its end; the save creates that file.
        QTest::newRow("a chain to a new file") << QStringList{"b>new", "a>b"} << "a"
                                               << "new";
        QTest::newRow("a loop") << QStringList{"a>b", "b>a"} << "a"
                                << "";
        QTest::newRow("a link to itself") << QStringList{"a>a"} << "a"
                                          << "";
    }

    void resolveSaveTarget()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, path);
        QFETCH(QString, target);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        QVERIFY(Write(dir.filePath(QStringLiteral("real")), "old"));
        for (const QString &link : links) {
            const QStringList parts = link.split(QLatin1Char('>'));
            // A link can be made before its target exists, which is what allows the loops and the
            // chains to a new file.
            QVERIFY(QFile::link(parts[1], dir.filePath(parts[0])));
        }
        const SaveTarget resolved = ResolveSaveTarget(dir.filePath(path));
        if (target.isEmpty()) {
            // A loop is reported by the resolving and, in the next check, by the save itself, so
            // the save does not fall back to replacing the link.
            QCOMPARE(resolved.error.number, ELOOP);
            QVERIFY(ReplaceFile(dir.filePath(path), QByteArray("new")).number == ELOOP);
            return;
        }
        QVERIFY(!resolved.error);
        QCOMPARE(QFileInfo(resolved.path).absoluteFilePath(), QFileInfo(dir.filePath(target)).absoluteFilePath());
        QVERIFY(!ReplaceFile(dir.filePath(path), QByteArray("new")));
        QCOMPARE(Read(dir.filePath(target)), QByteArray("new"));
        // Renaming the new file over the path as given would have put an ordinary file in place of
        // the link, so every link made above is checked.
        for (const QString &link : links)
            QVERIFY(QFileInfo(dir.filePath(link.section(QLatin1Char('>'), 0, 0))).isSymLink());
    }

    // The replacement has the old file's mode, also when it is tighter or
    // looser than new files get.
    void replacementKeepsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0664") << 0664;
        QTest::newRow("0444 (for a superuser)") << 0444;
    }

    void replacementKeepsTheMode()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.TQ2"));
        QVERIFY(Write(path, "old"));
        // Set explicitly, because the mode of a newly created file is narrowed by the umask.
        QCOMPARE(::chmod(Native(path).constData(), mode_t(mode)), 0);
        // The result is judged further down, since the row for 0444 expects a failure unless the
        // superuser runs it. The mode is checked either way.
        const FileError error = ReplaceFile(path, QByteArray("new"));
        struct stat info {};
        QCOMPARE(::stat(Native(path).constData(), &info), 0);
        // The mask drops the file type, which st_mode holds in its higher bits.
        QCOMPARE(int(info.st_mode & 07777), mode);
        // Renaming over a file needs write permission on the folder, not on the file, so a
        // read-only file is protected only if the save checks for it. Of the rows, only 0444 lacks
        // the owner's write bit 0200.
        if (!(mode & 0200) && ::geteuid() != 0) {
            QCOMPARE(error.number, EACCES); // a read-only file stays as it was
            QCOMPARE(Read(path), QByteArray("old"));
        } else {
            QVERIFY2(!error, qPrintable(error.text));
            QCOMPARE(Read(path), QByteArray("new"));
        }
    }

    // What the failures say: the platform's own words.
    void failuresSayWhy()
    {
        QTemporaryDir dir;
        // The folders are not created on the way; a missing parent is an error.
        QCOMPARE(ReplaceFile(dir.filePath(QStringLiteral("no/such/set.TQ2")), QByteArray("x")).text,
                 QStringLiteral("No such file or directory"));
        QCOMPARE(ReplaceFile(dir.path(), QByteArray("x")).text, QStringLiteral("Is a directory"));
        const QString fifo = dir.filePath(QStringLiteral("pipe.TQ2"));
        QCOMPARE(::mkfifo(Native(fifo).constData(), 0600), 0);
        // This text belongs to no errno value, unlike the others here. The pipe also shows that
        // the save returns instead of waiting for the other end.
        QCOMPARE(ReplaceFile(fifo, QByteArray("x")).text, QStringLiteral("Not a regular file"));
        QCOMPARE(RegularFileReader(fifo).error().text, QStringLiteral("Not a regular file"));
        QCOMPARE(RegularFileReader(QStringLiteral("/dev/zero")).error().text, QStringLiteral("Not a regular file"));
        QCOMPARE(ErrorFromNumber(ENOSPC).text, QStringLiteral("No space left on device"));
        // The System filter is what lists the pipe. It has to be the only entry, so the failed
        // saves left no temporary file and the pipe was not replaced.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"pipe.TQ2"});
    }
};

QTEST_GUILESS_MAIN(tst_SafeFile)
#include "tst_SafeFile.moc"
