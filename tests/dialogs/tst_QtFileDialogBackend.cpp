// The real dialog back-end: the option bits become the matching Qt dialog
// settings, and the dialog's own checks run before it returns.
#include "dialogs/FileDialogBackend.h"
#include "dialogs/clsOpenSaveDlgFlags.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>
#include <functional>

using pryx::FileDialogRequest;
using pryx::FileDialogResult;
using pryx::QtFileDialogBackend;

namespace {

// Answers each modal window as it appears, in turn, from a polling timer.
class ModalDriver : public QObject {
public:
    // The timer starts here, so a driver has to exist before run() is called: run() blocks in the
    // dialog's event loop, and the timer fires inside that loop. Each step has to close its window
    // or lead to the next one, or run() does not return.
    explicit ModalDriver(QVector<std::function<void(QWidget *)>> steps) : steps_(std::move(steps))
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            // A window stays active over many ticks of 10 ms, and the comparison with last_ gives
            // it one step only. A dialog that becomes active again after a message box has closed
            // counts as new, because last_ then refers to the box; tests with three steps rely on
            // this.
            if (!modal || modal == last_ || steps_.isEmpty())
                return;
            last_ = modal;
            // The step leaves the list before it is called, so done() is already true while the
            // last step runs. It shows that every expected window appeared.
            steps_.takeFirst()(modal);
        });
        timer_.start();
    }
    bool done() const { return steps_.isEmpty(); }

private:
    QVector<std::function<void(QWidget *)>> steps_;
    // A QPointer turns null when its window is destroyed, so a later window that happens to get
    // the same address is not mistaken for the old one.
    QPointer<QWidget> last_;
    QTimer timer_;
};

FileDialogRequest exportRequest(const QString &folder)
{
    FileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Export Question File To");
    r.initialFolder = folder;
    r.fileName = QStringLiteral("Quiz.TQ2");
    r.filters = {{QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2)"), QStringLiteral("*.TQ2")}};
    r.filterIndex = 0;
    // Made up of LongNames 0x200000, Explorer 0x80000, CreatePrompt 0x2000, PathMustExist 0x800,
    // NoChangeDir 0x8, HideReadOnly 0x4 and OverwritePrompt 0x2.
    r.flags = 0x28280E;
    return r;
}

} // namespace

class tst_QtFileDialogBackend : public QObject {
    Q_OBJECT

private slots:
    void nameFilterMatchesAnyLetterCase_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Each letter becomes a bracket pair, lower case first, while the digit stays as it is.
        // The expected text lacks its "*." here; the test function puts it in.
        QTest::newRow("extension") << "*.TQ2"
                                   << "Files ([tT][qQ]2)";
        // The pattern for every file loses its dot, so names without an extension match too.
        QTest::newRow("every file") << "*.*"
                                    << "Files (*)";
        // The semicolon between patterns becomes the space that Qt name filters use.
        QTest::newRow("two patterns") << "*.a;*.B"
                                      << "Files (*.[aA] *.[bB])";
    }
    void nameFilterMatchesAnyLetterCase()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // Turns "Files ([tT][qQ]2)" into "Files (*.[tT][qQ]2)". The other rows do not contain
        // "([tT]" and pass through unchanged.
        expected.replace(QStringLiteral("([tT]"), QStringLiteral("(*.[tT]"));
        QCOMPARE(pryx::QtNameFilter({QStringLiteral("Files"), pattern}), expected);
    }

    void saveDialogTakesTheSettings()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Copy.TQ2"));
        ModalDriver driver({[&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
            // Follows from the OverwritePrompt bit: the Qt option is the negative of it, so the
            // bit set means the option is off.
            QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Export Question File To"));
            // Both sides go through QDir, so a difference in how the path is written, such as a
            // closing slash, does not matter.
            QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
            QCOMPARE(dialog->nameFilters().size(), 1);
            QVERIFY(dialog->selectedFiles().value(0).endsWith(QStringLiteral("/Quiz.TQ2")));
            // HideReadOnly is set in the request, so no read-only box may be added to the dialog.
            QVERIFY(!dialog->findChild<QCheckBox *>());
            dialog->selectFile(target);
            // QFileDialog declares accept() protected. The call through QDialog compiles and,
            // being virtual, still reaches the dialog's own checks.
            static_cast<QDialog *>(dialog)->accept();
        }});
        const FileDialogResult result = QtFileDialogBackend().run(exportRequest(folder.path()));
        QVERIFY(driver.done());
        QVERIFY(result.accepted);
        QCOMPARE(result.files, QStringList{target});
        // Filter indexes in a result count from 1: the request passed 0, and its single filter
        // comes back as 1.
        QCOMPARE(result.filterIndex, 1);
    }

    void openDialogWithTheDefaultBits()
    {
        QTemporaryDir folder;
        FileDialogRequest r;
        r.initialFolder = folder.path();
        // The bits 0x282A0A hold AllowMultiSelect, hence ExistingFiles below, and lack
        // HideReadOnly, hence the check box. The added kReadOnly bit makes that box start ticked.
        r.flags = 0x282A0A | clsOpenSaveDlgFlags::kReadOnly;
        ModalDriver driver({[&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            auto *readOnly = dialog->findChild<QCheckBox *>();
            QVERIFY(readOnly);
            QVERIFY(readOnly->isChecked());
            dialog->reject();
        }});
        const FileDialogResult result = QtFileDialogBackend().run(r);
        QVERIFY(driver.done());
        QVERIFY(!result.accepted);
    }

    // Three windows in turn: the dialog with a path into a folder that does not exist, the box
    // that refuses it, and the dialog once more, which shows that the refusal did not end it.
    // PathMustExist in the request's flags asks for the check.
    void missingFolderIsRefusedAndAskedAgain()
    {
        QTemporaryDir folder;
        const QString nowhere = folder.filePath(QStringLiteral("no such folder/Copy.TQ2"));
        ModalDriver driver({
            [&](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                QVERIFY(dialog);
                // Qt's own widget dialog gives its name field this object name, so the lookup
                // works only while that dialog is used and not a native one.
                auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(typed);
                typed->setText(nowhere);
                static_cast<QDialog *>(dialog)->accept();
            },
            [&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                QVERIFY(box);
                QVERIFY(box->text().contains(QStringLiteral("The path does not exist.")));
                box->accept();
            },
            [&](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                QVERIFY(dialog);
                dialog->reject();
            },
        });
        const FileDialogResult result = QtFileDialogBackend().run(exportRequest(folder.path()));
        QVERIFY(driver.done());
        QVERIFY(!result.accepted);
    }

    // A box the dialog raises itself carries a title: the dialog's, or the
    // program's when the dialog has none (Save As).
    void boxesOfTheDialogHaveATitle_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("save, untitled: missing folder") << true << "" << pryx::kProgramTitle;
        QTest::newRow("save, titled: missing folder") << true << "Export Question File To"
                                                      << "Export Question File To";
        QTest::newRow("open, untitled: create it?") << false << "" << pryx::kProgramTitle;
    }
    void boxesOfTheDialogHaveATitle()
    {
        QFETCH(bool, save);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        FileDialogRequest r = exportRequest(folder.path());
        r.title = title;
        r.save = save;
        // Saving goes to a missing folder, which brings the refusal. Opening names a missing file
        // in an existing folder, which brings the question whether to create it.
        const QString typed = save ? folder.filePath(QStringLiteral("no such folder/Copy.TQ2"))
                                   : folder.filePath(QStringLiteral("New.TQ2"));
        if (!save)
            r.flags = 0x282A0A & ~clsOpenSaveDlgFlags::kAllowMultiSelect; // with the create prompt
        // Copied out while the box is open, since the box is gone when run() returns, and compared
        // after the dialog has closed.
        QString shownTitle;
        ModalDriver driver({
            [&](QWidget *w) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                QVERIFY(dialog);
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                edit->setText(typed);
                static_cast<QDialog *>(dialog)->accept();
            },
            [&](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                QVERIFY(box);
                shownTitle = box->windowTitle();
                // The create question has a No button and the refusal has none. Either answer
                // leads back to the file dialog, which the third step then closes.
                if (box->button(QMessageBox::No))
                    box->button(QMessageBox::No)->click();
                else
                    box->accept();
            },
            [&](QWidget *w) { static_cast<QDialog *>(w)->reject(); },
        });
        const FileDialogResult result = QtFileDialogBackend().run(r);
        QVERIFY(driver.done());
        QVERIFY(!result.accepted);
        QCOMPARE(shownTitle, expected);
    }

    void folderChangesRefusedWhileHooked()
    {
        QTemporaryDir folder;
        QDir(folder.path()).mkdir(QStringLiteral("other"));
        FileDialogRequest r = exportRequest(folder.path());
        r.folderChangeHook = true;
        ModalDriver driver({[&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            QVERIFY(dialog);
            const QString other = folder.filePath(QStringLiteral("other"));
            // The folder is changed and the signal emitted by hand to stand for a user entering
            // the folder. The comparison follows at once, so the back-end has to restore the
            // folder while it handles the signal, not later from the event loop.
            dialog->setDirectory(other);
            emit dialog->directoryEntered(other);
            QCOMPARE(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
            dialog->reject();
        }});
        QtFileDialogBackend().run(r);
        QVERIFY(driver.done());
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(tst_QtFileDialogBackend)
#include "tst_QtFileDialogBackend.moc"
