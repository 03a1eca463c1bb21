// The selection window on screens smaller than its design size (a small
// screen, or a screen scaled up): it fits the screen, down to its minimum,
// and its title bar and buttons stay on the screen. The screen is set by
// PRYX_TEST_SCREEN ("WIDTHxHEIGHT", with QT_SCALE_FACTOR as CTest gives it).
#include "app/Navigator.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

class SmallScreensTest : public QObject {
    Q_OBJECT
private slots:
    void theSelectionWindowFitsTheScreen();
};

void SmallScreensTest::theSelectionWindowFitsTheScreen()
{
    QTemporaryDir dir;
    pryxtest::ScriptedSeams seams;
    pryx::Navigator game(seams.services(), dir.path());
    frmSelect &w = game.Select();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect free = w.screen()->availableGeometry();
    const QSize frame = w.frameGeometry().size() - w.geometry().size();
    const QSize expected = QSize(frmSelect::kDesignWidth, frmSelect::kDesignHeight)
                               .boundedTo(free.size())
                               .expandedTo(QSize(frmSelect::kMinimumWidth, frmSelect::kMinimumHeight) + frame);
    qInfo("screen %dx%d free, window %dx%d", free.width(), free.height(), w.frameGeometry().width(),
          w.frameGeometry().height());
    QCOMPARE(w.frameGeometry().size(), expected);
    // The title bar is in reach; where the window fits, all of it is on the screen.
    QVERIFY(free.contains(w.frameGeometry().topLeft()));
    if (expected.width() <= free.width() && expected.height() <= free.height()) {
        QVERIFY(free.contains(w.frameGeometry()));
        for (QPushButton *button : {w.cmdStart, w.cmdEditor, w.cmdHowToPlay})
            QVERIFY(free.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    }
}

int main(int argc, char **argv)
{
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/pryx-screen-XXXXXX.json"));
    const QStringList size = qEnvironmentVariable("PRYX_TEST_SCREEN", QStringLiteral("1280x800")).split(u'x');
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && size.size() == 2 && screens.open()) {
        screens.write(QStringLiteral(R"({"screens": [{"name": "Small", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                          .arg(size[0], size[1])
                          .toUtf8());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    }
    QApplication app(argc, argv);
    SmallScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreens.moc"
