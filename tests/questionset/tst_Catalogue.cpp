/*
 * Checks which files of a folder count as question sets, what description each one shows, and how
 * the sets of the program folder and the documents folder are merged into one sorted list. The
 * tests write small files into temporary folders, scan them or build the whole catalogue, and
 * compare the entries as text. Scanning, sorting and building are tested apart, because the final
 * order depends on both the sort and the order in which the folders are added. Larger generated
 * inputs compare the sort and the reading of many files with a plain reference.
 */
#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace pryx;

namespace {

// True only if the file opened and took the whole content. The file is closed on return, so the
// bytes are on disk before a scan reads them.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The description is put in as raw bytes, so a test can choose its encoding and length.
QByteArray SetWithDescription(const QByteArray &description)
{
    return "[Round1]\r\nDescription=" + description + "\r\nTimer=20\r\nCategory0=x\r\n";
}

// Adds the location as a number to the shown text, " @0" for the program folder and " @1" for the
// documents folder. Entries that look the same can then still be told apart when their order is
// checked.
QStringList DisplayTexts(const QVector<CatalogueEntry> &entries)
{
    QStringList texts;
    for (const CatalogueEntry &entry : entries)
        texts << entry.displayText() + QStringLiteral(" @%1").arg(int(entry.location));
    return texts;
}

} // namespace

class tst_Catalogue : public QObject {
    Q_OBJECT

private slots:
    void validity_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("description");
        QTest::newRow("description") << SetWithDescription("Fun") << true << "Fun";
        QTest::newRow("empty description") << SetWithDescription("") << true << "";
        // "-NONE-" is also what a set without a description gives, so a file that really says so
        // cannot be told from one that lacks it and is left out. The comparison is exact, which is
        // why "-none-" is listed.
        QTest::newRow("-NONE- literally") << SetWithDescription("-NONE-") << false << "-NONE-";
        QTest::newRow("-none- in other case") << SetWithDescription("-none-") << true << "-none-";
        QTest::newRow("no description key") << QByteArray("[Round1]\r\nTimer=20\r\n") << false << "-NONE-";
        QTest::newRow("no Round1 section") << QByteArray("[Round2]\r\nDescription=x\r\n") << false << "-NONE-";
        // The length is given because the data holds zero bytes, at which a plain literal would
        // end: 8 bytes of signature and 4 zeros make 12.
        QTest::newRow("not a profile file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\0", 12) << false << "-NONE-";
        // Of 2500 characters 1999 are kept, and the set is still listed.
        QTest::newRow("long description cut")
            << SetWithDescription(QByteArray(2500, 'd')) << true << QString(1999, u'd');
    }

    // The description, the rule for listing and the scan are checked on the same file, so they
    // cannot drift apart unnoticed.
    void validity()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, listed);
        QFETCH(QString, description);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.TQ2")), content));
        QCOMPARE(SetDescription(dir.filePath(QStringLiteral("a.TQ2"))), description);
        QCOMPARE(IsValidDescription(description), listed);
        const QVector<CatalogueEntry> entries = ScanSetFolder(dir.path() + u'/', ProgramFolder);
        QCOMPARE(entries.size(), listed ? 1 : 0);
        if (listed)
            QCOMPARE(entries[0].displayText(), QStringLiteral("a.TQ2\t") + description);
    }

    // A set must be a visible, ordinary file whose name ends in .TQ2 in whatever letter case. A
    // link counts under its own name if it leads to such a file.
    void onlyOrdinarySetFiles()
    {
        QTemporaryDir dir;
        const QString d = dir.path() + u'/';
        QVERIFY(WriteBytes(d + "upper.TQ2", SetWithDescription("u")));
        QVERIFY(WriteBytes(d + "lower.tq2", SetWithDescription("l")));
        QVERIFY(WriteBytes(d + "mixed.Tq2", SetWithDescription("m")));
        QVERIFY(WriteBytes(d + ".hidden.TQ2", SetWithDescription("h")));
        QVERIFY(WriteBytes(d + "other.TQA", SetWithDescription("o")));
        QVERIFY(WriteBytes(d + "backup.TQ2.bak", SetWithDescription("b")));
        QVERIFY(WriteBytes(d + "text.txt", SetWithDescription("t")));
        QVERIFY(QDir(d).mkdir(QStringLiteral("folder.TQ2")));
        // Opening a pipe for reading waits for a writer, so a scan that tried to read this one
        // would hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(d + "pipe.TQ2").constData(), 0600), 0);
        QVERIFY(QFile::link(d + "gone.TQ2", d + "dangling.TQ2"));
        QVERIFY(QFile::link(d + "upper.TQ2", d + "link.TQ2"));

        QVector<CatalogueEntry> entries = ScanSetFolder(d, DocumentsFolder);
        // Sorted first, so the test does not depend on the order in which the scan returns the
        // files.
        SortCatalogue(entries);
        QCOMPARE(DisplayTexts(entries),
                 (QStringList{"link.TQ2\tu @1", "lower.tq2\tl @1", "mixed.Tq2\tm @1", "upper.TQ2\tu @1"}));
    }

    void missingSlashAndMissingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.TQ2")), SetWithDescription("x")));
        QCOMPARE(ScanSetFolder(dir.path(), ProgramFolder).size(), 1);
        QVERIFY(ScanSetFolder(dir.filePath(QStringLiteral("nope/")), ProgramFolder).isEmpty());
        // An empty path must give nothing; QDir by itself would take it as the current folder.
        QVERIFY(ScanSetFolder(QString(), ProgramFolder).isEmpty());
    }

    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("program");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case ignored") << QStringList{"b.TQ2", "A.TQ2", "c.TQ2"} << QStringList{}
                                      << QStringList{"A.TQ2\td @0", "b.TQ2\td @0", "c.TQ2\td @0"};
        QTest::newRow("folders interleave by name")
            << QStringList{"b.TQ2", "d.TQ2"} << QStringList{"a.TQ2", "c.TQ2"}
            << QStringList{"a.TQ2\td @1", "b.TQ2\td @0", "c.TQ2\td @1", "d.TQ2\td @0"};
        // Equal texts keep the order in which they were added, and BuildCatalogue puts the program
        // folder first.
        QTest::newRow("same name in both folders")
            << QStringList{"same.TQ2"} << QStringList{"same.TQ2"} << QStringList{"same.TQ2\td @0", "same.TQ2\td @1"};
        QTest::newRow("names differing in case keep program first")
            << QStringList{"Set.TQ2"} << QStringList{"set.TQ2"} << QStringList{"Set.TQ2\td @0", "set.TQ2\td @1"};
    }

    void sortOrder()
    {
        QFETCH(QStringList, program);
        QFETCH(QStringList, documents);
        QFETCH(QStringList, expected);
        QTemporaryDir programDir;
        QTemporaryDir documentsDir;
        for (const QString &name : program)
            QVERIFY(WriteBytes(programDir.filePath(name), SetWithDescription("d")));
        for (const QString &name : documents)
            QVERIFY(WriteBytes(documentsDir.filePath(name), SetWithDescription("d")));
        QCOMPARE(DisplayTexts(BuildCatalogue(programDir.path() + u'/', documentsDir.path() + u'/')), expected);
    }

    // The three entries that differ at most in letter case stay in their input order, although
    // that puts a documents entry before the program ones. The sort itself therefore pays no
    // attention to the location.
    void sortIsStableForEqualTexts()
    {
        QVector<CatalogueEntry> entries{{"x.TQ2", "d", DocumentsFolder},
                                        {"X.tq2", "d", ProgramFolder},
                                        {"a.TQ2", "", DocumentsFolder},
                                        {"x.TQ2", "d", ProgramFolder}};
        SortCatalogue(entries);
        QCOMPARE(DisplayTexts(entries), (QStringList{"a.TQ2\t @1", "x.TQ2\td @1", "X.tq2\td @0", "x.TQ2\td @0"}));
    }

    // The sort compares prepared keys; its order must be that of the
    // letter-case blind comparison of the display texts, for ASCII, other
    // letters and characters beyond 16 bits alike.
    void sortAgreesWithCaseBlindComparison()
    {
        // "[" and "_" lie between the capital and the small letters in ASCII, so they sort
        // differently depending on which case the letters are folded to. U+10400 and U+10428 are
        // the two cases of one letter and take two UTF-16 units each, so folding unit by unit
        // would miss them. The tab is included because it also separates name and description in
        // the display text.
        const QStringList pieces{"a",      "A",      "b",      "Z",      "_",          "[",          "~",
                                 "0",      "9",      " ",      ".",      "\t",         "\u00E9",     "\u00C9",
                                 "\u00DF", "\u0130", "\u03A3", "\u03C3", "\U0001F600", "\U00010428", "\U00010400"};
        // The fixed seed gives the same entries in each run, so a failure can be repeated.
        QRandomGenerator generator(2024);
        QVector<CatalogueEntry> entries;
        for (int i = 0; i < 3000; ++i) {
            QString name;
            QString description;
            // Counting down to and including 0 gives at least one piece: bounded(6) yields 0 to 5,
            // hence 1 to 6 pieces for the name, and likewise 1 to 4 for the description.
            for (int k = int(generator.bounded(6)); k >= 0; --k)
                name += pieces[int(generator.bounded(qsizetype(pieces.size())))];
            for (int k = int(generator.bounded(4)); k >= 0; --k)
                description += pieces[int(generator.bounded(qsizetype(pieces.size())))];
            entries.push_back({name, description, i % 2 ? DocumentsFolder : ProgramFolder});
        }
        QVector<CatalogueEntry> sorted = entries;
        SortCatalogue(sorted);
        QVector<CatalogueEntry> expected = entries;
        // The reference sort must be stable too, since with short random texts some may be equal
        // and their order is compared as well.
        std::stable_sort(expected.begin(), expected.end(), [](const CatalogueEntry &a, const CatalogueEntry &b) {
            return QString::compare(a.displayText(), b.displayText(), Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(DisplayTexts(sorted), DisplayTexts(expected));
    }

    // A crowded folder is read by several threads; it lists exactly what
    // one description after the other would.
    void crowdedFolderListsWhatEachFileHolds()
    {
        QTemporaryDir dir;
        const QString d = dir.path() + u'/';
        QStringList expected;
        for (int i = 0; i < 2000; ++i) {
            // Four digits with leading zeros make the order by name the order by number, so the
            // expected list is already sorted as it is built.
            const QString name = QStringLiteral("set%1.TQ2").arg(i, 4, 10, QLatin1Char('0'));
            const QByteArray description = "Set " + QByteArray::number(i) + (i % 7 ? "" : " caf\xC3\xA9");
            // Files 1, 4, 7 and so on have no description and must be missing from the list: 667
            // of the 2000, which leaves 1333. They are spread among the others, so a result stored
            // at the wrong place would show.
            QVERIFY(WriteBytes(d + name,
                               i % 3 == 1 ? QByteArray("[Round1]\r\nTimer=5\r\n") : SetWithDescription(description)));
            if (i % 3 != 1)
                expected << name + u'\t' + QString::fromUtf8(description) + QStringLiteral(" @0");
        }
        QCOMPARE(DisplayTexts(BuildCatalogue(d, QString())), expected);
    }

    // If both locations are the same folder, each set is listed twice, once per location with the
    // program entry first; duplicates are not removed.
    void programFolderIsDocumentsFolder()
    {
        QTemporaryDir dir;
        const QString d = dir.path() + u'/';
        QVERIFY(WriteBytes(d + "b.TQ2", SetWithDescription("B")));
        QVERIFY(WriteBytes(d + "a.TQ2", SetWithDescription("A")));
        QCOMPARE(DisplayTexts(BuildCatalogue(d, d)),
                 (QStringList{"a.TQ2\tA @0", "a.TQ2\tA @1", "b.TQ2\tB @0", "b.TQ2\tB @1"}));
    }

    // An empty path skips that folder, and two empty paths give an empty catalogue.
    void emptyDocumentsFolderIsSkipped()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("a.TQ2")), SetWithDescription("A")));
        QCOMPARE(DisplayTexts(BuildCatalogue(dir.path() + u'/', QString())), QStringList{"a.TQ2\tA @0"});
        QVERIFY(BuildCatalogue(QString(), QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_Catalogue.moc"
