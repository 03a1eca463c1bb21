// A save that cannot complete, on the whole road: a set opened from the
// selection window in the editor, changed and saved back over itself when
// the disk fills half-way through the file or the folder is read-only. The
// old file stays byte for byte, nothing partial is left beside it, and the
// set is still listed and playable afterwards.
#include "FaultGame.h"
#include "tests/support/DiskFull.h"

#include "editor/frmEditor.h"

#include <QLineEdit>
#include <QListWidget>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace pryxtest;

namespace {

} // namespace

class tst_SaveFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void failedSaveOverTheOpenSet_data();
    void failedSaveOverTheOpenSet();
};

void tst_SaveFaults::failedSaveOverTheOpenSet_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("disk full half-way") << "disk full";
    QTest::newRow("read-only folder") << "read-only";
}

void tst_SaveFaults::failedSaveOverTheOpenSet()
{
    QFETCH(QString, why);
    FaultGame f;
    QVERIFY(f.folders.copyBuilt(QStringLiteral("TriviaNight.TQ2"), f.folders.documents));
    const QString path = f.setPath(QStringLiteral("TriviaNight.TQ2"));
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = original.readAll();
    original.close();
    QVERIFY(oldBytes.size() > 4000);

    frmSelect &select = f.start();
    f.prompts.shown.clear();
    QVERIFY(ClickSetEntry(select, QStringLiteral("TriviaNight")));
    f.prompts.push(pryx::PromptAnswer::Yes); // edit this set
    QTest::mouseClick(select.cmdEditor, Qt::LeftButton);
    QPointer<frmEditor> editor = f.game->existingEditor();
    QVERIFY(editor && editor->isVisible());
    const QString oldDescription = editor->txtDesc->text();
    QVERIFY(!oldDescription.isEmpty());
    editor->txtDesc->selectAll();
    QTest::keyClicks(editor->txtDesc, QStringLiteral("Changed"));
    f.prompts.shown.clear();

    const QString folder = f.folders.documents;
    if (why == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into any folder");
        }
    }
    f.dialogs.pushChoice(path);
    f.prompts.push(pryx::PromptAnswer::Yes); // replace the existing file, if asked
    {
        std::optional<DiskFullAt> full;
        if (why == QLatin1String("disk full"))
            full.emplace(rlim_t(oldBytes.size() / 2));
        editor->mnuSave->trigger();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY2(f.shownWithText(QStringLiteral("Save file error #:")) == 1, qPrintable(ShownTexts(f.prompts)));
    QVERIFY(editor->IsModified());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), oldBytes);
    original.close();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({QStringLiteral("TriviaNight.TQ2")}));

    // Leave without saving; the set is listed as before and plays.
    f.prompts.push(pryx::PromptAnswer::No);
    editor->mnuExit->trigger();
    QTRY_VERIFY(editor.isNull());
    QVERIFY(select.isVisible());
    QVERIFY(select.lstQuestions->count() == 1);
    QCOMPARE(select.lstQuestions->item(0)->text(), QStringLiteral("TriviaNight.TQ2\t") + oldDescription);
    f.prompts.shown.clear();
    QPointer<frmMain> board = f.startGame(QStringLiteral("TriviaNight"));
    QVERIFY(board && board->InputReady());
    QVERIFY(f.playToEnd(board));
    QCOMPARE(f.shownWithText(QStringLiteral("Team 1: $ ")), 1);
}

QTEST_MAIN(tst_SaveFaults)
#include "tst_savefaults.moc"
