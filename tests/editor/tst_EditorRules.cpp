// The editor's text rules: the seconds field and the names Save As derives.
#include "core/rules/EditorRules.h"

#include <QtTest>

using namespace pryx;

class tst_EditorRules : public QObject {
    Q_OBJECT

private slots:
    void secondsOnLeaving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below five") << "4"
                                    << "20";
        QTest::newRow("lowest allowed") << "5"
                                        << "5";
        QTest::newRow("leading zero dropped") << "05"
                                              << "5";
        QTest::newRow("highest allowed") << "60"
                                         << "60";
        QTest::newRow("above sixty") << "61"
                                     << "20";
        QTest::newRow("two nines") << "99"
                                   << "20";
        QTest::newRow("zero") << "0"
                              << "20";
        QTest::newRow("emptied") << ""
                                 << "20";
    }
    void secondsOnLeaving()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SecondsOnLeaving(text), shown);
    }

    void fileBase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::newRow("set file") << "/home/host/Documents/quiz.TQ2"
                                  << "/home/host/Documents/quiz";
        QTest::newRow("older set") << "/sets/old.tqa"
                                   << "/sets/old";
        QTest::newRow("two dots") << "/sets/my.quiz.TQ2"
                                  << "/sets/my.quiz";
        QTest::newRow("no dot") << "/sets/quiz"
                                << "/sets/quiz";
        QTest::newRow("dot only in a folder") << "/home/a.b/c"
                                              << "/home/a";
    }
    void fileBase()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(FileBaseOf(path), base);
    }

    void saveProposal_data()
    {
        QTest::addColumn<QString>("fileBase");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("new set") << ""
                                 << "/docs/"
                                 << "";
        QTest::newRow("opened set") << "/home/host/Documents/quiz"
                                    << "/home/host/Documents/"
                                    << "quiz";
        QTest::newRow("shortened at a folder's dot") << "/home/a"
                                                     << "/home/"
                                                     << "a";
        QTest::newRow("in the root") << "/quiz"
                                     << "/"
                                     << "quiz";
        QTest::newRow("no folder part") << "quiz"
                                        << "/docs/"
                                        << "quiz";
    }
    void saveProposal()
    {
        QFETCH(QString, fileBase);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const SaveProposal proposal = ProposeSaveLocation(fileBase, QStringLiteral("/docs"));
        QCOMPARE(proposal.folder, folder);
        QCOMPARE(proposal.name, name);
    }

    void setExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/d/quiz"
                                      << "/d/quiz.TQ2";
        QTest::newRow("upper case") << "/d/quiz.TQ2"
                                    << "/d/quiz.TQ2";
        QTest::newRow("lower case") << "/d/quiz.tq2"
                                    << "/d/quiz.tq2";
        QTest::newRow("mixed case") << "/d/quiz.tQ2"
                                    << "/d/quiz.tQ2";
        QTest::newRow("other extension") << "/d/quiz.txt"
                                         << "/d/quiz.txt.TQ2";
        QTest::newRow("older extension") << "/d/quiz.TQA"
                                         << "/d/quiz.TQA.TQ2";
        QTest::newRow("extension without dot") << "/d/quizTQ2"
                                               << "/d/quizTQ2.TQ2";
    }
    void setExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(WithSetExtension(chosen), written);
    }
};

QTEST_APPLESS_MAIN(tst_EditorRules)
#include "tst_EditorRules.moc"
