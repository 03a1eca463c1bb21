/*
 * Tests how the path of a clue's picture is resolved against the folder of its question set, and
 * how the file is then read. initTestCase builds one temporary tree of files, links and a pipe,
 * and the tests after it share that tree. The main table sends each value through
 * ResolveCluePicture and then ReadCluePicture, which must agree on the problem and on the path.
 * Smaller tests cover a set reached through a link or a relative path, a missing folder, a file
 * without read permission, the problem texts and the name of the media folder.
 */
#include "core/questionset/CluePicture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pryx;

// Lets the enum be stored in a QVariant, which QTest needs for a table column and for QFETCH.
Q_DECLARE_METATYPE(pryx::PictureProblem)

namespace {

// False on a failed open or a short write, so callers can wrap it in QVERIFY. Opening with
// WriteOnly also empties a file that already exists.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The whole file is a hole that reads as zeros. No image header is needed, since resolving and
// reading don't look at the content; empty.png passes them as well.
bool SparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

// A set folder with pictures good and bad, and things beside it that a
// picture's path must not reach:
//   root/outside.png, root/elsewhere/x.png
//   root/sets/Quiz.TQ2, root/sets/beside.png
//   root/sets/Quiz.media/: flag.png, sub/deep.png, empty.png, exact.png (20 MiB),
//     huge.png (one byte more), folder/, fifo, and links: in -> flag.png,
//     out -> ../../outside.png, absolute-out -> root/outside.png, dev -> /dev/zero,
//     dangling -> gone.png, loop1 <-> loop2, self -> self, away -> ../../elsewhere
//   root/linked -> sets (the same set reached through a link)
class tst_CluePicture : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    // Both paths are set by initTestCase. Picture values are resolved against the folder of
    // setFile, while `media` ends in a slash so that names can be appended to it.
    QString setFile;
    QString media;

    // Gives the real path with links followed, as the code under test reports it. The file must
    // exist, or the result is empty.
    QString canonical(const QString &relative) const { return QFileInfo(root.filePath(relative)).canonicalFilePath(); }

private slots:
    // Runs once before the tests. Folders come first, because opening a file for writing doesn't
    // create them.
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QDir top(root.path());
        QVERIFY(top.mkpath(QStringLiteral("sets/Quiz.media/sub")));
        QVERIFY(top.mkpath(QStringLiteral("sets/Quiz.media/folder")));
        QVERIFY(top.mkpath(QStringLiteral("elsewhere")));
        setFile = root.filePath(QStringLiteral("sets/Quiz.TQ2"));
        media = root.filePath(QStringLiteral("sets/Quiz.media/"));
        QVERIFY(WriteBytes(setFile, "[Round1]\r\n"));
        QVERIFY(WriteBytes(root.filePath(QStringLiteral("outside.png")), "secret"));
        QVERIFY(WriteBytes(root.filePath(QStringLiteral("elsewhere/x.png")), "secret"));
        QVERIFY(WriteBytes(root.filePath(QStringLiteral("sets/beside.png")), "beside"));
        QVERIFY(WriteBytes(media + QStringLiteral("flag.png"), "flag"));
        QVERIFY(WriteBytes(media + QStringLiteral("sub/deep.png"), "deep"));
        QVERIFY(WriteBytes(media + QStringLiteral("empty.png"), QByteArray()));
        // A pair around the limit: 20971520 bytes must be read, 20971521 must be refused.
        QVERIFY(SparseFile(media + QStringLiteral("exact.png"), kPictureSizeLimit));
        QVERIFY(SparseFile(media + QStringLiteral("huge.png"), kPictureSizeLimit + 1));
        // The pipe has no writer, so a plain blocking open for reading would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(media + QStringLiteral("fifo")).constData(), 0600), 0);
        // A relative target is read from the link's own folder, Quiz.media, so "../../" leads to
        // the root.
        const auto link = [&](const QString &target, const QString &name) { return QFile::link(target, media + name); };
        QVERIFY(link(QStringLiteral("flag.png"), QStringLiteral("in")));
        QVERIFY(link(QStringLiteral("../../outside.png"), QStringLiteral("out")));
        QVERIFY(link(root.filePath(QStringLiteral("outside.png")), QStringLiteral("absolute-out")));
        // The device never reaches an end of file, so a reader that followed this link and read to
        // the end would never finish.
        QVERIFY(link(QStringLiteral("/dev/zero"), QStringLiteral("dev")));
        QVERIFY(link(QStringLiteral("gone.png"), QStringLiteral("dangling")));
        QVERIFY(link(QStringLiteral("loop2"), QStringLiteral("loop1")));
        QVERIFY(link(QStringLiteral("loop1"), QStringLiteral("loop2")));
        QVERIFY(link(QStringLiteral("self"), QStringLiteral("self")));
        QVERIFY(link(QStringLiteral("../../elsewhere"), QStringLiteral("away")));
        // Stands in the root, next to sets, so the set can be reached under two different paths.
        QVERIFY(QFile::link(QStringLiteral("sets"), root.filePath(QStringLiteral("linked"))));
    }

    void resolves_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<PictureProblem>("problem");
        QTest::addColumn<QString>("resolved"); // relative to the root; empty unless the picture can be read
        using P = PictureProblem;
        QTest::newRow("in the media folder") << "Quiz.media/flag.png" << P::None << "sets/Quiz.media/flag.png";
        QTest::newRow("a sub-folder") << "Quiz.media/sub/deep.png" << P::None << "sets/Quiz.media/sub/deep.png";
        // Single dots and doubled slashes are harmless and vanish from the resolved path; ".." is
        // treated differently below.
        QTest::newRow("dots and doubled slashes")
            << "./Quiz.media//./flag.png" << P::None << "sets/Quiz.media/flag.png";
        QTest::newRow("beside the set") << "beside.png" << P::None << "sets/beside.png";
        QTest::newRow("a link that stays inside") << "Quiz.media/in" << P::None << "sets/Quiz.media/flag.png";
        QTest::newRow("an empty file (decoding is the board's)")
            << "Quiz.media/empty.png" << P::None << "sets/Quiz.media/empty.png";
        QTest::newRow("exactly 20 MiB") << "Quiz.media/exact.png" << P::None << "sets/Quiz.media/exact.png";

        QTest::newRow("empty") << "" << P::NoPicture << "";
        QTest::newRow("absolute") << "/etc/passwd" << P::Absolute << "";
        QTest::newRow("absolute into the set") << QString() + "/Quiz.media/flag.png" << P::Absolute << "";
        QTest::newRow("drive letter") << "C:\\pictures\\flag.png" << P::Absolute << "";
        QTest::newRow("drive letter with slashes") << "c:/flag.png" << P::Absolute << "";
        // Checked before the rule on backslashes: a share or a drive letter is reported as
        // absolute although it contains them too.
        QTest::newRow("network share") << "\\\\server\\share\\flag.png" << P::Absolute << "";
        QTest::newRow("backslashes") << "Quiz.media\\flag.png" << P::Backslash << "";
        QTest::newRow("dot-dot") << ".." << P::ClimbsOut << "";
        QTest::newRow("climbs out") << "../outside.png" << P::ClimbsOut << "";
        QTest::newRow("climbs out after a folder") << "a/../../x" << P::ClimbsOut << "";
        // Any ".." is refused by its spelling, even where the path would end at beside.png, inside
        // the folder.
        QTest::newRow("dot-dot that would stay inside") << "Quiz.media/../beside.png" << P::ClimbsOut << "";
        QTest::newRow("line break") << "Quiz.media/flag.png\n[Final]" << P::BadCharacters << "";
        // The NUL is added as a QChar, since a plain C string would end there and the value would
        // look like the good path.
        QTest::newRow("nul") << QStringLiteral("Quiz.media/flag.png") + QChar(0) + QStringLiteral("x")
                             << P::BadCharacters << "";
        QTest::newRow("missing") << "Quiz.media/gone.png" << P::Missing << "";
        QTest::newRow("a file taken for a folder") << "Quiz.media/flag.png/x" << P::Missing << "";
        // The name is far beyond the 255 bytes that common Linux filesystems allow. The failed
        // lookup counts as a missing file.
        QTest::newRow("very long") << QString(5000, u'a') << P::Missing << "";
        // The link exists but its target doesn't, which is reported as missing and not as a link
        // problem.
        QTest::newRow("dangling link") << "Quiz.media/dangling" << P::Missing << "";
        QTest::newRow("link out") << "Quiz.media/out" << P::OutsideSetFolder << "";
        QTest::newRow("absolute link out") << "Quiz.media/absolute-out" << P::OutsideSetFolder << "";
        // Where the link leads is judged before what it leads to, so this is outside the folder
        // and not "not a file".
        QTest::newRow("link to a device") << "Quiz.media/dev" << P::OutsideSetFolder << "";
        QTest::newRow("through a folder link out") << "Quiz.media/away/x.png" << P::OutsideSetFolder << "";
        QTest::newRow("link loop") << "Quiz.media/loop1" << P::LinkLoop << "";
        QTest::newRow("link to itself") << "Quiz.media/self" << P::LinkLoop << "";
        QTest::newRow("a folder") << "Quiz.media/folder" << P::NotAFile << "";
        QTest::newRow("a folder, with its slash") << "Quiz.media/" << P::NotAFile << "";
        QTest::newRow("the set's folder itself") << "." << P::NotAFile << "";
        QTest::newRow("a pipe") << "Quiz.media/fifo" << P::NotAFile << "";
        QTest::newRow("one byte over 20 MiB (sparse)") << "Quiz.media/huge.png" << P::TooLarge << "";
    }

    // Runs each row twice, first resolving alone and then resolving and reading, and expects the
    // same verdict from both.
    void resolves()
    {
        QFETCH(QString, value);
        QFETCH(PictureProblem, problem);
        QFETCH(QString, resolved);
        // An empty value must stay empty: canonical() would turn it into the path of the root
        // folder.
        const QString expected = resolved.isEmpty() ? QString() : canonical(resolved);

        const PictureLocation location = ResolveCluePicture(setFile, value);
        QCOMPARE(location.problem, problem);
        QCOMPARE(location.path, expected);

        // Reading never waits (a pipe) and reads nothing it refused.
        QElapsedTimer clock;
        clock.start();
        const PictureBytes bytes = ReadCluePicture(setFile, value);
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(bytes.problem, problem);
        QCOMPARE(bytes.path, expected);
        // Sizes are compared, not contents, so exact.png must arrive with all its 20 MiB and
        // empty.png with 0 bytes and no problem.
        if (problem == PictureProblem::None)
            QCOMPARE(bytes.data.size(), QFileInfo(expected).size());
        else
            QVERIFY(bytes.data.isEmpty());
    }

    void readsTheBytes()
    {
        const PictureBytes bytes = ReadCluePicture(setFile, QStringLiteral("Quiz.media/in"));
        QVERIFY(bytes.ok());
        QCOMPARE(bytes.data, QByteArray("flag"));
    }

    // The set's folder must have its links followed as the picture's path does. Otherwise
    // root/sets/Quiz.media/flag.png would not lie under root/linked and a good picture would be
    // refused.
    void setReachedThroughALink()
    {
        const QString linkedSet = root.filePath(QStringLiteral("linked/Quiz.TQ2"));
        const PictureLocation good = ResolveCluePicture(linkedSet, QStringLiteral("Quiz.media/flag.png"));
        QVERIFY(good.ok());
        QCOMPARE(good.path, canonical(QStringLiteral("sets/Quiz.media/flag.png")));
        QCOMPARE(ResolveCluePicture(linkedSet, QStringLiteral("Quiz.media/out")).problem,
                 PictureProblem::OutsideSetFolder);
    }

    void relativeSetPath()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("sets"))));
        const PictureLocation location = ResolveCluePicture(QStringLiteral("Quiz.TQ2"), QStringLiteral("beside.png"));
        // The working folder belongs to the whole process, so it is put back before the checks: a
        // failed QVERIFY returns at once and would leave it changed for later tests.
        QDir::setCurrent(previous);
        QVERIFY(location.ok());
        QCOMPARE(location.path, canonical(QStringLiteral("sets/beside.png")));
    }

    void missingSetFolder()
    {
        QCOMPARE(ResolveCluePicture(root.filePath(QStringLiteral("gone/Quiz.TQ2")), QStringLiteral("flag.png")).problem,
                 PictureProblem::Missing);
    }

    void unreadableFile()
    {
        // Permission bits don't stop root from reading, so the test would prove nothing there.
        if (::geteuid() == 0)
            QSKIP("root may read every file");
        // Uses a file of its own, because the shared pictures have to stay readable for the other
        // tests.
        const QString path = media + QStringLiteral("locked.png");
        QVERIFY(WriteBytes(path, "locked"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        QCOMPARE(ReadCluePicture(setFile, QStringLiteral("Quiz.media/locked.png")).problem, PictureProblem::Unreadable);
    }

    void everyProblemHasAText()
    {
        // Needs None first, TooCostly last and no gaps between them. A value added after TooCostly
        // has to become the new bound.
        for (int p = int(PictureProblem::None); p <= int(PictureProblem::TooCostly); ++p)
            QVERIFY(!PictureProblemText(PictureProblem(p)).isEmpty());
        QCOMPARE(PictureProblemText(PictureProblem::TooLarge), QStringLiteral("the file is larger than 20 MB"));
    }

    void folderName_data()
    {
        QTest::addColumn<QString>("setFile");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "sets/TriviaNight.TQ2"
                               << "TriviaNight.media";
        // The name loses its last extension only, and the folder in front is dropped:
        // "a.b/Quiz.night.TQ2" gives "Quiz.night.media". A leading dot, as in ".Quiz", doesn't
        // start an extension.
        QTest::newRow("dots in the name") << "a.b/Quiz.night.TQ2"
                                          << "Quiz.night.media";
        QTest::newRow("no extension") << "sets/Quiz"
                                      << "Quiz.media";
        QTest::newRow("hidden file") << "sets/.Quiz"
                                     << ".Quiz.media";
    }

    void folderName()
    {
        // This local hides the member of the same name, so the row's path is used and not the set
        // file on disk.
        QFETCH(QString, setFile);
        QFETCH(QString, folder);
        QCOMPARE(PictureFolderName(setFile), folder);
    }
};

// Supplies main() without needing a display; nothing here decodes or shows a picture.
QTEST_GUILESS_MAIN(tst_CluePicture)
#include "tst_CluePicture.moc"
