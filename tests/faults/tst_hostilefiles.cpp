// Hostile files met from outside, on the program's own roads: pipes, devices
// and sockets where a set should be, files that claim a gigabyte, inputs the
// reader cannot parse, link chains and loops, another user's file, a killed
// save's leftovers, names at the length limit, a full disk, and a set that is
// replaced while it is read. Every road refuses with a message or does the
// right thing, never blocks, never reads a huge file through, and never
// harms what it was pointed at.
#include "FaultGame.h"
#include "HostileFiles.h"
#include "tests/support/DiskFull.h"

#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "editor/frmEditor.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>

#include <functional>
#include <grp.h>
#include <system_error>

using namespace pryxtest;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives the text "<unreadable>" and not an empty array, so a
// comparison with the expected bytes fails even where the expected content is empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Takes the wording from the C++ library at run time, so the expected reasons hold no copy of the
// system's error texts.
QString ErrnoText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// A small set in raw bytes with a description, a timer and one category, but no clues. Tests
// search a saved file for "Description=" plus the text given here, so the key must keep this
// spelling.
QByteArray SetText(const QByteArray &description)
{
    return "[Round1]\r\nDescription=" + description + "\r\nTimer=20\r\nCategory0=Birds\r\n";
}

// The outcome of one child process. An exitCode still at -1 means that the program did not end
// normally in time, and no test accepts that value.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the command line tool and waits for it. childSetup runs in the child after the fork and
// before the program starts, so user ids and limits changed there leave the test process as it
// was.
Run RunPryxSets(const QStringList &arguments, const std::function<void()> &childSetup = {})
{
    QProcess process;
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(QStringLiteral(PRYXSETS_PATH), arguments);
    Run run;
    // A tool that hangs becomes a failed test after 60 seconds. The second wait lets the killed
    // child end before the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The hidden names a save leaves when it is killed half-way.
QStringList Temporaries(const QString &folder)
{
    // The names begin with a dot, so QDir leaves them out unless Hidden is given.
    return QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Reads one link without following it, so each step of a chain can be checked by itself. The
// target comes back as stored, relative or not. readlink() adds no closing NUL, hence the explicit
// length.
QString LinkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(Native(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// The ways a set gets written. Convert runs as a child process; the other three drive the forms
// inside the test process.
enum class Saver { Convert, Editor, Export, Import };
// What stands at the path before the save. Each value needs a row in saveOntoAHostileTarget_data()
// and a case in both switches of saveOntoAHostileTarget(), one to build it and one to check it
// afterwards.
enum class Target {
    Fifo,
    Socket,
    LinkChain,
    DanglingChain,
    LinkLoop,
    LongName,
    LongMultibyteName,
    OthersFile,
    ThirdUsersFile,
    StaleTemporaries,
    FullDisk
};

// The ids need no accounts on the machine, because chown() and setuid() take bare numbers.
constexpr uid_t kOwner = 65532; // another user, owner of the file
constexpr uid_t kSaver = 65533; // a third user who saves over it
// Both the group of the file and the group the third user joins. With mode 0664 that user may
// write the file through its group bits, so file permissions alone would not stop the save.
constexpr gid_t kSharedGroup = 65534;

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// Saver here.
const char *SaverName(Saver saver)
{
    switch (saver) {
    case Saver::Convert:
        return "convert";
    case Saver::Editor:
        return "editor Save As";
    case Saver::Export:
        return "export";
    case Saver::Import:
        return "import";
    }
    return "";
}

// Each saver writes a description of its own, and none equals "The old one", so finding the marker
// in the target proves that this save put it there.
QByteArray Marker(Saver saver)
{
    switch (saver) {
    case Saver::Convert:
        return "Converted";
    case Saver::Editor:
        return "Edited";
    case Saver::Export:
        return "Exported";
    case Saver::Import:
        return "Imported";
    }
    return {};
}

// Clues and replies of two versions of a set: every text names its version.
pryx::QuestionSet VersionedSet(const QString &version)
{
    // The version goes in front of each title, answer and question, so a set put together from two
    // versions differs from both when their bytes are compared.
    pryx::QuestionSet set = pryx::FullSampleSet();
    set.Description = version;
    for (auto &round : set.Categories) {
        for (pryx::CategoryEntry &entry : round) {
            entry.Title.prepend(version);
            for (QString &text : entry.Answers)
                text.prepend(version);
            for (QString &text : entry.Questions)
                text.prepend(version);
        }
    }
    return set;
}

} // namespace

// QFETCH and addColumn carry these enums through QVariant, which needs them declared as metatypes.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Saver)
Q_DECLARE_METATYPE(Target)

class tst_HostileFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void importOfAHostileSource_data();
    void importOfAHostileSource();
    void exportOfASetThatBecameAPipe();
    void readersOfAHostileFile_data();
    void readersOfAHostileFile();
    void convertOfAnUnreadableSetOntoItself_data();
    void convertOfAnUnreadableSetOntoItself();
    void convertToAnOlderFormatName_data();
    void convertToAnOlderFormatName();
    void saveOntoAHostileTarget_data();
    void saveOntoAHostileTarget();
    void setReplacedWhileItIsRead_data();
    void setReplacedWhileItIsRead();
};

// ---- Sources that are no ordinary file ---------------------------------------

void tst_HostileFiles::importOfAHostileSource_data()
{
    // The kind picks how the source is built, and the reason is text that must appear among the
    // messages shown.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pipe") << "fifo"
                            << "Not a regular file";
    QTest::newRow("a link to an endless device") << "zero"
                                                 << "Not a regular file";
    QTest::newRow("a file that reads more than its size") << "grows"
                                                          << "changed while it was being copied";
}

// Import opens its source without blocking, takes only an ordinary file, and
// stops a copy that runs past the size the file had when it was opened.
void tst_HostileFiles::importOfAHostileSource()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    FaultGame f;
    const QString elsewhere = f.folders.root.filePath(QStringLiteral("elsewhere")) + QLatin1Char('/');
    QDir().mkpath(elsewhere);
    const QString source = elsewhere + QStringLiteral("Hostile.TQ2");
    if (kind == QLatin1String("fifo"))
        QVERIFY(MakeFifo(source));
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), source));
    else // a regular file of size 0 whose reads give text
        QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), source));
    frmSelect &select = f.start();
    f.prompts.shown.clear();

    // The answer for the file dialog has to be queued before the import starts, since the call
    // below returns only when the import is over.
    f.dialogs.pushChoice(source);
    {
        // If the import waits on the pipe, a writer turns up after three seconds and lets it go
        // on, so the test fails with a message and does not hang. A non-blocking open for writing
        // fails while nobody has the pipe open for reading, so an import that has let go of it
        // leaves fired() false.
        FifoUnblocker unblocker(source, 3s);
        DiskFullAt full(1 << 20); // an endless copy stops at 1 MiB instead of the disk's end
        select.ImportQuestionFile(QString());
        QVERIFY2(!unblocker.fired(), "the import blocked on the pipe");
    }
    QCOMPARE(f.shownWithText(QStringLiteral("Import File Failure\n")), 1);
    QVERIFY2(ShownTexts(f.prompts).contains(reason), qPrintable(ShownTexts(f.prompts)));
    // Hidden and system entries are listed too, so a half-written temporary would show up as well
    // as a finished copy.
    QCOMPARE(QDir(f.folders.documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(select.isVisible());
}

// The catalogue listed an ordinary file; by the time of the export it is a
// pipe. The export refuses at once instead of waiting for a writer.
void tst_HostileFiles::exportOfASetThatBecameAPipe()
{
    FaultGame f;
    QVERIFY(f.writeSet(QStringLiteral("Piped.TQ2")));
    frmSelect &select = f.start();
    f.prompts.shown.clear();
    QVERIFY(ClickSetEntry(select, QStringLiteral("Piped")));
    const QString path = f.setPath(QStringLiteral("Piped.TQ2"));
    // The swap comes after the entry is selected, so the export starts from a listing that no
    // longer matches the disk.
    QVERIFY(QFile::remove(path));
    QVERIFY(MakeFifo(path));
    const QString target = f.folders.root.filePath(QStringLiteral("Exported.TQ2"));
    f.dialogs.pushChoice(target);
    {
        // Here the pipe is the source of the export, so the unblocker watches the set's path and
        // not the target.
        FifoUnblocker unblocker(path, 3s);
        select.ExportQuestionFile(QString());
        QVERIFY2(!unblocker.fired(), "the export blocked on the pipe");
    }
    QCOMPARE(f.shownWithText(QStringLiteral("Export File Failure\n")), 1);
    QVERIFY2(ShownTexts(f.prompts).contains(QStringLiteral("Not a regular file")), qPrintable(ShownTexts(f.prompts)));
    // No target may exist, not even an empty one, so a refusal must leave nothing behind under the
    // chosen name.
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(FileType(path), mode_t(S_IFIFO));
}

// ---- Files no reader may block on or read through ----------------------------

void tst_HostileFiles::readersOfAHostileFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reader");
    // Three kinds with four readers give twelve rows, named like "fifo, lookup".
    for (const char *kind : {"fifo", "sparse 1 GiB", "17 MiB of text"}) {
        for (const char *reader : {"catalogue", "lookup", "editor open", "board clue"})
            QTest::addRow("%s, %s", kind, reader) << kind << reader;
    }
}

// A file over the size any question set can have is no set: listing leaves it
// out, and every lookup gives the default without reading it through. A pipe
// reads as no set at once.
void tst_HostileFiles::readersOfAHostileFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reader);
    FaultGame f;
    // The file is built outside the documents folder and renamed into place only when the chosen
    // reader is about to meet it.
    const QString prepared = f.folders.root.filePath(QStringLiteral("Hostile.TQ2"));
    // The filler alone is 2200 lines of 35 bytes, 77000 bytes in all, which is more than the 65536
    // of the first block.
    const QByteArray head = LongTextHead(SetText("Too big to be a set"));
    if (kind == QLatin1String("fifo")) {
        QVERIFY(MakeFifo(prepared));
    } else if (kind.startsWith(QLatin1String("sparse"))) {
        // The editor reads some 130 keys: a smaller hole keeps the unmended run short.
        const qint64 size = reader == QLatin1String("editor open") ? qint64(48) << 20 : qint64(1) << 30;
        // The hole takes no disk space but reads as zero bytes. Even the smaller file of 48 MiB is
        // six times the 8 MiB allowed at the end of the test.
        QVERIFY(MakeSparseFile(prepared, head, size));
    } else {
        // Real text with no hole, so size is what sets this file apart. Each round adds 4096 times
        // 58 bytes, 237568 in all, and after 75 rounds the text has passed 17 MiB.
        QByteArray text = head;
        while (text.size() < (qint64(17) << 20))
            text += QByteArray("[Round1Category0]\r\nAnswer0=More text than a set can hold\r\n").repeated(4096);
        QVERIFY(FaultGame::writeBytes(prepared, text));
    }
    QVERIFY(f.writeSet());
    const QString path = f.setPath(QStringLiteral("Hostile.TQ2"));
    // rename() replaces an existing file in one step, which the board case needs because the
    // playing set is already there. QFile::rename would refuse that.
    auto moveIntoPlace = [&](const QString &to) {
        return ::rename(Native(prepared).constData(), Native(to).constData()) == 0;
    };
    // The board case puts the hostile file at the playing set's path, the others at Hostile.TQ2,
    // and the unblocker must watch the one in use.
    FifoUnblocker unblocker(reader == QLatin1String("board clue") ? f.setPath() : path, 3s);

    // The count covers the whole process, so each branch takes it as late as it can. The board
    // branch takes it after the game has started, which keeps the start-up reads out of the sum.
    qint64 before = 0;
    if (reader == QLatin1String("catalogue")) {
        QVERIFY(moveIntoPlace(path));
        before = BytesReadSoFar();
        frmSelect &select = f.start();
        QCOMPARE(EntryNames(select), QStringList({QStringLiteral("Faults.TQ2")}));
    } else if (reader == QLatin1String("lookup")) {
        QVERIFY(moveIntoPlace(path));
        before = BytesReadSoFar();
        const QString none = QStringLiteral("-NONE-");
        // The head does hold a Description under Round1, so a reader that accepted the file would
        // return "Too big to be a set" here. The next lookup asks for a key that is not there,
        // which would send such a reader through the entire file.
        QCOMPARE(pryx::ProfileLookup(QStringLiteral("Round1"), QStringLiteral("Description"), none, path), none);
        QCOMPARE(pryx::ProfileLookup(QStringLiteral("Final"), QStringLiteral("Nowhere"), none, path), none);
    } else if (reader == QLatin1String("editor open")) {
        QVERIFY(moveIntoPlace(path));
        before = BytesReadSoFar();
        const pryx::QuestionSet set = pryx::LoadSetFile(path);
        // The head has a description and the category Birds. An empty description and the title
        // "Nothing" show that neither was taken from the file.
        QCOMPARE(set.Description, QString());
        QCOMPARE(set.Categories[0][0].Title, QStringLiteral("Nothing"));
    } else {
        f.start();
        QPointer<frmMain> board = f.startGame();
        QVERIFY(board && board->InputReady());
        QVERIFY(moveIntoPlace(f.setPath())); // the playing set is replaced mid-game
        before = BytesReadSoFar();
        PressCell(board, 0);
        // In the 17 MiB file Answer0 has the value "More text than a set can hold". Seeing the
        // bare key name on the screen shows that the value was not used.
        QCOMPARE(TvLine(*board), QStringLiteral("Answer0"));
    }
    // The count includes bytes served from the page cache, so a file written a moment ago still
    // counts in full. One pass through the 17 MiB file would already break the limit of 8 MiB,
    // which leaves room for the other files that get read.
    const qint64 read = BytesReadSoFar() - before;
    QVERIFY(!unblocker.fired());
    QVERIFY2(read < (qint64(8) << 20), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

// ---- Convert: what it reads and what it writes -------------------------------

void tst_HostileFiles::convertOfAnUnreadableSetOntoItself_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray text = SetText("A set in another encoding");
    QByteArray utf16;
    QByteArray utf32;
    // The text is plain ASCII, so widening is enough: one zero byte after each character gives
    // little-endian UTF-16, three give UTF-32.
    for (char c : text) {
        utf16 += QByteArray(1, c) + '\0';
        utf32 += QByteArray(1, c) + QByteArray(3, '\0');
    }
    QTest::newRow("utf-16 without a byte-order mark") << utf16;
    // This mark begins with FF FE, which is also the whole UTF-16 mark, so looking at two bytes
    // cannot tell them apart. The length 4 is given because the zero bytes would otherwise end the
    // string.
    QTest::newRow("utf-32 with its byte-order mark") << QByteArray("\xFF\xFE\0\0", 4) + utf32;
    QTest::newRow("utf-32 without a mark") << utf32;
    QTest::newRow("a nul byte early on") << QByteArray("[Round1]\0", 9) + text;
    // The 20 bytes are the 8 of the PNG signature, then a chunk length, the name IHDR and a width,
    // each of 4 bytes.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + QByteArray(300, '\x7f');
    QTest::newRow("text with no key of a set") << QByteArray("Shopping list\r\nmilk\r\neggs\r\n");
    QTest::newRow("an empty file") << QByteArray();
}

// A file the reader finds no set in gives a set of "Nothing" everywhere;
// convert refuses it instead of writing that over the file.
void tst_HostileFiles::convertOfAnUnreadableSetOntoItself()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Set.TQ2"));
    QVERIFY(FaultGame::writeBytes(path, content));
    // Input and output are the same path, so a wrong write would destroy the only copy.
    const Run run = RunPryxSets({QStringLiteral("convert"), path, path});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("pryxsets: ") && run.err.contains("no question set"), run.err.constData());
    QCOMPARE(ReadAll(path), content);
    // Hidden names are listed too, so a temporary left by the refused run would fail the test.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral("Set.TQ2")}));
}

void tst_HostileFiles::convertToAnOlderFormatName_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("an old set onto itself") << "A.TQA"
                                            << "A.TQA";
    // The endings .tqa here and .TqA below hold only if the name is compared without regard to
    // case.
    QTest::newRow("a new set to .tqa") << "B.TQ2"
                                       << "B.tqa";
    QTest::newRow("to .TqA in another folder") << "C.TQ2"
                                               << "sub/C.TqA";
}

// Convert writes only the current layout, and a .TQA name would make every
// later read swap clues and replies.
void tst_HostileFiles::convertToAnOlderFormatName()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString in = dir.filePath(input);
    // Every row gets these same bytes, whatever the input is called, so only the file names differ
    // between the cases.
    const QByteArray old = "[Round1]\r\nDescription=Old\r\nCategory0=T\r\n[Round1Category0]\r\n"
                           "Question0=the clue\r\nAnswer0=the reply\r\n";
    QVERIFY(FaultGame::writeBytes(in, old));
    const Run run = RunPryxSets({QStringLiteral("convert"), in, dir.filePath(output)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("pryxsets: ") && run.err.contains(".TQA"), run.err.constData());
    QCOMPARE(ReadAll(in), old);
    // In the first row input and output are one file, which must of course still exist.
    if (input != output)
        QVERIFY(!QFileInfo::exists(dir.filePath(output)));
}

// ---- Saving onto what is not a plain file of our own -------------------------

void tst_HostileFiles::saveOntoAHostileTarget_data()
{
    QTest::addColumn<Saver>("saver");
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("reason"); // empty: the save succeeds
    // One hostile target. convertOnly also marks the third user's case, because changing the user
    // id is done in a child process and would otherwise change the test itself.
    struct Kind {
        Target target;
        const char *name;
        QString reason;
        bool convertOnly;
    };
    // The full disk is played by a limit on file size. A write beyond such a limit fails with
    // EFBIG and not with ENOSPC, so that is the text to expect.
    const QVector<Kind> kinds = {
        {Target::Fifo, "a pipe", QStringLiteral("Not a regular file"), false},
        {Target::Socket, "a socket", QStringLiteral("Not a regular file"), false},
        {Target::LinkChain, "a chain of two links", QString(), false},
        {Target::DanglingChain, "a chain of links to a new file", QString(), false},
        {Target::LinkLoop, "a loop of links", ErrnoText(ELOOP), false},
        {Target::LongName, "a name of 255 bytes", QString(), true},
        {Target::LongMultibyteName, "a name of 255 bytes in two-byte letters", QString(), true},
        {Target::OthersFile, "another user's file, saved by the superuser", QString(), false},
        {Target::ThirdUsersFile, "another user's group-writable file", QStringLiteral("another user"), true},
        {Target::StaleTemporaries, "beside a killed save's temporaries", QString(), false},
        {Target::FullDisk, "a full disk", ErrnoText(EFBIG), false},
    };
    // Eleven kinds for four savers would be 44 rows. The three convert-only kinds drop out for the
    // other three savers, which leaves 35.
    for (Saver saver : {Saver::Convert, Saver::Editor, Saver::Export, Saver::Import}) {
        for (const Kind &kind : kinds) {
            // The file dialog's buffer holds 260 characters: long names reach
            // only the command line.
            if (kind.convertOnly && saver != Saver::Convert)
                continue;
            QTest::addRow("%s, %s", SaverName(saver), kind.name) << saver << kind.target << kind.reason;
        }
    }
}

// A save resolves links to the file at the end, refuses loops, pipes, devices
// and sockets, keeps the owner, group and mode of the file it replaces or
// leaves another user's file alone, cleans up what a killed save left behind,
// copes with names at the length limit, and says what went wrong.
void tst_HostileFiles::saveOntoAHostileTarget()
{
    QFETCH(Saver, saver);
    QFETCH(Target, target);
    QFETCH(QString, reason);
    const bool superuser = ::geteuid() == 0;
    if ((target == Target::OthersFile || target == Target::ThirdUsersFile) && !superuser)
        QSKIP("needs the superuser to make files of other users");

    FaultGame f;
    const QString docs = f.folders.documents;
    const QString elsewhere = f.folders.root.filePath(QStringLiteral("elsewhere")) + QLatin1Char('/');
    QDir().mkpath(elsewhere);
    const QByteArray oldBytes = SetText("The old one");
    QString name = QStringLiteral("Target.TQ2");
    // 251 letters and the 4 of ".TQ2" make 255 bytes, the longest name common Linux file systems
    // take. A temporary name made by adding to it would be too long.
    if (target == Target::LongName)
        name = QString(251, u'L') + QStringLiteral(".TQ2");
    // 125 letters of two bytes and the 5 of "x.TQ2" make 255 bytes again, but only 130 characters,
    // so a length counted in characters would seem to leave room.
    if (target == Target::LongMultibyteName)
        name = QString(125, u'\u00E9') + QStringLiteral("x.TQ2");
    QCOMPARE(Native(name).size() <= 255, true);
    const QString path = docs + name;
    QString finalPath = path; // where the new content must land

    // Temporaries that must survive the save. For the other targets the list stays empty, so the
    // last check then demands that no temporary is left at all.
    QStringList staleKept;
    QString stale;
    switch (target) {
    case Target::Fifo:
        QVERIFY(MakeFifo(path));
        break;
    case Target::Socket:
        QVERIFY(MakeSocketNode(path));
        break;
    case Target::LinkChain:
        finalPath = elsewhere + QStringLiteral("Real.TQ2");
        QVERIFY(FaultGame::writeBytes(finalPath, oldBytes));
        QVERIFY(QFile::link(finalPath, docs + QStringLiteral("Middle.lnk")));
        // This link is relative and so resolves against the folder it lies in, not the working
        // directory. The path leads to Middle.lnk and from there to the file in the other folder.
        QVERIFY(QFile::link(QStringLiteral("Middle.lnk"), path));
        break;
    case Target::DanglingChain:
        finalPath = elsewhere + QStringLiteral("New.TQ2");
        // The file at the end does not exist yet. The save has to create it there and keep both
        // links.
        QVERIFY(QFile::link(finalPath, docs + QStringLiteral("Middle.lnk")));
        QVERIFY(QFile::link(QStringLiteral("Middle.lnk"), path));
        break;
    case Target::LinkLoop:
        QVERIFY(QFile::link(QStringLiteral("Loop.lnk"), path));
        QVERIFY(QFile::link(name, docs + QStringLiteral("Loop.lnk")));
        break;
    case Target::OthersFile:
    case Target::ThirdUsersFile:
        QVERIFY(FaultGame::writeBytes(path, oldBytes));
        QCOMPARE(::chown(Native(path).constData(), kOwner, kSharedGroup), 0);
        // The mode is set outright because the umask had a say in the one the file was created
        // with. The check afterwards expects exactly 0664.
        QCOMPARE(::chmod(Native(path).constData(), 0664), 0);
        break;
    // A temporary may go only when it is old and its process has ended. The stale one meets both
    // conditions; the fresh one has a dead process but is new; the third is 120 seconds old but
    // carries the number of this running test. With process 4711 the stale name is
    // ".Target.TQ2.4711-0.tmp".
    case Target::StaleTemporaries: {
        QVERIFY(FaultGame::writeBytes(path, oldBytes));
        const pid_t dead = DeadProcessId();
        stale = docs + QStringLiteral(".%1.%2-0.tmp").arg(name).arg(dead);
        const QString fresh = docs + QStringLiteral(".%1.%2-1.tmp").arg(name).arg(dead);
        const QString alive = docs + QStringLiteral(".Other.TQ2.%1-0.tmp").arg(::getpid());
        for (const QString &temporary : {stale, fresh, alive})
            QVERIFY(FaultGame::writeBytes(temporary, "[Round1]\r\nDescr"));
        QVERIFY(SetAge(stale, 120) && SetAge(alive, 120));
        staleKept << QFileInfo(fresh).fileName() << QFileInfo(alive).fileName();
        if (superuser) { // a stale one of another user is theirs to clean
            const QString theirs = docs + QStringLiteral(".Theirs.TQ2.%1-0.tmp").arg(dead);
            QVERIFY(FaultGame::writeBytes(theirs, "[Round1]\r\n"));
            QCOMPARE(::chown(Native(theirs).constData(), kOwner, kSharedGroup), 0);
            QVERIFY(SetAge(theirs, 120));
            staleKept << QFileInfo(theirs).fileName();
        }
        break;
    }
    case Target::LongName:
    case Target::LongMultibyteName:
        break;
    case Target::FullDisk:
        QVERIFY(FaultGame::writeBytes(path, oldBytes));
        break;
    }

    // What the saver writes from, named by its marker.
    const QByteArray marker = Marker(saver);
    // An import chooses only its source, and the copy is looked for in the documents folder under
    // the same name, so the source must bear the target's name.
    const QString input = elsewhere + (saver == Saver::Import ? name : QStringLiteral("Input.TQ2"));
    if (saver != Saver::Editor)
        QVERIFY(FaultGame::writeBytes(input, SetText(marker)));
    // The export picks its set from the catalogue, so this file has to be in the documents folder
    // before the form starts.
    if (saver == Saver::Export)
        QVERIFY(FaultGame::writeBytes(docs + QStringLiteral("Source.TQ2"), SetText(marker)));

    bool saved = false;
    QString message;
    if (saver == Saver::Convert) {
        std::function<void()> child;
        if (target == Target::ThirdUsersFile) {
            // The third user must be able to pass through these folders and create files in them.
            // Otherwise a folder permission could stop the save before the owner of the file
            // matters.
            for (const QString &folder :
                 {f.folders.root.path(), f.folders.root.filePath(QStringLiteral("home")), elsewhere, docs})
                QCOMPARE(::chmod(Native(folder).constData(), 0777), 0);
            QCOMPARE(::chmod(Native(input).constData(), 0644), 0);
            child = [] {
                const gid_t groups[] = {kSharedGroup};
                // The order counts: once setuid() has given up the superuser's rights, the groups
                // can no longer be changed. Exit code 99 is neither 0 nor 1, so a failed switch of
                // user fails the test below and does not pass for a refusal.
                if (::setgroups(1, groups) != 0 || ::setgid(kSharedGroup) != 0 || ::setuid(kSaver) != 0)
                    ::_exit(99);
            };
        } else if (target == Target::FullDisk) {
            child = [] {
                // Passing the size limit raises SIGXFSZ, which by default ends the process. When
                // it is ignored, the write fails with EFBIG instead, and both the ignored signal
                // and the limit stay in force in the started program.
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                // "[Round1]" and its line end take 10 bytes, so a limit of 16 stops the write
                // within the second line. Only the soft limit is lowered.
                limit.rlim_cur = 16;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            };
        }
        const Run run = RunPryxSets({QStringLiteral("convert"), input, path}, child);
        QVERIFY(run.exitCode == 0 || run.exitCode == 1);
        saved = run.exitCode == 0;
        message = QString::fromUtf8(run.err);
    } else {
        frmSelect &select = f.start();
        f.prompts.shown.clear();
        // The limit is set just before the save and lifted right after it, so starting the forms
        // and checking the result are not cut short by it.
        std::optional<DiskFullAt> full;
        if (saver == Saver::Editor) {
            select.lstQuestions->clearSelection();
            select.cmdEditor_Click();
            QPointer<frmEditor> editor = f.game->existingEditor();
            QVERIFY(editor);
            editor->txtDesc->setText(QString::fromLatin1(marker));
            f.dialogs.pushChoice(path);
            if (target == Target::FullDisk)
                full.emplace(16);
            editor->mnuSave->trigger();
            full.reset();
            // The new description leaves the form modified, and a cleared flag is taken as the
            // sign of a finished save.
            saved = !editor->IsModified();
        } else if (saver == Saver::Export) {
            QVERIFY(ClickSetEntry(select, QStringLiteral("Source")));
            f.dialogs.pushChoice(path);
            if (target == Target::FullDisk)
                full.emplace(16);
            select.ExportQuestionFile(QString());
            full.reset();
        } else {
            f.dialogs.pushChoice(input);
            f.prompts.push(pryx::PromptAnswer::Yes); // replace, if asked
            if (target == Target::FullDisk)
                full.emplace(16);
            select.ImportQuestionFile(QString());
            full.reset();
        }
        message = ShownTexts(f.prompts);
        // Export and import are judged by their messages: success means that no "File Failure" was
        // shown. The editor must also name its error when the save did not go through.
        if (saver != Saver::Editor)
            saved = !message.contains(QStringLiteral("File Failure"));
        else if (!saved)
            QVERIFY2(message.contains(QStringLiteral("Save file error #:")), qPrintable(message));
    }

    if (reason.isEmpty()) {
        QVERIFY2(saved, qPrintable(message));
        // For the link chains this reads the file at the end of the chain, so content written over
        // the first link would not count.
        QVERIFY2(ReadAll(finalPath).contains("Description=" + marker), ReadAll(finalPath).constData());
    } else {
        QVERIFY2(!saved, "the save went through");
        QVERIFY2(message.contains(reason), qPrintable(message));
    }

    switch (target) {
    case Target::Fifo:
        QCOMPARE(FileType(path), mode_t(S_IFIFO));
        break;
    case Target::Socket:
        QCOMPARE(FileType(path), mode_t(S_IFSOCK));
        break;
    case Target::LinkChain:
    case Target::DanglingChain:
        // Both links must still hold their first text; a save that renamed its result over the
        // path would have replaced the link with a file.
        QCOMPARE(LinkTarget(path), QStringLiteral("Middle.lnk"));
        QCOMPARE(LinkTarget(docs + QStringLiteral("Middle.lnk")), finalPath);
        break;
    case Target::LinkLoop:
        QCOMPARE(LinkTarget(path), QStringLiteral("Loop.lnk"));
        QCOMPARE(LinkTarget(docs + QStringLiteral("Loop.lnk")), name);
        break;
    case Target::OthersFile:
    case Target::ThirdUsersFile: {
        struct stat info {};
        QCOMPARE(::stat(Native(path).constData(), &info), 0);
        QCOMPARE(info.st_uid, kOwner);
        QCOMPARE(info.st_gid, kSharedGroup);
        // The mask drops the file type and keeps the permission bits along with setuid, setgid and
        // sticky.
        QCOMPARE(info.st_mode & 07777, mode_t(0664));
        if (target == Target::ThirdUsersFile)
            QCOMPARE(ReadAll(path), oldBytes);
        break;
    }
    case Target::StaleTemporaries:
        QVERIFY(!QFileInfo::exists(stale));
        break;
    case Target::FullDisk:
        // The old set must be whole, neither emptied nor cut at 16 bytes, so the target may not be
        // opened for truncation before the new content is complete.
        QCOMPARE(ReadAll(path), oldBytes);
        break;
    case Target::LongName:
    case Target::LongMultibyteName:
        break;
    }
    // Both folders are searched, since for a link the work may happen beside the file at its end.
    // Sorting is needed because the two lists are put together in different orders.
    QStringList left = Temporaries(docs) + Temporaries(elsewhere);
    left.sort();
    staleKept.sort();
    QCOMPARE(left, staleKept);
}

// ---- A set replaced while it is read -----------------------------------------

void tst_HostileFiles::setReplacedWhileItIsRead_data()
{
    QTest::addColumn<bool>("convert");
    QTest::newRow("the editor's open") << false;
    QTest::newRow("convert") << true;
}

// Another program keeps replacing the file with one of two versions. Every
// load reads one version whole, never clues of one and replies of the other.
void tst_HostileFiles::setReplacedWhileItIsRead()
{
    QFETCH(bool, convert);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Flipping.TQ2"));
    const QString versionA = dir.filePath(QStringLiteral("a"));
    const QString versionB = dir.filePath(QStringLiteral("b"));
    QVERIFY(pryx::WriteFixtureSet(versionA, VersionedSet(QStringLiteral("A"))));
    QVERIFY(pryx::WriteFixtureSet(versionB, VersionedSet(QStringLiteral("B"))));
    QVERIFY(QFile::copy(versionA, path));
    // The expected bytes go through the same load and the same writer as the runs below, so any
    // difference comes from what was read and not from the layout of the fixture.
    const QByteArray bytesA = pryx::SetFileBytes(pryx::LoadSetFile(versionA));
    const QByteArray bytesB = pryx::SetFileBytes(pryx::LoadSetFile(versionB));

    std::atomic<bool> stop{false};
    std::thread replacer([&] {
        const QByteArray a = Native(versionA);
        const QByteArray b = Native(versionB);
        const QByteArray next = Native(dir.filePath(QStringLiteral("next")));
        const QByteArray target = Native(path);
        for (unsigned i = 0; !stop; ++i) {
            ::unlink(next.constData());
            // The hard link gives the chosen version a second name, and rename() moves it over the
            // target in one step, so the path is never missing or half written. Even rounds put
            // version B there, odd ones version A. The old name is removed first because link()
            // refuses one that exists.
            if (::link((i & 1) ? a.constData() : b.constData(), next.constData()) == 0)
                ::rename(next.constData(), target.constData());
        }
    });
    // Mixed results are only counted inside the loop. A QCOMPARE there would return on failure
    // with the thread still running, and destroying a joinable std::thread ends the whole program.
    int mixed = 0;
    // Each convert run starts a process, so it gets fewer rounds than the load inside the test.
    const int runs = convert ? 40 : 200;
    const QString output = dir.filePath(QStringLiteral("out.TQ2"));
    for (int run = 0; run < runs; ++run) {
        QByteArray bytes;
        if (convert) {
            // Only a run that ends with 0 is compared; otherwise the output of an earlier run
            // could be counted again.
            if (RunPryxSets({QStringLiteral("convert"), path, output}).exitCode != 0)
                continue;
            bytes = ReadAll(output);
        } else {
            bytes = pryx::SetFileBytes(pryx::LoadSetFile(path));
        }
        // Adds one when the bytes match neither version, as with clues of A beside replies of B.
        mixed += bytes != bytesA && bytes != bytesB;
    }
    // The flag has to be set before the join, or the loop in the thread would not end. The join
    // comes before the folder and the flag go out of scope, as the thread uses both by reference.
    stop = true;
    replacer.join();
    QCOMPARE(mixed, 0);
}

QTEST_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
