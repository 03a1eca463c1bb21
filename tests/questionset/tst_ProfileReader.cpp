/*
 * Checks how a value is found in a set file: the tests put exact bytes or unusual kinds of file in
 * a temporary folder, ask for a section and key, and compare the answer with the expected text or
 * the default. Most of them ask twice, by a direct lookup on the path and through a snapshot taken
 * from the file or from the bytes. A function ending in _data fills a table and its partner runs
 * once per row, fetching the columns by name. The folder and the file counter live as long as the
 * test object, so fixtures need names that do not collide.
 */
#include "core/questionset/ProfileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using pryx::ProfileLookup;
using pryx::ReadProfileValue;

namespace {

// A literal with its embedded NUL bytes.
template <std::size_t N> QByteArray Bytes(const char (&literal)[N])
{
    // N counts the NUL the compiler adds, hence N - 1. Passing the literal straight to QByteArray
    // would stop at the first NUL, and the rows about binary files would lose the very byte they
    // are about.
    return QByteArray(literal, qsizetype(N - 1));
}

// Puts the byte order mark first and then two bytes for each UTF-16 unit. U+00E9 becomes E9 00 in
// little endian and 00 E9 in big endian; a character beyond U+FFFF goes out as its two surrogates,
// each swapped on its own.
QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

class tst_ProfileReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Raised before use, so the first unnamed fixture is f1.TQ2. snapshotErrors() builds the name
    // of the latest fixture from it.
    int fileCounter = 0;

    // Returns the path of a closed file, since the QFile goes out of scope here. A failed write
    // ends the whole run through qFatal, because the checking macros of Qt Test leave with a plain
    // return and this function has to give a value.
    QString writeFile(const QByteArray &bytes, const QString &name = QString())
    {
        const QString path = dir.filePath(name.isEmpty() ? QStringLiteral("f%1.TQ2").arg(++fileCounter) : name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

private slots:
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("expected");

        // The same text as the default that row() fills in, so a row expecting d says that the key
        // was not found.
        const QString d = QStringLiteral("DEF");
        // The arguments put the expected text before the default so that the default can be left
        // out, but the values are streamed in the order of the columns above. Content given as a
        // plain literal ends at its first NUL; rows that need one use Bytes() or a sized
        // QByteArray.
        auto row = [&](const char *name, const QByteArray &content, const char *section, const char *key,
                       const QString &expected, const QString &def = QStringLiteral("DEF")) {
            QTest::newRow(name) << content << QString::fromUtf8(section) << QString::fromUtf8(key) << def << expected;
        };

        // Line ends
        row("crlf", "[S]\r\nK=v\r\n", "S", "K", "v");
        row("lf only", "[S]\nK=v\n", "S", "K", "v");
        row("cr only", "[S]\rK=v\r", "S", "K", "v");
        row("runs of cr and lf", "\r\n\n\r[S]\r\r\n\n\rK=v\n\r", "S", "K", "v");
        row("no line end at the end", "[S]\r\nK=v", "S", "K", "v");
        // Blanks
        row("blanks around names and value", "  \t[ S ] \r\n \t K \t= \t v w \v\f\x1a\r\n", "S", "K", "v w");
        // The names asked for are trimmed as well, not just those in the file.
        row("blanks in asked names", "[S]\r\nK=v\r\n", " S\t", " K ", "v");
        row("blank-only lines are skipped", "[S]\r\n \t \r\nK=v\r\n", "S", "K", "v");
        // Section lines
        row("name runs to the last bracket", "[S]x]\r\nK=v\r\n", "S]x", "K", "v");
        // The counterpart of the row above: the section is called "S]x", so asking for "S" finds
        // nothing.
        row("partial name does not match", "[S]x]\r\nK=v\r\n", "S", "K", d);
        row("text after the bracket ignored", "[S] comment\r\nK=v\r\n", "S", "K", "v");
        // Without a closing bracket the line is an ordinary key line, and the bracket belongs to
        // the key name.
        row("bracket without close is a key", "[S]\r\n[K=v\r\n", "S", "[K", "v");
        row("bracket without close stays in section", "[S]\r\n[broken\r\nK=v\r\n", "S", "K", "v");
        // A key above the first section line belongs to no section and cannot be reached by naming
        // a later one.
        row("keys before any section", "K=v\r\n[S]\r\nOther=1\r\n", "S", "K", d);
        row("no sections at all", "K=v\r\nL=w\r\n", "S", "K", d);
        row("key of another section", "[T]\r\nK=t\r\n[S]\r\nL=1\r\n", "S", "K", d);
        row("sections in any order", "[T]\r\nK=t\r\n[S]\r\nK=s\r\n", "S", "K", "s");
        // Key lines
        row("first equals sign splits", "[S]\r\nK=a=b[c]\r\n", "S", "K", "a=b[c]");
        row("empty value", "[S]\r\nK=\r\n", "S", "K", "");
        row("blank value", "[S]\r\nK=   \r\n", "S", "K", "");
        // The bare K is already the first match and ends the search. Its missing equals sign gives
        // the default, and K=later is not consulted.
        row("key without equals reads default", "[S]\r\nK\r\nK=later\r\n", "S", "K", d);
        row("empty key name", "[S]\r\n=v\r\n", "S", "", "v");
        // Case and first match
        row("section case", "[rOUND1]\r\nK=v\r\n", "Round1", "K", "v");
        row("key case", "[S]\r\ndEsCrIpTiOn=v\r\n", "S", "DESCRIPTION", "v");
        // The literals are split after \x9F because a hex escape takes in every hex digit that
        // follows, and "e" and "E" are hex digits. The names differ in the case of the o with
        // diaeresis, C3 B6 against C3 96, so folding ASCII letters alone would not match them.
        row("non-ascii names ignore case",
            "[Gr\xC3\xB6\xC3\x9F"
            "e]\r\nK=v\r\n",
            "GR\xC3\x96\xC3\x9F"
            "E",
            "K", "v");
        row("first key wins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1");
        row("first section wins", "[S]\r\nK=1\r\n[S]\r\nK=2\r\nL=3\r\n", "S", "K", "1");
        // Sections of the same name are not merged: the search ends with the first [S], even when
        // the key is only in the second.
        row("later same section is not read", "[S]\r\nK=1\r\n[S]\r\nL=3\r\n", "S", "L", d);
        // Quotes
        row("double quotes removed", "[S]\r\nK=\"v w\"\r\n", "S", "K", "v w");
        row("single quotes removed", "[S]\r\nK='v'\r\n", "S", "K", "v");
        // Shows the order of the steps: the blanks outside the quotes are trimmed first, then the
        // quotes come off, and what they enclosed is not trimmed again.
        row("blanks inside quotes kept", "[S]\r\nK= \" v \" \r\n", "S", "K", " v ");
        row("only the outer pair", "[S]\r\nK=\"a\"b\"\r\n", "S", "K", "a\"b");
        row("mismatched quotes kept", "[S]\r\nK=\"v'\r\n", "S", "K", "\"v'");
        // One character cannot be both the opening and the closing quote, so a pair needs at least
        // two.
        row("lone quote kept", "[S]\r\nK=\"\r\n", "S", "K", "\"");
        row("empty quotes", "[S]\r\nK=\"\"\r\n", "S", "K", "");
        row("quote at one end only", "[S]\r\nK=v\"\r\n", "S", "K", "v\"");
        // Default
        row("default loses trailing spaces", "[S]\r\n", "S", "K", "d", QStringLiteral("d   "));
        row("default keeps leading spaces", "[S]\r\n", "S", "K", "  d", QStringLiteral("  d"));
        // Only spaces are cut from the end of a default; a tab stays, unlike in names and values.
        row("default keeps trailing tab", "[S]\r\n", "S", "K", "d\t", QStringLiteral("d\t"));
        // Length
        row("value of 1999 bytes", "[S]\r\nK=" + QByteArray(1999, 'x') + "\r\n", "S", "K", QString(1999, u'x'));
        // The longest value is 1999 bytes, so the last of the 2000 is dropped.
        row("value of 2000 bytes cut", "[S]\r\nK=" + QByteArray(2000, 'x') + "\r\n", "S", "K", QString(1999, u'x'));
        // The quotes go before the cut. Cutting first would lose the closing quote, keep the
        // opening one as unpaired and leave room for only 1998 letters.
        row("quoted long value cut", "[S]\r\nK=\"" + QByteArray(3000, 'x') + "\"\r\n", "S", "K", QString(1999, u'x'));
        // 1500 letters of two bytes make 3000 bytes. 999 of them fill 1998, and the one byte left
        // under the limit of 1999 cannot hold half a letter, so it stays unused.
        row("cut never splits a utf-8 character", "[S]\r\nK=" + QString(1500, u'\u00E9').toUtf8() + "\r\n", "S", "K",
            QString(999, u'\u00E9'));
        // The limit counts bytes as they are in the file. Each letter is one byte here, so 1999
        // letters fit, though they would take 3998 bytes in UTF-8.
        row("cut counts windows-1252 bytes", "[S]\r\nK=" + QByteArray(2500, '\xE9') + "\r\n", "S", "K",
            QString(1999, u'\u00E9'));
        // The value runs past the first 64 KiB block, so the reader has to go on to the line end
        // after it has all it will return. The closing z must not show up in the answer.
        row("value of 100 KB on a line", "[S]\r\nK=" + QByteArray(100000, 'y') + "z\r\nL=1\r\n", "S", "K",
            QString(1999, u'y'));
        // The skipped line covers more than three blocks, and the key behind it still has to be
        // seen as the start of a new line.
        row("key after a 200 KB line", "[S]\r\nJ=" + QByteArray(200000, 'y') + "\r\nK=v\r\n", "S", "K", "v");
        // Encodings
        row("windows-1252", "[S]\r\nK=Caf\xE9 \x80 \x93q\x94\r\n", "S", "K",
            QStringLiteral("Caf\u00E9 \u20AC \u201Cq\u201D"));
        row("utf-8 without mark", "[S]\r\nK=Caf\xC3\xA9 \xE2\x82\xAC\r\n", "S", "K",
            QStringLiteral("Caf\u00E9 \u20AC"));
        row("utf-8 with mark", "\xEF\xBB\xBF[S]\r\nK=\xE6\x97\xA5\r\n", "S", "K", QStringLiteral("\u65E5"));
        row("utf-8 mark before the section", "\xEF\xBB\xBF[S]\r\nK=v\r\n", "S", "K", "v");
        // A single byte that is not valid UTF-8 changes the reading of the whole small file, even
        // behind the answer: C3 A9 then gives two Windows-1252 characters instead of one letter.
        row("one stray byte later makes it 1252", "[S]\r\nK=\xC3\xA9\r\n[T]\r\nL=\xE9\r\n", "S", "K",
            QStringLiteral("\u00C3\u00A9"));
        row("one stray byte earlier makes it 1252", "[T]\r\nL=\xE9\r\n[S]\r\nK=\xC3\xA9\r\n", "S", "K",
            QStringLiteral("\u00C3\u00A9"));
        // E2 82 are the first two bytes of a three-byte character, and the file ends before the
        // third. An unfinished character counts as invalid UTF-8.
        row("truncated utf-8 at the end makes it 1252", "[S]\r\nK=\xC3\xA9\r\nL=\xE2\x82", "S", "K",
            QStringLiteral("\u00C3\u00A9"));
        row("utf-16 little endian", Utf16(QStringLiteral("[S]\r\nK=\u65E5\u00E9\r\n"), false), "S", "K",
            QStringLiteral("\u65E5\u00E9"));
        row("utf-16 big endian", Utf16(QStringLiteral("[S]\r\nK=\u65E5\u00E9\r\n"), true), "S", "K",
            QStringLiteral("\u65E5\u00E9"));
        // In UTF-16 the limit counts units, not bytes: 1999 of the 2500 letters stay, which is
        // 3998 bytes of the file.
        row("utf-16 keeps 1999 characters", Utf16(QStringLiteral("[S]\r\nK=") + QString(2500, u'\u00E9'), false), "S",
            "K", QString(1999, u'\u00E9'));
        // After 1998 letters only one unit is left, and the next character needs two. Half a
        // surrogate pair is no character, so the value ends at 1998.
        row("utf-16 cut never splits a pair",
            Utf16(QStringLiteral("[S]\r\nK=") + QString(1998, u'x') + QString::fromUcs4(U"\U0001F600\U0001F600"), true),
            "S", "K", QString(1998, u'x'));
        // Hostile files
        row("empty file", "", "S", "K", d);
        row("only line ends", "\r\n\r\n\n", "S", "K", d);
        row("nul bytes only", QByteArray(4096, '\0'), "S", "K", d);
        // The key stands before the NUL and still reads as missing: the NUL disqualifies the file,
        // not just what follows it.
        row("nul byte makes it binary", Bytes("[S]\r\nK=v\r\n\0"), "S", "K", d);
        row("picture file", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR[S]\r\nK=v\r\n"), "S", "K", d);
        // Every ASCII letter in UTF-16 has a zero byte, so the search for NUL has to look at whole
        // units here. Only the added zero unit makes this file binary.
        row("utf-16 with nul unit", Utf16(QStringLiteral("[S]\r\nK=v") + QChar(0), false), "S", "K", d);
        // The last byte has no partner to form a unit with. It is dropped and does not spoil the
        // lines before it.
        row("odd utf-16 byte count", Utf16(QStringLiteral("[S]\r\nK=v\r\n"), false) + "\x41", "S", "K", "v");
        row("only a section line", "[S]", "S", "K", d);
        row("unclosed bracket only", "[", "S", "K", d);
    }

    void lookup()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, defaultValue);
        QFETCH(QString, expected);
        const QString path = writeFile(content);
        const QString value = ProfileLookup(section, key, defaultValue, path);
        // Compared first so that a wrong cut shows as two numbers, such as 1999 and 2000, before
        // two very long strings are printed.
        QCOMPARE(value.size(), expected.size());
        QCOMPARE(value, expected);
        // A snapshot of the same bytes answers alike, read from the file or given.
        QCOMPARE(pryx::ProfileSnapshot::Read(path).lookup(section, key, defaultValue), expected);
        QCOMPARE(pryx::ProfileSnapshot(content).lookup(section, key, defaultValue), expected);
    }

    // The encoding of an unmarked file is decided on the blocks of 64 KiB
    // read up to the answer. Within one block (every real set) that is the
    // whole file, as it always was; in a bigger file a byte that is no UTF-8
    // in a later block no longer makes an earlier value Windows-1252.
    void encodingAcrossBlocks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const int block = 64 * 1024;
        const QByteArray value = "K=caf\xC3\xA9\r\n";
        const QString utf8 = QStringLiteral("caf\u00E9");
        const QString latin = QStringLiteral("caf\u00C3\u00A9");
        // "[S]" and the value, filler lines up to `at` bytes, then `tail`.
        auto file = [&](const QByteArray &head, int at, const QByteArray &tail) {
            // A filler line has 17 bytes, so the loop stops between 20 and 4 bytes short of `at`,
            // and a last line of 2 to 18 letters plus its line end fills the gap exactly. For `at`
            // 65436 and a head of 14 bytes, 3848 filler lines reach 65430, and four letters with
            // CR LF do the rest.
            QByteArray bytes = head;
            while (bytes.size() < at - 20)
                bytes += "F=filler filler\r\n";
            bytes += QByteArray(at - bytes.size() - 2, 'f') + "\r\n";
            return bytes + tail;
        };
        QTest::newRow("stray byte in the same block")
            << file("[S]\r\n" + value, block - 100, "L=\xE9\r\n") << "K" << latin;
        QTest::newRow("stray byte in a later block: now utf-8")
            << file("[S]\r\n" + value, block + 100, "L=\xE9\r\n") << "K" << utf8;
        // The verdict carries over: the first block was found not to be UTF-8, so the answer in
        // the second is read as Windows-1252 although its own bytes are valid.
        QTest::newRow("stray byte in an earlier block")
            << file("[T]\r\nL=\xE9\r\n", block + 100, "[S]\r\n" + value) << "K" << latin;
        QTest::newRow("key near the end, stray byte at the start")
            << file("[T]\r\nL=\xE9\r\n", 3 * block + 7, "[S]\r\n" + value) << "K" << latin;
        QTest::newRow("key near the end, all utf-8")
            << file("[T]\r\nL=\xC3\xA9\r\n", 3 * block + 7, "[S]\r\n" + value) << "K" << utf8;
        // A two-byte character across the block end, behind the answer.
        QTest::newRow("a character across the block end")
            << file("[S]\r\n" + value, block - 1, "\xC3\xA9\r\n") << "K" << utf8;
        // C3 is the last byte of the first block and cannot be judged there. The next block shows
        // that no continuation byte follows, so the answer, found long before, turns into
        // Windows-1252.
        QTest::newRow("a character across the block end, broken in the next")
            << file("[S]\r\n" + value, block - 1, "\xC3x\r\n") << "K" << latin;
        // This file is exactly 65536 bytes long. No further block can complete the character,
        // which makes it invalid, as in a small file.
        QTest::newRow("a character cut by the end of the file")
            << file("[S]\r\n" + value, block - 1, "\xC3") << "K" << latin;
    }

    void encodingAcrossBlocks()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = writeFile(content);
        QCOMPARE(ProfileLookup(QStringLiteral("S"), key, QStringLiteral("DEF"), path), expected);
        QCOMPARE(pryx::ProfileSnapshot::Read(path).lookup(QStringLiteral("S"), key, QStringLiteral("DEF")), expected);
    }

    // What a snapshot of a file that cannot be read says.
    void snapshotErrors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing" << ENOENT;
        QTest::newRow("folder") << "folder" << EISDIR;
        QTest::newRow("pipe") << "fifo" << EINVAL;
        QTest::newRow("too large") << "large" << EFBIG;
        QTest::newRow("readable") << "set" << 0;
    }

    void snapshotErrors()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        // For "missing" none of the branches below creates anything, so this path stays unused on
        // disk.
        QString path = dir.filePath(QStringLiteral("snap-%1.TQ2").arg(kind));
        // The oversized file is written small, stretched by one byte over the limit and then
        // renamed. The && matters: writeFile() has to raise fileCounter before the second half
        // builds the name from it.
        if (kind == u"folder")
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path).fileName()));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"large")
            QVERIFY(QFile(writeFile("[S]\r\nK=v\r\n")).resize(pryx::kMaxSetFileBytes + 1) &&
                    QFile::rename(dir.filePath(QStringLiteral("f%1.TQ2").arg(fileCounter)), path));
        else if (kind == u"set")
            path = writeFile("[S]\r\nK=v\r\n");
        const pryx::ProfileSnapshot snapshot = pryx::ProfileSnapshot::Read(path);
        QCOMPARE(snapshot.error().number, error);
        // Number and text agree: a text is there exactly when the number is not 0.
        QCOMPARE(snapshot.error().text.isEmpty(), error == 0);
        // A failed snapshot can still be asked, and answers with the default.
        QCOMPARE(snapshot.lookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF")),
                 error ? QStringLiteral("DEF") : QStringLiteral("v"));
    }

    // The file is read in blocks of 64 KiB; lines that straddle a block
    // boundary must read like any other.
    void acrossReadBlocks_data()
    {
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("utf16");
        // The shifts move the block end through the line end before [S], the section line, the key
        // and the start of the value. In a byte file, shift 2 puts CR at the end of one block and
        // LF at the start of the next; -12 cuts the value after "strad".
        for (int shift : {-12, -9, -8, -7, -5, -2, -1, 0, 1, 2}) {
            QTest::addRow("byte files, shift %d", shift) << shift << false;
            QTest::addRow("utf-16 files, shift %d", shift) << shift << true;
        }
    }

    void acrossReadBlocks()
    {
        QFETCH(int, shift);
        QFETCH(bool, utf16);
        const int block = 64 * 1024;
        const int unitSize = utf16 ? 2 : 1;
        // "[Other]\r\n" + filler + "\r\n" puts "[S]" at byte `block + shift`.
        const int fillerUnits = (block + shift - unitSize) / unitSize - 9 - 2;
        // 9 units of "[Other]" with its line end and 2 units of the filler's line end are taken
        // off the filler. With shift 0 a byte file gets 65524 letters, so the bracket is the last
        // byte of the first block. In UTF-16 the subtracted unit stands for the byte order mark,
        // and an odd shift rounds down to a whole unit.
        const QString text = QStringLiteral("[Other]\r\n") + QString(fillerUnits, u'f') +
                             QStringLiteral("\r\n[S]\r\nK=\"straddling value\"\r\nL=\u00E9\r\n");
        const QByteArray bytes = utf16 ? Utf16(text, false) : text.toUtf8();
        const QString path = writeFile(bytes);
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF"), path),
                 QStringLiteral("straddling value"));
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("DEF"), path),
                 QStringLiteral("\u00E9"));
        QCOMPARE(pryx::ProfileSnapshot(bytes).lookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF")),
                 QStringLiteral("straddling value"));
    }

    void readProfileValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value") << QByteArray("[S]\r\nK=v\r\n") << QStringLiteral("v");
        // Here ReadProfileValue() differs from ProfileLookup(), which returns the empty string for
        // the same bytes in lookup_data(): an empty value counts as no value.
        QTest::newRow("empty value reads default") << QByteArray("[S]\r\nK=\r\n") << QStringLiteral("Nothing");
        QTest::newRow("empty quotes read default") << QByteArray("[S]\r\nK=\"\"\r\n") << QStringLiteral("Nothing");
        QTest::newRow("missing key reads default") << QByteArray("[S]\r\n") << QStringLiteral("Nothing");
    }

    void readProfileValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QCOMPARE(
            ReadProfileValue(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("Nothing"), writeFile(content)),
            expected);
    }

    void emptyDefaultForMissingKeyInEditorForm()
    {
        // With an empty default, an empty value and a missing key give the same answer. QString
        // compares null and empty as equal, so this does not tell which of the two comes back.
        QCOMPARE(ReadProfileValue(QStringLiteral("S"), QStringLiteral("K"), QString(), writeFile("[S]\r\nK=\r\n")),
                 QString());
    }

    void paths_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("missing folder") << "missingFolder";
        QTest::newRow("folder") << "folder";
        QTest::newRow("empty path") << "empty";
        // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
        // lookup that opened it that way would hang the test.
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("character device") << "device";
        QTest::newRow("dangling link") << "dangling";
    }

    // Nothing that is not an ordinary readable file may block or fail a lookup.
    void paths()
    {
        QFETCH(QString, kind);
        QString path;
        if (kind == u"missing") {
            path = dir.filePath(QStringLiteral("nope.TQ2"));
        } else if (kind == u"missingFolder") {
            path = dir.filePath(QStringLiteral("no/such/folder.TQ2"));
        } else if (kind == u"folder") {
            path = dir.filePath(QStringLiteral("folder.TQ2"));
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.TQ2")));
        } else if (kind == u"fifo") {
            path = dir.filePath(QStringLiteral("pipe.TQ2"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"device") {
            // This device never reports an end, so reading until the end of the file would not
            // finish.
            path = QStringLiteral("/dev/zero");
        } else if (kind == u"dangling") {
            path = dir.filePath(QStringLiteral("link.TQ2"));
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.TQ2")), path));
        }
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF"), path),
                 QStringLiteral("DEF"));
    }

    void unreadableFile()
    {
        // The superuser passes permission checks, so the file would be readable and the expected
        // default wrong.
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        const QString path = writeFile("[S]\r\nK=v\r\n");
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF"), path),
                 QStringLiteral("DEF"));
    }

    // A file just under the size limit is streamed: the lookup finds a key
    // behind all of it and gives the default for a missing one. One byte
    // more and the file is no set: every key reads as missing.
    void largeFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("at the limit") << pryx::kMaxSetFileBytes << "found";
        QTest::newRow("one byte over") << pryx::kMaxSetFileBytes + 1 << "DEF";
    }

    void largeFile()
    {
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        const QString path = dir.filePath(QStringLiteral("large.TQ2"));
        const QByteArray tail = "\r\n[S]\r\nK=found\r\n";
        // The junk line has 27 bytes. Repeating it size / 27 times comes close to the wanted
        // length, and the resize below cuts or pads so that the tail fits exactly. The cut may
        // fall inside a line, which is why the tail starts with a line end of its own: [S] has to
        // begin a line.
        QByteArray bytes = "[Other]\r\n" + QByteArray("junk line without meaning\r\n").repeated(int(size / 27));
        bytes.resize(qsizetype(size) - tail.size(), 'j');
        bytes += tail;
        QCOMPARE(qint64(bytes.size()), size);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing flushes what QFile still buffers; the lookups below open the file by its path
        // and need its full size on disk.
        file.close();
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF"), path), expected);
        // A missing key cannot end the search early, so at the limit this walks through the whole
        // file.
        QCOMPARE(ProfileLookup(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("DEF"), path),
                 QStringLiteral("DEF"));
        QCOMPARE(
            pryx::ProfileSnapshot::Read(path).lookup(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("DEF")),
            expected);
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(tst_ProfileReader)
#include "tst_ProfileReader.moc"
