// What the CSV import tells a host whose file is not quite a CSV file: a
// workbook, UTF-16 without its mark, tab-separated text, letters that are
// not UTF-8 in a UTF-8 file, and a header with a misspelt or missing name.
#include "core/questionset/CsvSet.h"
#include "core/questionset/CsvText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pryx;

namespace {

// The size is given first because many of these bytes are zero, and a byte array made from a plain
// C string would end at the first zero.
QByteArray TwoBytes(char first, char second)
{
    QByteArray bytes(2, '\0');
    bytes[0] = first;
    bytes[1] = second;
    return bytes;
}

// ZIP records store their numbers low byte first: 20 becomes 14 00 in hex. Bits above the lowest
// sixteen are dropped, so a longer number has to go through Le32.
QByteArray Le16(quint32 value)
{
    return TwoBytes(char(value & 0xFF), char((value >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 comes out as 78 56 34 12.
QByteArray Le32(quint32 value)
{
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// A ZIP archive of stored files, as spreadsheets keep their workbooks.
QByteArray Zip(const QList<QPair<QByteArray, QByteArray>> &files)
{
    // The archive grows in two strings: out takes a header and the content for each file, central
    // the matching directory records. They are joined at the end because the directory follows the
    // files.
    QByteArray out;
    QByteArray central;
    for (const auto &[name, content] : files) {
        // Taken before this file is appended, so it points at the start of its own header. The
        // directory record below stores it.
        const quint32 offset = quint32(out.size());
        // Checksum, packed size and unpacked size, in the order both kinds of record expect. The
        // sizes are equal because stored files are not compressed; the checksum field stays zero
        // whatever the content.
        const QByteArray sizes = Le32(0) + Le32(quint32(content.size())) + Le32(quint32(content.size()));
        out += "PK\x03\x04" + Le16(20) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + sizes + Le16(quint32(name.size())) +
               Le16(0) + name + content;
        central += "PK\x01\x02" + Le16(20) + Le16(20) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + sizes +
                   Le16(quint32(name.size())) + Le16(0) + Le16(0) + Le16(0) + Le16(0) + Le32(0) + Le32(offset) + name;
    }
    // The directory's offset is the length of the file part alone, so it must be read before
    // central is joined on.
    const quint32 centralOffset = quint32(out.size());
    const auto count = quint32(files.size());
    return out + central + "PK\x05\x06" + Le16(0) + Le16(0) + Le16(count) + Le16(count) +
           Le32(quint32(central.size())) + Le32(centralOffset) + Le16(0);
}

// Works on UTF-16 code units and adds no byte-order mark; a test that wants one puts it in front.
// "R" becomes 52 00 in little-endian order and 00 52 in big-endian order.
QByteArray Utf16(const QString &text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? TwoBytes(low, high) : TwoBytes(high, low);
    }
    return bytes;
}

// Keeps the order of the problems, so a comparison with the expected list also checks their order
// and number.
QStringList Messages(const CsvReadResult &result)
{
    QStringList messages;
    for (const CsvProblem &problem : result.problems)
        messages << problem.message();
    return messages;
}

const QString kSet = QStringLiteral("Round,Category,Answer,Question\r\n1,A,a,q\r\nFinal,F,fa,fq\r\n");
const QByteArray kBom = "\xEF\xBB\xBF";
const QByteArray kHeader = "Round,Category,Answer,Question\r\n";
const QByteArray kFinalRow = "Final,F,fa,fq\r\n";

// Takes the advice from the same function that the program offers, so rewording it there does not
// break the expected texts here.
QString Saving()
{
    return QStringLiteral(" (") + HowToSaveAsCsv() + QLatin1Char(')');
}

// The common end of the broken-letter messages. The rows below put the place in front, with the
// column's name once a header has given it one.
const QString kBroken =
    QStringLiteral("some letters of this text are broken (bytes that are not UTF-8, as the rest of the "
                   "file is): type them again, or save the sheet again as CSV UTF-8");

} // namespace

// Qt Test runs each slot whose name ends in _data first, then calls its partner once for each row.
// The column names and types there must match the QFETCH lines in the partner.
class tst_CsvMessages : public QObject {
    Q_OBJECT

private slots:
    // A row lists all messages that its input gives, so one unexpected extra message fails it as
    // surely as a missing one.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("messages");
        const QByteArray contentTypes = "<Types/>";
        QTest::newRow("an Excel workbook")
            << Zip({{"[Content_Types].xml", contentTypes}, {"_rels/.rels", ""}, {"xl/workbook.xml", "<workbook/>"}})
            << QStringList{"this is an Excel workbook (.xlsx), not a CSV file: open it in its spreadsheet and save "
                           "it as CSV" +
                           Saving()};
        // The first file takes 30 bytes of header, 19 of name and 8 of content, 57 in all. Cutting
        // at 60 leaves it whole but breaks off the directory, so the kind must be told from the
        // start alone.
        QTest::newRow("the start of an Excel workbook")
            << Zip({{"[Content_Types].xml", contentTypes}}).left(60)
            << QStringList{"this is an Excel workbook (.xlsx), not a CSV file: open it in its spreadsheet and save "
                           "it as CSV" +
                           Saving()};
        QTest::newRow("an OpenDocument spreadsheet")
            << Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", "<x/>"}})
            << QStringList{"this is an OpenDocument spreadsheet (.ods), not a CSV file: open it in its spreadsheet "
                           "and save it as CSV" +
                           Saving()};
        // Eight signature bytes and 504 zeros make 512. Old Excel and Word files share this
        // signature, which is why the message names both.
        QTest::newRow("an older Excel workbook")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0')
            << QStringList{"this is an older Excel workbook (.xls) or Word document (.doc), not a CSV file: open it "
                           "in its spreadsheet and save it as CSV" +
                           Saving()};
        // Starts with the same entry as the Excel workbook, so here a later entry name has to
        // settle the kind.
        QTest::newRow("a Word document")
            << Zip({{"[Content_Types].xml", contentTypes}, {"word/document.xml", "<w/>"}})
            << QStringList{"this is a Word document (.docx), not a CSV file: write the questions in a spreadsheet, "
                           "one clue a row, and save it as CSV" +
                           Saving()};
        // The entry inside is itself a CSV file, but the import does not unpack it.
        QTest::newRow("another ZIP archive")
            << Zip({{"questions.csv", kHeader}})
            << QStringList{"this is a ZIP archive (as some spreadsheets keep their files), not a CSV file: open the "
                           "sheet in its spreadsheet and save it as CSV" +
                           Saving()};
        // The message has no row or column, because rows cannot be told apart before the letters
        // are.
        const QString utf16 = QStringLiteral("this is UTF-16 text without the mark that says so (as \"Unicode Text\" "
                                             "is sometimes saved), so its letters cannot be told: save the sheet "
                                             "again as CSV") +
                              Saving();
        QTest::newRow("utf-16 without its mark") << Utf16(kSet, true) << QStringList{utf16};
        QTest::newRow("big-endian utf-16 without its mark") << Utf16(kSet, false) << QStringList{utf16};
        // The two accented letters are E9 00 and E8 00 in bytes. They keep the input from being
        // plain ASCII with zeros between, and it has no line end either.
        QTest::newRow("utf-16 of a few letters without its mark")
            << Utf16(QStringLiteral("Round,Kategorie,Antwort\u00E9\u00E8"), true) << QStringList{utf16};

        const QString tabs = QStringLiteral("the columns are separated by tabs (as a sheet saved as \"Text\" or "
                                            "\"Unicode Text\" has them), not by commas: save the sheet as CSV") +
                             Saving();
        QTest::newRow("tab-separated") << QByteArray("Round\tCategory\tAnswer\tQuestion\r\n1\tA\ta\tq\r\n"
                                                     "Final\tF\tfa\tfq\r\n")
                                       << QStringList{"row 1: " + tabs};
        // The settings row moves the header to row 2. The quote in 5'11" would be a problem of its
        // own in a comma file; here the tabs must be the one thing reported.
        QTest::newRow("tab-separated with a quote in a text")
            << QByteArray("#timer\t20\r\nRound\tCategory\tAnswer\tQuestion\r\n1\tA\t5'11\" tall\tq\r\n")
            << QStringList{"row 2: " + tabs};
        QTest::newRow("tab-separated utf-16 with its mark")
            << QByteArray("\xFF\xFE") + Utf16(QStringLiteral("Round\tCategory\tAnswer\tQuestion\r\n"), true)
            << QStringList{"row 1: " + tabs};

        // After the UTF-8 mark there is no falling back to Windows-1252, so the lone E9 and FF are
        // errors. Both fields are reported, not just the first.
        QTest::newRow("bytes that are not utf-8 after its mark")
            << kBom + kHeader + "1,A,caf\xE9 au lait,q\r\n1,A,a,q\xFF\r\n" + kFinalRow
            << QStringList{"row 2, column C (Answer): " + kBroken, "row 3, column D (Question): " + kBroken};
        // C3 opens a two-byte letter, but a comma follows it. The settings row counts as row 1,
        // which puts the broken title in row 3.
        QTest::newRow("a broken description and title")
            << kBom + "#description,Caf\xE9\r\n" + kHeader + "1,\xC3,a,q\r\n" + kFinalRow
            << QStringList{"row 1, column B: " + kBroken, "row 3, column B (Category): " + kBroken};
        // Six good two-byte letters stand against one stray FB, so the text is taken for UTF-8
        // with a mistake in it. The literal is split after A9 because the "e" that follows would
        // otherwise be read as part of the hex escape.
        QTest::newRow("a few broken bytes in utf-8 without its mark")
            << kHeader +
                   "1,Caf\xC3\xA9s,Cr\xC3\xA8me br\xFBl\xC3\xA9"
                   "e,q\r\n1,Caf\xC3\xA9s,\xC3\xA9t\xC3\xA9,q\r\n" +
                   kFinalRow
            << QStringList{"row 2, column C (Answer): " + kBroken};
        // D800 is the first half of a surrogate pair, and a comma follows instead of the second
        // half. The length 2 is needed because the first byte is zero.
        QTest::newRow("a lone half of a letter in utf-16")
            << QByteArray("\xFF\xFE") + Utf16(QString(kHeader) + "1,A,a", true) + QByteArray("\x00\xD8", 2) +
                   Utf16(",q\r\n" + QString(kFinalRow), true)
            << QStringList{"row 2, column C (Answer): " + kBroken};

        QTest::newRow("a misspelt name")
            << QByteArray("Round,Category,Answer,Qeustion\r\n1,A,a,q\r\n") + kFinalRow
            << QStringList{"row 1, column D: the header has no \"Question\" column: is \"Qeustion\" here meant to be "
                           "\"Question\"?"};
        // The general message comes first and names just the column nothing resembles. The guesses
        // follow from left to right, and "Notes" gets none.
        QTest::newRow("misspelt names and a missing one")
            << QByteArray("Rund,Catgory,Notes,Answers\r\n")
            << QStringList{"row 1: the header has no \"Question\" column; it needs Round, Category, Answer and "
                           "Question, and reads \"Rund\", \"Catgory\", \"Notes\", \"Answers\"",
                           "row 1, column A: the header has no \"Round\" column: is \"Rund\" here meant to be "
                           "\"Round\"?",
                           "row 1, column B: the header has no \"Category\" column: is \"Catgory\" here meant to be "
                           "\"Category\"?",
                           "row 1, column D: the header has no \"Answer\" column: is \"Answers\" here meant to be "
                           "\"Answer\"?"};
        QTest::newRow("a blank inside a name")
            << QByteArray("Round,Cate gory,Answer,Question\r\n")
            << QStringList{"row 1, column B: the header has no \"Category\" column: is \"Cate gory\" here meant to "
                           "be \"Category\"?"};
        // The first row that is not a setting is taken as the header, so the real header in row 2
        // is not looked for.
        QTest::newRow("a title row above the header")
            << QByteArray("Our quiz night\r\n") + kHeader + "1,A,a,q\r\n" + kFinalRow
            << QStringList{"row 1: the header has no columns \"Round\", \"Category\", \"Answer\", \"Question\"; it "
                           "needs Round, Category, Answer and Question, and reads \"Our quiz night\""};
        QTest::newRow("no header at all")
            << QByteArray("1,A,a,q\r\n") + kFinalRow
            << QStringList{"row 1: the header has no columns \"Round\", \"Category\", \"Answer\", \"Question\"; it "
                           "needs Round, Category, Answer and Question, and reads \"1\", \"A\", \"a\", \"q\""};
    }

    // Besides the messages, the set must equal a new one: a failed import hands out no part of
    // what it had read.
    void problems()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, messages);
        const CsvReadResult result = ParseCsvSet(csv);
        QCOMPARE(Messages(result), messages);
        QCOMPARE(result.set, QuestionSet());
    }

    // Files that read as they did: the checks above leave them alone.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a broken letter in a column the import ignores")
            << kBom + "Round,Category,Answer,Question,Notes\r\n1,A,a,q,caf\xE9\r\n" + kFinalRow << "a";
        // Three bytes here cannot be UTF-8, and one pair could be. The whole file is then read as
        // Windows-1252, so C3 A9 gives two letters, not one.
        QTest::newRow("windows-1252 with a pair that also reads as utf-8")
            << kHeader + "1,A,Caf\xE9 na\xEFve \xC3\xA9t\xE9,q\r\n" + kFinalRow
            << QStringLiteral("Caf\u00E9 na\u00EFve \u00C3\u00A9t\u00E9");
        QTest::newRow("a text with tabs in a comma file") << kHeader + "1,A,\"a\tb\",q\r\n" + kFinalRow << "a\tb";
    }

    // The result is checked before the set is indexed, since a failed import would leave nothing
    // useful there. The messages are printed if it failed.
    void reads()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, answer);
        const CsvReadResult result = ParseCsvSet(csv);
        QVERIFY2(result.ok(), qPrintable(Messages(result).join(u'\n')));
        QCOMPARE(result.set.Categories[0][0].Answers[0], answer);
    }

    // A workbook larger than the limit is still told as a workbook.
    void aLargeWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quiz.xlsx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray start = Zip({{"[Content_Types].xml", "<Types/>"}});
        // Writes the part before the first directory record, so the file has a workbook's start
        // but no directory.
        QVERIFY(file.write(start.left(start.indexOf("PK\x01\x02"))) > 0);
        // Growing the file fills it with zeros past the size limit. The reader must recognize the
        // workbook before it complains of the size.
        QVERIFY(file.resize(kCsvSizeLimit + 100));
        file.close();
        QCOMPARE(Messages(ReadCsvSet(path)),
                 QStringList{"this is an Excel workbook (.xlsx), not a CSV file: open it in its spreadsheet and save "
                             "it as CSV" +
                             Saving()});
    }
};

QTEST_GUILESS_MAIN(tst_CsvMessages)
#include "tst_CsvMessages.moc"
