// Every window without a mouse: the Tab key visits each control once, in the
// order a host reads the window, and comes back to the first.
#include "app/Navigator.h"
#include "help/frmHowToPlay.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The object names the focus visits from `first`, until it comes back.
QStringList TabChain(QWidget &window, QWidget *first)
{
    QStringList visited;
    window.activateWindow();
    first->setFocus(Qt::TabFocusReason);
    QWidget *start = QApplication::focusWidget();
    QWidget *current = start;
    for (int i = 0; i < 40 && current; ++i) {
        visited << current->objectName();
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
        if (current == start)
            break;
    }
    return visited;
}

} // namespace

class TabOrderTest : public QObject {
    Q_OBJECT
private slots:
    void selectionWindow();
    void howToPlay();
};

void TabOrderTest::selectionWindow()
{
    QTemporaryDir dir;
    QFile set(dir.filePath(QStringLiteral("Quiz.TQ2")));
    QVERIFY(set.open(QIODevice::WriteOnly));
    set.write("[Round1]\r\nDescription=A quiz\r\nCategory0=One\r\n");
    set.close();
    pryxtest::ScriptedSeams seams;
    pryx::Navigator game(seams.services(), dir.path());
    frmSelect &w = game.Select();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(TabChain(w, w.lstQuestions), QStringList({"lstQuestions", "cmbScore", "cmdStart", "cmdEditor",
                                                       "cmdHowToPlay", "cmdExport", "cmdImport"}));
    // The team count from the keyboard.
    w.cmbScore->setFocus();
    const int before = w.cmbScore->currentIndex();
    QTest::keyClick(w.cmbScore, Qt::Key_Down);
    QCOMPARE(w.cmbScore->currentIndex(), before + 1);
}

void TabOrderTest::howToPlay()
{
    QTemporaryDir dir;
    pryxtest::ScriptedSeams seams;
    pryx::Navigator game(seams.services(), dir.path());
    frmHowToPlay &w = game.Help();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The topics are one group of options: Tab enters and leaves the group,
    // the arrow keys go from topic to topic, Space shows one.
    QCOMPARE(TabChain(w, w.optHelp[0]), QStringList({"optHelp_0", "txtPlay"}));
    w.optHelp[0]->setFocus();
    for (int i = 1; i <= 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w.optHelp[size_t(i)]);
    }
    QTest::keyClick(w.optHelp[3], Qt::Key_Space);
    QVERIFY(w.optHelp[3]->isChecked());
    QVERIFY(w.txtPlay->toPlainText().startsWith(QStringLiteral("To keep score")));
}

QTEST_MAIN(TabOrderTest)
#include "tst_taborder.moc"
