/*
 * Checks how the text of a set's Timer entry becomes a time in milliseconds. Most cases pass text
 * straight to the conversion; the last one goes through the profile lookup first, to cover a set
 * without the key. The result is always usable: text that gives no positive time falls back to
 * 10000, and long times stop at one day.
 */
#include "core/questionset/AnswerTime.h"
#include "core/questionset/ProfileReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pryx::AnswerTimeMilliseconds;

class tst_AnswerTime : public QObject {
    Q_OBJECT

private slots:
    // The number at the start counts, after blanks and an optional sign, and what follows it is
    // ignored: "12 seconds" gives 12000, but "about 20" gives the fallback.
    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("25") << "25" << 25000;
        QTest::newRow("3 (the board allows short times)") << "3" << 3000;
        QTest::newRow("7.5") << "7.5" << 7500;
        QTest::newRow("12 seconds") << "12 seconds" << 12000;
        QTest::newRow("leading blanks") << " \t 8" << 8000;
        QTest::newRow("fraction only") << ".25" << 250;
        QTest::newRow("trailing point") << "9." << 9000;
        QTest::newRow("rounded up") << "3.9996" << 4000;
        QTest::newRow("rounded to a millisecond") << "0.0006" << 1;
        // The zero check comes after rounding: 0.0004 s is 0.4 ms, which rounds to 0 and so
        // becomes 10000, while 0.0006 s rounds to 1 and stays.
        QTest::newRow("rounds to zero") << "0.0004" << 10000;
        QTest::newRow("plus sign") << "+4" << 4000;
        QTest::newRow("abc") << "abc" << 10000;
        QTest::newRow("empty") << "" << 10000;
        QTest::newRow("0") << "0" << 10000;
        QTest::newRow("0.0") << "0.0" << 10000;
        QTest::newRow("-3") << "-3" << 10000;
        QTest::newRow("lone point") << "." << 10000;
        QTest::newRow("lone sign") << "-" << 10000;
        QTest::newRow("number later in the text") << "about 20" << 10000;
        QTest::newRow("a day") << "86400" << 86400000;
        // The limit is 86400 s, or 86400000 ms, which also keeps huge numbers from overflowing the
        // int.
        QTest::newRow("beyond a day is cut") << "86401" << 86400000;
        QTest::newRow("absurdly large") << "99999999999999999999999999" << 86400000;
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(int, milliseconds);
        QCOMPARE(AnswerTimeMilliseconds(text), milliseconds);
    }

    // The board looks "Timer" up with the default "10".
    void missingKeyThroughTheLookup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.TQ2"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Round1]\r\nDescription=x\r\n");
        file.close();
        const QString text =
            pryx::ProfileLookup(QStringLiteral("Round1"), QStringLiteral("Timer"), QStringLiteral("10"), path);
        QCOMPARE(AnswerTimeMilliseconds(text), 10000);
    }
};

QTEST_GUILESS_MAIN(tst_AnswerTime)
#include "tst_AnswerTime.moc"
