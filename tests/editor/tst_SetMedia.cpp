// The editor's picture folder: safe names, the safe copy into the folder,
// and how a save carries a set's pictures along.
#include "core/questionset/SetMedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pryx;

namespace {

// The parent folders are made first, so a test can name Quiz.media/flag.png inside an empty
// temporary folder. The result is true when the file opened and write took as many bytes as were
// given; a failed mkpath shows up as a failed open. Truncate drops the old content, so writing
// "second" over "first picture" leaves 6 bytes, not 13. The file closes as the function returns,
// so the next reader finds the bytes on disk.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened gives an empty array, just as an empty file does. The checks here
// compare the result with non-empty bytes, so a missing copy fails them instead of passing as
// empty.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file counts as a picture here; the editor asks Qt's readers.
bool AnyFile(const QString &)
{
    return true;
}

// The second count stays 6 although RoundCount is 1, so round 2 is left out by the round count
// alone. The clues to be written are then categories * 5 plus the final one: 5 + 1 for
// OneRound(1), 10 + 1 for OneRound(2).
QuestionSet OneRound(int categories)
{
    QuestionSet set;
    set.RoundCount = 1;
    set.CategoryCount = {int16_t(categories), 6};
    return set;
}

} // namespace

// Qt Test calls the private slots by itself. A slot with a partner ending in _data runs once for
// each row the partner adds, and the others run once. The tests that touch files make their own
// QTemporaryDir, which is removed at the end of the slot, so no test depends on the files of
// another.
class tst_SetMedia : public QObject {
    Q_OBJECT

private slots:
    void safeNames_data()
    {
        // The values after newRow are matched to the columns by position, and QFETCH finds them
        // again by column name and type. A new column therefore needs a value in every row and its
        // own QFETCH.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "flag.png" << true;
        QTest::newRow("blanks inside") << "my flag (2).png" << true;
        QTest::newRow("letters beyond ASCII") << "Flagge für Köln.png" << true;
        QTest::newRow("no extension") << "flag" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("two dots") << ".." << false;
        QTest::newRow("hidden") << ".flag.png" << false;
        QTest::newRow("a folder part") << "pics/flag.png" << false;
        QTest::newRow("a backslash") << "pics\\flag.png" << false;
        QTest::newRow("a line break") << "flag\n.png" << false;
        QTest::newRow("a tab") << "flag\t.png" << false;
        QTest::newRow("a blank at the end") << "flag.png " << false;
        QTest::newRow("a blank at the start") << " flag.png" << false;
        // The limit counts bytes, not characters. 251 letters and the 4 bytes of ".png" make 255,
        // which still fits; one letter more makes 256 and is refused.
        QTest::newRow("255 bytes") << QString(251, 'f') + ".png" << true;
        QTest::newRow("256 bytes") << QString(252, 'f') + ".png" << false;
        // This name also has 255 characters, but U+00E9 takes two bytes in UTF-8: 251 * 2 + 4 =
        // 506 bytes. A check on the length of the QString would let it through.
        QTest::newRow("255 characters, more bytes") << QString(251, QChar(0xE9)) + ".png" << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(IsSafePictureFileName(name), safe);
    }

    void writtenClues()
    {
        QuestionSet set;
        // A set as constructed has two rounds of six categories with five clues each, and the
        // final adds one: 2 * 6 * 5 + 1 = 61.
        QCOMPARE(WrittenClues(set).size(), 2 * 6 * 5 + 1);
        set = OneRound(2);
        const QList<ClueSlot> clues = WrittenClues(set);
        QCOMPARE(clues.size(), 2 * 5 + 1);
        QCOMPARE(clues.first(), (ClueSlot{0, 0, 0}));
        // The slots run clue by clue within a category, then category by category, so category 1,
        // clue 4 is at 1 * 5 + 4 = 9. The final clue follows as the last one, at index 10.
        QCOMPARE(clues[9], (ClueSlot{0, 1, 4}));
        QCOMPARE(clues.last(), (ClueSlot{kFinalRoundIndex, 0, 0}));
        // AllClues takes no set. It gives the slots of the full layout, including those a smaller
        // set would hide, which is why it can be used to visit hidden categories too.
        QCOMPARE(AllClues().size(), 2 * 6 * 5 + 1);
    }

    void pictureFolder()
    {
        // The folder's name comes from the set's file name, with the extension replaced by
        // ".media". The value stored in a clue leaves out the set's own folder and starts at the
        // picture folder, so a set and its pictures can be moved together without changing the
        // values.
        QCOMPARE(PictureFolderPath(QStringLiteral("/sets/TriviaNight.TQ2")), QStringLiteral("/sets/TriviaNight.media"));
        QCOMPARE(PictureValueIn(QStringLiteral("/sets/TriviaNight.TQ2"), QStringLiteral("flag.png")),
                 QStringLiteral("TriviaNight.media/flag.png"));
    }

    void copyMakesTheFolderAndReplacesSafely()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString source = dir.filePath(QStringLiteral("chosen/flag.png"));
        QVERIFY(WriteBytes(source, "first picture"));
        // Quiz.media does not exist yet at this point, so the first copy has to make the folder as
        // well. The set file itself is not there either: the copy needs its path, not its content.
        QVERIFY(CopyIntoPictureFolder(source, set, QStringLiteral("flag.png")).ok);
        const QString copy = dir.filePath(QStringLiteral("Quiz.media/flag.png"));
        QCOMPARE(ReadBytes(copy), QByteArray("first picture"));
        QVERIFY(SameFileContents(source, copy));

        // The second content is shorter on purpose. Writing 6 bytes over the start of the old 13
        // without cutting the file would leave "secondpicture", and the comparison below would
        // fail.
        QVERIFY(WriteBytes(source, "second"));
        QVERIFY(!SameFileContents(source, copy));
        QVERIFY(CopyIntoPictureFolder(source, set, QStringLiteral("flag.png")).ok);
        QCOMPARE(ReadBytes(copy), QByteArray("second"));
        // Nothing but the copy is left in the folder.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("Quiz.media"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"flag.png"}));
        // A copy onto itself changes nothing.
        QVERIFY(CopyIntoPictureFolder(copy, set, QStringLiteral("flag.png")).ok);
        QCOMPARE(ReadBytes(copy), QByteArray("second"));
    }

    void copyRefuses_data()
    {
        // The first column is a key that copyRefuses compares with its branches, not just a label.
        // "folder target" has no branch of its own and ends in the last else, so a new row needs a
        // new branch or it would run that case. The second column is the errno value expected in
        // the result.
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("error");
        QTest::newRow("an unsafe name") << "name" << EINVAL;
        QTest::newRow("a picture folder that is a link") << "linked folder" << ENOTDIR;
        QTest::newRow("a picture folder that is a file") << "file folder" << ENOTDIR;
        QTest::newRow("a pipe as the source") << "pipe" << EINVAL;
        QTest::newRow("a source over 20 MB") << "large" << EFBIG;
        QTest::newRow("a missing source") << "missing" << ENOENT;
        QTest::newRow("a folder of that name") << "folder target" << EISDIR;
    }
    void copyRefuses()
    {
        QFETCH(QString, why);
        QFETCH(int, error);
        // Each row starts from a setup that could be copied: a source with bytes, a plain name and
        // no picture folder. The branch below then spoils one thing, so the error number can be
        // put down to that one.
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QString source = dir.filePath(QStringLiteral("flag.png"));
        QVERIFY(WriteBytes(source, "picture"));
        QString name = QStringLiteral("flag.png");
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString media = dir.filePath(QStringLiteral("Quiz.media"));
        if (why == QLatin1String("name")) {
            name = QStringLiteral("../flag.png");
        } else if (why == QLatin1String("linked folder")) {
            // The link called Quiz.media leads to a real, writable folder. Following it would make
            // the copy succeed outside the set's picture folder, so a link must be refused even
            // though its target is a folder.
            QVERIFY(QFile::link(elsewhere, media));
        } else if (why == QLatin1String("file folder")) {
            QVERIFY(WriteBytes(media, "in the way"));
        } else if (why == QLatin1String("pipe")) {
            source = dir.filePath(QStringLiteral("pipe.png"));
            // Opening a pipe for reading normally waits until someone opens it for writing, and
            // nobody does here. The copy has to recognise the kind of file without getting stuck;
            // otherwise this row hangs instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        } else if (why == QLatin1String("large")) {
            QFile file(source);
            // Resizing sets the length without writing 20 MB of content. One byte above
            // kPictureSizeLimit is the smallest size that has to be refused.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kPictureSizeLimit + 1));
        } else if (why == QLatin1String("missing")) {
            source = dir.filePath(QStringLiteral("gone.png"));
        } else {
            // This makes both the picture folder and a folder called flag.png in it, so the place
            // of the copy is taken by something a file cannot replace.
            QVERIFY(QDir().mkpath(media + QStringLiteral("/flag.png")));
        }
        const WriteResult result = CopyIntoPictureFolder(source, set, name);
        QVERIFY(!result.ok);
        QCOMPARE(result.errorNumber, error);
        QVERIFY(!result.errorText.isEmpty());
        // The folder behind the link must still be empty. For the other rows this holds anyway, so
        // the check needs no branch.
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // isDir follows links, so the link is ruled out separately, and a picture folder that was
        // not made is skipped. QDir::Files leaves out the flag.png folder of the last row, while
        // QDir::Hidden shows a temporary file with a leading dot that a refused copy left behind.
        if (QFileInfo(media).isDir() && !QFileInfo(media).isSymLink()) {
            const QStringList left = QDir(media).entryList(QDir::Files | QDir::Hidden);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
        }
    }

    // A save over the same file keeps every value; nothing is copied.
    void saveOverTheSameFileKeepsThePictures()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("beside.png")), "beside"));
        QuestionSet quiz = OneRound(1);
        // PictureOf gives a reference into the set, so assigning to it changes the clue's value.
        // The three values stand for a picture in the picture folder, one beside the set file and
        // one that finds no file.
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        PictureOf(quiz, {0, 0, 1}) = QStringLiteral("beside.png");
        PictureOf(quiz, {0, 0, 2}) = QStringLiteral("Quiz.media/missing.png");
        // The braces build the held pictures: the path of the set file the values are relative to,
        // and an empty map of waiting pictures. Old and new path are the same here, so the values
        // find the same files after the save and nothing has to be copied.
        const PictureCarry carry = PlanPictureCarry(quiz, {set, {}}, set, AnyFile);
        QCOMPARE(carry.set, quiz);
        QVERIFY(carry.copies.isEmpty());
        QVERIFY(carry.replaced.isEmpty());
        QCOMPARE(carry.held.base, set);
        QVERIFY(carry.held.waiting.isEmpty());
    }

    void saveUnderANewNameCarriesThePictureFolder_data()
    {
        QTest::addColumn<bool>("otherFolder");
        QTest::newRow("beside the old set") << false;
        QTest::newRow("in another folder") << true;
    }
    void saveUnderANewNameCarriesThePictureFolder()
    {
        QFETCH(bool, otherFolder);
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(otherFolder ? QStringLiteral("copies/Night.TQ2") : "Night.TQ2");
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("beside.png")), "beside"));
        // Two categories are needed because slot {0, 1, 4} lies in the second one. With one
        // category it would count as hidden and would not be written.
        QuestionSet quiz = OneRound(2);
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        PictureOf(quiz, {0, 1, 4}) = QStringLiteral("Quiz.media/flag.png"); // the same file twice
        PictureOf(quiz, {0, 0, 1}) = QStringLiteral("beside.png");
        PictureOf(quiz, {kFinalRoundIndex, 0, 0}) = QStringLiteral("Quiz.media/missing.png");

        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, AnyFile);
        QCOMPARE(PictureOf(carry.set, {0, 0, 0}), QStringLiteral("Night.media/flag.png"));
        QCOMPARE(PictureOf(carry.set, {0, 1, 4}), QStringLiteral("Night.media/flag.png"));
        // A picture beside the set stays where it is when the new set finds it there.
        QCOMPARE(PictureOf(carry.set, {0, 0, 1}),
                 otherFolder ? QStringLiteral("Night.media/beside.png") : QStringLiteral("beside.png"));
        // A value that finds nothing is kept as the host wrote it.
        QCOMPARE(PictureOf(carry.set, {kFinalRoundIndex, 0, 0}), QStringLiteral("Quiz.media/missing.png"));
        // In the old folder only flag.png is copied, once for its two clues. In the other folder
        // beside.png can no longer be found by its old value, so it joins the picture folder and
        // makes two. The missing picture adds no copy in either case.
        QCOMPARE(carry.copies.size(), otherFolder ? 2 : 1);
        QCOMPARE(carry.copies[0].fileName, QStringLiteral("flag.png"));
        // The source is given as a canonical path, with links resolved. The expected path is
        // resolved in the same way, because the temporary folder itself may be reached through a
        // link.
        QCOMPARE(carry.copies[0].source,
                 QFileInfo(dir.filePath(QStringLiteral("Quiz.media/flag.png"))).canonicalFilePath());
        QVERIFY(carry.replaced.isEmpty());
        // The texts are the set's own.
        QuestionSet texts = carry.set;
        // Putting the old picture values back into a copy leaves the pictures out of the
        // comparison. What remains, such as counts, titles and clue texts, must then be equal as a
        // whole.
        for (const ClueSlot &slot : AllClues())
            PictureOf(texts, slot) = PictureOf(quiz, slot);
        QCOMPARE(texts, quiz);
    }

    void waitingPicturesGoIntoTheFirstPictureFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("First.TQ2"));
        const QString chosen = dir.filePath(QStringLiteral("Pictures/river.jpg"));
        const QString other = dir.filePath(QStringLiteral("Downloads/river.jpg")); // same name, other picture
        const QString gone = dir.filePath(QStringLiteral("Pictures/gone.png"));
        QVERIFY(WriteBytes(chosen, "river"));
        QVERIFY(WriteBytes(other, "another river"));
        QuestionSet quiz = OneRound(1);
        // Without a base the set has no file yet, so there is no folder to look in. The chosen
        // files wait under their slots with their full paths, while the clue values in the set
        // stay empty until the first save gives them a place.
        HeldPictures held;
        held.waiting.insert({0, 0, 0}, chosen);
        held.waiting.insert({0, 0, 1}, other);
        held.waiting.insert({0, 0, 2}, gone);
        held.waiting.insert({0, 3, 0}, chosen); // a hidden category: not written now

        const PictureCarry carry = PlanPictureCarry(quiz, held, target, AnyFile);
        QCOMPARE(PictureOf(carry.set, {0, 0, 0}), QStringLiteral("First.media/river.jpg"));
        // Two different files are called river.jpg. The first slot in clue order keeps the name
        // and the next one gets "-2" before the extension, so neither copy replaces the other.
        QCOMPARE(PictureOf(carry.set, {0, 0, 1}), QStringLiteral("First.media/river-2.jpg"));
        QCOMPARE(PictureOf(carry.set, {0, 0, 2}), QString()); // the chosen file has gone
        QCOMPARE(PictureOf(carry.set, {0, 3, 0}), QString());
        QCOMPARE(carry.copies.size(), 2);
        // The pictures of the written slots have left the waiting map, including the one whose
        // file could not be found. The hidden category keeps its entry, ready for a later save
        // that shows it.
        QCOMPARE(carry.held.waiting.keys(), QList<ClueSlot>({{0, 3, 0}}));
        QCOMPARE(carry.held.waiting.value({0, 3, 0}), chosen);
    }

    void aSaveThatWouldReplaceOtherFilesSaysSo()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(QStringLiteral("Night.TQ2"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/same.png")), "same"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Night.media/flag.png")), "another flag"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Night.media/same.png")), "same"));
        QuestionSet quiz = OneRound(1);
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        PictureOf(quiz, {0, 0, 1}) = QStringLiteral("Quiz.media/same.png");
        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, AnyFile);
        // Both names exist in Night.media, but only flag.png holds other bytes there. It is
        // reported as replaced and is the single copy; same.png has equal content, so it is
        // neither copied nor reported, and its clue still gets the new value.
        QCOMPARE(carry.replaced, QStringList({"flag.png"}));
        QCOMPARE(carry.copies.size(), 1); // the same bytes are there already
        QCOMPARE(PictureOf(carry.set, {0, 0, 1}), QStringLiteral("Night.media/same.png"));
    }

    // A picture the new set keeps naming is not taken by another one.
    void aKeptNameIsNotReused()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        const QString chosen = dir.filePath(QStringLiteral("Pictures/flag.png"));
        QVERIFY(WriteBytes(chosen, "another flag"));
        QuestionSet quiz = OneRound(1);
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        HeldPictures held{set, {}};
        held.waiting.insert({0, 0, 1}, chosen);
        const PictureCarry carry = PlanPictureCarry(quiz, held, set, AnyFile);
        QCOMPARE(PictureOf(carry.set, {0, 0, 0}), QStringLiteral("Quiz.media/flag.png"));
        // The chosen file would be called flag.png too, but the first clue goes on using that name
        // in the same folder. The newcomer becomes flag-2.png, and since nothing is overwritten,
        // the list of replaced files stays empty.
        QCOMPARE(PictureOf(carry.set, {0, 0, 1}), QStringLiteral("Quiz.media/flag-2.png"));
        QVERIFY(carry.replaced.isEmpty());
    }

    // Only pictures are carried: a set file cannot make the editor copy
    // other files of its folder into a picture folder.
    void onlyPicturesAreCarried()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(QStringLiteral("away/Night.TQ2"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("away"))));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("secret.txt")), "not for sharing"));
        QuestionSet quiz = OneRound(1);
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("secret.txt");
        PictureOf(quiz, {0, 0, 1}) = QStringLiteral("/etc/passwd");
        // This stands in for AnyFile and accepts names ending in .png. Neither value below does,
        // so neither may turn into a copy, although the first one names an existing file beside
        // the set.
        const auto picturesOnly = [](const QString &path) { return path.endsWith(QLatin1String(".png")); };
        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, picturesOnly);
        QVERIFY(carry.copies.isEmpty());
        // Refused files leave their clue values untouched, the same as values that find no file.
        // The new set may then name something it cannot find, but no text of the host is lost.
        QCOMPARE(PictureOf(carry.set, {0, 0, 0}), QStringLiteral("secret.txt"));
        QCOMPARE(PictureOf(carry.set, {0, 0, 1}), QStringLiteral("/etc/passwd"));
    }

    // Pictures of hidden categories are not written, but they wait to be
    // carried when their category is shown and saved again.
    void hiddenCategoriesKeepTheirPictures()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(QStringLiteral("away/Night.TQ2"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("away"))));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        QuestionSet quiz = OneRound(1);
        // With one round of one category, slot {0, 4, 2} is hidden by the category count and {1,
        // 0, 0} by the round count. Both ways of hiding have to end in the waiting map.
        PictureOf(quiz, {0, 4, 2}) = QStringLiteral("Quiz.media/flag.png");
        PictureOf(quiz, {1, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, AnyFile);
        QVERIFY(carry.copies.isEmpty());
        const QString flag = QFileInfo(dir.filePath(QStringLiteral("Quiz.media/flag.png"))).canonicalFilePath();
        // The relative value would find nothing from the new folder, so the full path is kept
        // instead. The clue in the set is emptied in turn: a picture is held in one place, either
        // as a value or as a waiting path.
        QCOMPARE(carry.held.waiting.value({0, 4, 2}), flag);
        QCOMPARE(carry.held.waiting.value({1, 0, 0}), flag);
        QCOMPARE(PictureOf(carry.set, {0, 4, 2}), QString());
    }

    void picturesSeenFromACsvFile()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "flag"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Pictures/river.png")), "river"));
        QuestionSet quiz = OneRound(1);
        PictureOf(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/flag.png");
        PictureOf(quiz, {0, 0, 2}) = QStringLiteral("Quiz.media/missing.png");
        HeldPictures held{set, {}};
        held.waiting.insert({0, 0, 1}, dir.filePath(QStringLiteral("Pictures/river.png")));

        QList<ClueSlot> leftOut;
        // The values are rewritten for a reader in the CSV file's folder. Here that is the set's
        // folder, so the stored value stays, and the waiting file's full path is shortened to
        // Pictures/river.png because it lies below that folder.
        QuestionSet seen = PicturesSeenFrom(quiz, held, dir.filePath(QStringLiteral("Quiz.csv")), &leftOut);
        QCOMPARE(PictureOf(seen, {0, 0, 0}), QStringLiteral("Quiz.media/flag.png"));
        QCOMPARE(PictureOf(seen, {0, 0, 1}), QStringLiteral("Pictures/river.png"));
        QCOMPARE(PictureOf(seen, {0, 0, 2}), QStringLiteral("Quiz.media/missing.png"));
        QVERIFY(leftOut.isEmpty());

        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
        // Seen from out/, both files lie outside the CSV file's folder. Their values become empty
        // and their slots are listed in leftOut, so that the caller can tell the host.
        seen = PicturesSeenFrom(quiz, held, dir.filePath(QStringLiteral("out/Quiz.csv")), &leftOut);
        QCOMPARE(PictureOf(seen, {0, 0, 0}), QString());
        QCOMPARE(PictureOf(seen, {0, 0, 1}), QString());
        // The slot of missing.png is not in the list: it named no file to begin with, so nothing
        // was left out on account of the new place.
        QCOMPARE(leftOut, QList<ClueSlot>({{0, 0, 0}, {0, 0, 1}}));
    }
};

// No application object is made, as these tests work on files and values alone. The .moc file has
// to be included below because the class with Q_OBJECT is defined in a .cpp file.
QTEST_APPLESS_MAIN(tst_SetMedia)
#include "tst_SetMedia.moc"
