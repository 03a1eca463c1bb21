// Export copies the selected set where the host says; import copies a file
// into the documents folder. Neither ever harms the file it copies from.
#include "SelectFixture.h"

#include "select/SetFileCopy.h"

#include <QListWidget>
#include <unistd.h>

using pryxtest::SelectFixture;

namespace {
// Runs the selection window's export and import against real files in a temporary tree, with the
// file dialog and the message prompts replaced by recorders that hand out queued answers. A test
// writes its sets, has the fixture build the window, queues the dialog's choice and any prompt
// answer, and only then starts the copy, since the answers are used up while that call runs.
// Afterwards it reads the recorded requests and prompts and compares the files byte by byte. Each
// row gets its own fixture, so no files, answers or selection carry over from one to the next.
const QVector<pryx::FileDialogFilter> kSetFilter{
    {QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2)"), QStringLiteral("*.TQ2")}};
}

// Tests come in pairs: a slot ending in _data fills the table, and the slot of the same name
// without that ending runs once per row, fetching columns by name. A renamed column must be
// changed in both. A failed check returns from the slot at once, so later lines may rely on it, as
// when a list's size is compared before element 0 is read.
class tst_importexport : public QObject {
    Q_OBJECT

private slots:
    // Location 0 is the program folder and 1 the documents folder. Two rows are enough to use both
    // folders and both menu items once.
    void exportCopiesTheSelectedSet_data()
    {
        QTest::addColumn<int>("location");
        QTest::addColumn<bool>("floppy");
        QTest::newRow("from the program folder, another drive") << 0 << false;
        QTest::newRow("from the documents folder, floppy") << 1 << true;
    }
    // Both folders hold a Quiz.TQ2 with the same title, so an export that looked the set up by
    // name or title alone could take the wrong one. Only the selected location decides.
    void exportCopiesTheSelectedSet()
    {
        QFETCH(int, location);
        QFETCH(bool, floppy);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("Same"));
        f.writeSet(f.documentsDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("Same"));
        // Tell the two apart by content.
        QVERIFY(SelectFixture::writeFile(f.documentsDir + "Quiz.TQ2", SelectFixture::setText("Same") + "Mine=1\r\n"));
        frmSelect &w = f.window();
        QVERIFY(f.select(QStringLiteral("Quiz.TQ2"), location));
        const QString target = f.root.filePath(QStringLiteral("usb/Quiz.TQ2"));
        // The folder has to exist beforehand, because export does not make a missing one;
        // exportDestinations holds it to that.
        QDir().mkpath(f.root.filePath(QStringLiteral("usb")));
        f.dialogs.pushChoice(target);
        (floppy ? w.mnuExportFloppy : w.mnuExportAnother)->trigger();

        // One request means the host is asked for a place once, with no second dialog after the
        // choice.
        QCOMPARE(f.dialogs.requests.size(), 1);
        const pryx::FileDialogRequest &r = f.dialogs.requests[0];
        QVERIFY(r.save);
        QCOMPARE(r.owner, &w);
        QCOMPARE(r.title, QStringLiteral("Export Question File To"));
        // The dialog opens with the set's own file name already filled in.
        QCOMPARE(r.fileName, QStringLiteral("Quiz.TQ2"));
        QCOMPARE(r.filters, kSetFilter);
        // Import is held to this same flags value, so a change for one direction shows up against
        // the other.
        QCOMPARE(r.flags, 0x28280Eu);
        // The floppy's expected folder comes from the function itself, so this row checks that the
        // menu item uses it, not what it returns. The other item starts at the desktop.
        QCOMPARE(r.initialFolder, floppy ? pryx::FloppyDriveFolder() : f.desktopDir);
        // For location 1 the expected bytes hold the extra Mine=1 line, so a copy taken from the
        // program folder would fail the comparison.
        const QString source = (location == 0 ? f.programDir : f.documentsDir) + QStringLiteral("Quiz.TQ2");
        QCOMPARE(SelectFixture::readFile(target), SelectFixture::readFile(source));
        QVERIFY(f.prompts.shown.isEmpty());
    }

    // Two ways for export to end early: with nothing selected the dialog is not even opened, and
    // with a cancelled dialog nothing is written. Neither is an error, so no prompt appears.
    void exportDoesNothingWithoutSelectionOrOnCancel()
    {
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("A"));
        frmSelect &w = f.window();
        // A freshly built window already has a set selected, so the selection must be taken away
        // first.
        w.lstQuestions->clearSelection();
        w.ExportQuestionFile(QString());
        QVERIFY(f.dialogs.requests.isEmpty());

        QVERIFY(f.select(QStringLiteral("Quiz.TQ2")));
        f.dialogs.pushCancel();
        w.ExportQuestionFile(QString());
        // The list of requests keeps growing through the test: it was empty after the first call,
        // so 1 here is the second call's dialog alone.
        QCOMPARE(f.dialogs.requests.size(), 1);
        QVERIFY(f.prompts.shown.isEmpty());
        QCOMPARE(QDir(f.desktopDir).entryList(QDir::Files), QStringList());
    }

    // Each row is a place to copy to and whether the copy should succeed. The path home/Desktop
    // under the root is the fixture's desktop folder, which is why Old.TQ2 written there is the
    // file the second row replaces.
    void exportDestinations_data()
    {
        QTest::addColumn<QString>("destination"); // relative to the temporary root; "=" means the source itself
        QTest::addColumn<bool>("ok");
        QTest::newRow("name without extension") << "home/Desktop/Quiz" << true;
        QTest::newRow("replacing an older copy") << "home/Desktop/Old.TQ2" << true;
        QTest::newRow("onto itself") << "=" << false;
        QTest::newRow("into a missing folder") << "nowhere/Quiz.TQ2" << false;
    }
    // Success is silent even when Old.TQ2 is replaced: for the set file itself export leaves that
    // question to the save dialog, whereas import asks on its own.
    void exportDestinations()
    {
        QFETCH(QString, destination);
        QFETCH(bool, ok);
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("The set"));
        const QString source = f.documentsDir + QStringLiteral("Quiz.TQ2");
        // Taken before the export, so that a copy onto itself which emptied the file would be
        // noticed.
        const QByteArray original = SelectFixture::readFile(source);
        // Bytes of the old file left behind after the new content would make the comparison with
        // the original fail.
        QVERIFY(SelectFixture::writeFile(f.desktopDir + QStringLiteral("Old.TQ2"),
                                         "older and longer content\r\n\r\n\r\n\r\n"));
        frmSelect &w = f.window();
        QVERIFY(f.select(QStringLiteral("Quiz.TQ2")));
        // With "=" the dialog returns the very path being read. Other rows are resolved under the
        // root, so home/Desktop/Quiz must be written under exactly that name, with no extension
        // added.
        const QString target = destination == QLatin1String("=") ? source : f.root.filePath(destination);
        f.dialogs.pushChoice(target);
        w.ExportQuestionFile(QString());

        QCOMPARE(SelectFixture::readFile(source), original); // the source never suffers
        if (ok) {
            QVERIFY(f.prompts.shown.isEmpty());
            QCOMPARE(SelectFixture::readFile(target), original);
        } else {
            QCOMPARE(f.prompts.shown.size(), 1);
            const QString text = f.prompts.shown[0].text;
            // The first line is fixed and the reason follows it. The reason's wording is the
            // copy's business, so only its presence is checked next.
            QVERIFY2(text.startsWith(QStringLiteral("Export File Failure\n")), qPrintable(text));
            QVERIFY(text.size() > QStringLiteral("Export File Failure\n").size()); // with the reason
            QCOMPARE(f.prompts.shown[0].icon, pryx::PromptIcon::None);
            QCOMPARE(f.prompts.shown[0].buttons, pryx::PromptButtons::Ok);
            QCOMPARE(f.prompts.shown[0].title, pryx::kProgramTitle);
        }
    }

    // A destination that exists but takes no new files must give the failure prompt and leave no
    // partial copy behind.
    void exportIntoAReadOnlyFolder()
    {
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("The set"));
        // Folder permissions do not bind the superuser; the process file system refuses everyone.
        const bool superuser = ::geteuid() == 0;
        // The superuser gets /proc, which accepts no new file from anyone. Other accounts get a
        // folder made for the test, since its permissions do bind them.
        const QString locked = superuser ? QStringLiteral("/proc") : f.root.filePath(QStringLiteral("locked"));
        if (!superuser) {
            QDir().mkpath(locked);
            // Read and execute without write: the folder can be entered and listed, but no file
            // can be created in it.
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        frmSelect &w = f.window();
        QVERIFY(f.select(QStringLiteral("Quiz.TQ2")));
        f.dialogs.pushChoice(locked + QStringLiteral("/Quiz.TQ2"));
        w.ExportQuestionFile(QString());
        // Write permission is given back before the checks, because a failed check leaves the
        // function at once and the folder would stay locked.
        if (!superuser)
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(f.prompts.shown.size(), 1);
        QVERIFY(f.prompts.shown[0].text.startsWith(QStringLiteral("Export File Failure\n")));
        QVERIFY(!QFile::exists(locked + QStringLiteral("/Quiz.TQ2")));
    }

    // Both menu items must do the same import; they differ only in the folder where the dialog
    // opens.
    void importCopiesIntoTheDocumentsFolder_data()
    {
        QTest::addColumn<bool>("floppy");
        QTest::newRow("from another drive") << false;
        QTest::newRow("from the floppy") << true;
    }
    // The new set comes from the desktop while another set is already listed, so the test sees
    // both the copy and the rebuilt list.
    void importCopiesIntoTheDocumentsFolder()
    {
        QFETCH(bool, floppy);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Here.TQ2"), QStringLiteral("Already here"));
        f.writeSet(f.desktopDir, QStringLiteral("New.TQ2"), QStringLiteral("Brought along"));
        frmSelect &w = f.window();
        // Makes sure something is selected before the import; otherwise the empty selection
        // checked at the end would prove nothing.
        QVERIFY(w.SelectedEntry());
        f.dialogs.pushChoice(f.desktopDir + QStringLiteral("New.TQ2"));
        (floppy ? w.mnuImportFloppy : w.mnuImportAnother)->trigger();

        QCOMPARE(f.dialogs.requests.size(), 1);
        const pryx::FileDialogRequest &r = f.dialogs.requests[0];
        QVERIFY(!r.save);
        QCOMPARE(r.title, QStringLiteral("Select Question File To Import"));
        // Unlike export, import has no name to propose.
        QCOMPARE(r.fileName, QString());
        QCOMPARE(r.filters, kSetFilter);
        QCOMPARE(r.flags, 0x28280Eu);
        QCOMPARE(r.initialFolder, floppy ? pryx::FloppyDriveFolder() : f.desktopDir);
        QCOMPARE(SelectFixture::readFile(f.documentsDir + QStringLiteral("New.TQ2")),
                 SelectFixture::readFile(f.desktopDir + QStringLiteral("New.TQ2")));
        // Each entry starts with its location number: 0 for the set in the program folder, 1 for
        // the one just copied into the documents folder. The new set appears without the window
        // being reopened.
        QCOMPARE(f.entries(), (QStringList{"0 Here.TQ2\tAlready here", "1 New.TQ2\tBrought along"}));
        QVERIFY(!w.SelectedEntry()); // rebuilt, nothing selected
        QVERIFY(f.prompts.shown.isEmpty());
    }

    // Import does not judge what it copies. A text file arrives in the documents folder like a set
    // would, but the list does not show it.
    void importOfAFileThatIsNoSet()
    {
        SelectFixture f;
        QVERIFY(SelectFixture::writeFile(f.desktopDir + QStringLiteral("notes.txt"), "just notes"));
        frmSelect &w = f.window();
        f.dialogs.pushChoice(f.desktopDir + QStringLiteral("notes.txt"));
        w.ImportQuestionFile(QString());
        QVERIFY(QFile::exists(f.documentsDir + QStringLiteral("notes.txt")));
        // No set was written in this test, so the list can only be empty here if notes.txt was
        // passed over.
        QCOMPARE(w.lstQuestions->count(), 0);
        QVERIFY(f.prompts.shown.isEmpty()); // the rebuild keeps quiet about an empty list
    }

    // The first row picks the file that would also be the destination, the second a source that is
    // not there. The prefix before the colon names the folder to look in.
    void importFailures_data()
    {
        QTest::addColumn<QString>("picked"); // relative to the documents folder or the root
        QTest::newRow("the documents folder's own file") << "docs:Mine.TQ2";
        QTest::newRow("a file that does not exist") << "root:Missing.TQ2";
    }
    // Both failures must leave the host's own set as it was and still end in a rebuilt list.
    void importFailures()
    {
        QFETCH(QString, picked);
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Mine.TQ2"), QStringLiteral("Mine"));
        const QByteArray original = SelectFixture::readFile(f.documentsDir + QStringLiteral("Mine.TQ2"));
        frmSelect &w = f.window();
        // Both prefixes are five characters long, so mid(5) cuts either one: "docs:Mine.TQ2" gives
        // Mine.TQ2 in the documents folder, "root:Missing.TQ2" gives Missing.TQ2 in the temporary
        // root.
        const QString path = picked.startsWith(QStringLiteral("docs:")) ? f.documentsDir + picked.mid(5)
                                                                        : f.root.filePath(picked.mid(5));
        f.dialogs.pushChoice(path);
        w.ImportQuestionFile(QString());
        // A single prompt: picking the documents folder's own file goes straight to the failure
        // and does not first ask whether to replace it.
        QCOMPARE(f.prompts.shown.size(), 1);
        QVERIFY2(f.prompts.shown[0].text.startsWith(QStringLiteral("Import File Failure\n")),
                 qPrintable(f.prompts.shown[0].text));
        QCOMPARE(f.prompts.shown[0].icon, pryx::PromptIcon::None);
        QCOMPARE(SelectFixture::readFile(f.documentsDir + QStringLiteral("Mine.TQ2")), original);
        QCOMPARE(f.entries(), QStringList{"1 Mine.TQ2\tMine"}); // rebuilt anyway
        QVERIFY(!w.SelectedEntry());
    }

    // The answer given to the question, and whether the imported file should then stand in the
    // documents folder.
    void importAsksBeforeReplacing_data()
    {
        QTest::addColumn<pryx::PromptAnswer>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes replaces") << pryx::PromptAnswer::Yes << true;
        QTest::newRow("no keeps the old one") << pryx::PromptAnswer::No << false;
    }
    // The two files share a name but not a title, so the list alone tells which one survived: "New
    // one" after Yes, "Old one" after No.
    void importAsksBeforeReplacing()
    {
        QFETCH(pryx::PromptAnswer, answer);
        QFETCH(bool, replaced);
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("Old one"));
        f.writeSet(f.desktopDir, QStringLiteral("Quiz.TQ2"), QStringLiteral("New one"));
        frmSelect &w = f.window();
        f.dialogs.pushChoice(f.desktopDir + QStringLiteral("Quiz.TQ2"));
        // Must be queued before the import, which waits for the answer in the middle of its run.
        f.prompts.push(answer);
        w.ImportQuestionFile(QString());

        QCOMPARE(f.prompts.shown.size(), 1);
        const pryx::PromptRequest &q = f.prompts.shown[0];
        QVERIFY2(q.text.contains(QStringLiteral("\"Quiz.TQ2\"")), qPrintable(q.text));
        QCOMPARE(q.buttons, pryx::PromptButtons::YesNo);
        // No is the default, so an answer given without thought keeps the host's existing file.
        QCOMPARE(q.defaultAnswer, std::optional<pryx::PromptAnswer>(pryx::PromptAnswer::No));
        QCOMPARE(f.entries(), QStringList{replaced ? "1 Quiz.TQ2\tNew one" : "1 Quiz.TQ2\tOld one"});
    }

    // An account without its documents folder: import makes it and goes on;
    // where it cannot be made (a file in the way), the host is told why.
    void importWithoutADocumentsFolder_data()
    {
        QTest::addColumn<bool>("fileInTheWay");
        QTest::newRow("the folder is made") << false;
        QTest::newRow("a file in the way") << true;
    }
    void importWithoutADocumentsFolder()
    {
        QFETCH(bool, fileInTheWay);
        SelectFixture f;
        f.writeSet(f.desktopDir, QStringLiteral("New.TQ2"), QStringLiteral("Brought along"));
        frmSelect &w = f.window();
        // Removed only after the window is built, so that the import itself meets the missing
        // folder and has to make it.
        QDir(f.documentsDir).removeRecursively();
        // The folder's path ends in a slash, which cannot name a plain file; cleanPath takes it
        // off so that the file lands exactly where the folder should be.
        if (fileInTheWay)
            QVERIFY(SelectFixture::writeFile(QDir::cleanPath(f.documentsDir), "not a folder"));
        f.dialogs.pushChoice(f.desktopDir + QStringLiteral("New.TQ2"));
        w.ImportQuestionFile(QString());
        if (fileInTheWay) {
            // The folder is made ready before the dialog opens, so the host is not asked to choose
            // a file that could not be stored. The queued choice stays unused.
            QVERIFY(f.dialogs.requests.isEmpty());
            QCOMPARE(f.prompts.shown.size(), 1);
            QVERIFY2(f.prompts.shown[0].text.contains(QStringLiteral("documents folder could not be made ready")),
                     qPrintable(f.prompts.shown[0].text));
        } else {
            QCOMPARE(f.dialogs.requests.size(), 1);
            QVERIFY(f.prompts.shown.isEmpty());
            QCOMPARE(SelectFixture::readFile(f.documentsDir + QStringLiteral("New.TQ2")),
                     SelectFixture::readFile(f.desktopDir + QStringLiteral("New.TQ2")));
        }
    }

    // A chosen name the platform cannot use is said, not dropped in silence.
    void namesTooLongAreSaid_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    // One long name serves both directions: as the place to write for export and as the file to
    // read for import.
    void namesTooLongAreSaid()
    {
        QFETCH(bool, exporting);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Here.TQ2"), QStringLiteral("Already here"));
        frmSelect &w = f.window();
        // Export needs a selected set to get as far as the dialog.
        QVERIFY(w.SelectedEntry());
        // 256 letters and the four of .TQ2 make 260 characters, over the 255 bytes that common
        // Linux file systems allow for one name.
        f.dialogs.pushChoice(f.desktopDir + QString(256, u'x') + QStringLiteral(".TQ2"));
        if (exporting)
            w.ExportQuestionFile(QString());
        else
            w.ImportQuestionFile(QString());
        QCOMPARE(f.prompts.shown.size(), 1);
        QVERIFY2(f.prompts.shown[0].text.contains(QStringLiteral("too long")), qPrintable(f.prompts.shown[0].text));
    }

    // A set's pictures go with it, to the same places beside the copy; what
    // the board would not show (outside the set's folder, absolute) stays.
    void picturesGoWithTheSet_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    // One body tests both directions by swapping the folders: export goes from the program folder
    // to the desktop, import from the desktop to the documents folder.
    void picturesGoWithTheSet()
    {
        QFETCH(bool, exporting);
        SelectFixture f;
        const QString from = exporting ? f.programDir : f.desktopDir;
        const QString to = exporting ? f.desktopDir : f.documentsDir;
        QVERIFY(QDir().mkpath(from + QStringLiteral("Pic.media")));
        QImage flag(8, 6, QImage::Format_RGB32);
        flag.fill(Qt::red);
        QVERIFY(flag.save(from + QStringLiteral("Pic.media/flag.png")));
        QVERIFY(flag.save(f.root.filePath(QStringLiteral("outside.png"))));
        // Three questions, three kinds of picture path: one below the set's folder, one that
        // climbs out of it with "..", and one absolute. Only the first may be copied.
        QVERIFY(SelectFixture::writeFile(
            from + QStringLiteral("Pic.TQ2"),
            "[Round1]\r\nDescription=Pictures\r\nTimer=20\r\nCategory0=One\r\n[Round1Category0]\r\n"
            "Answer0=A0\r\nQuestion0=Q0\r\nPicture0=Pic.media/flag.png\r\nAnswer1=A1\r\nQuestion1=Q1\r\n"
            "Picture1=../outside.png\r\nAnswer2=A2\r\nQuestion2=Q2\r\nPicture2=" +
                QFile::encodeName(f.root.filePath(QStringLiteral("outside.png"))) + "\r\n"));
        frmSelect &w = f.window();
        if (exporting) {
            QVERIFY(w.SelectedEntry());
            // The copy gets another name on purpose. The set's text still says Pic.media/flag.png,
            // so the picture folder must keep its name and not follow the new file name.
            f.dialogs.pushChoice(to + QStringLiteral("Copy.TQ2"));
            w.ExportQuestionFile(QString());
        } else {
            f.dialogs.pushChoice(from + QStringLiteral("Pic.TQ2"));
            w.ImportQuestionFile(QString());
        }
        // Pictures left behind are no failure and raise no prompt. value(0) gives a blank request
        // for an empty list, where indexing would be out of range.
        QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.shown.value(0).text));
        QCOMPARE(SelectFixture::readFile(to + QStringLiteral("Pic.media/flag.png")),
                 SelectFixture::readFile(from + QStringLiteral("Pic.media/flag.png")));
        // Exactly one file: nothing from outside is gathered here, and no temporary file remains.
        QCOMPARE(QDir(to + QStringLiteral("Pic.media")).entryList(QDir::Files), QStringList({"flag.png"}));
        QVERIFY(!QFileInfo::exists(QDir(to).absoluteFilePath(QStringLiteral("../outside.png"))));
    }

    // Clips go as pictures do, their parts to play kept in the copied set.
    void clipsGoWithTheSet_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::newRow("export") << true;
        QTest::newRow("import") << false;
    }
    // Runs both directions like the picture test, with sound and video, a clip limited to a part,
    // and a clip in the final round.
    void clipsGoWithTheSet()
    {
        QFETCH(bool, exporting);
        SelectFixture f;
        const QString from = exporting ? f.programDir : f.desktopDir;
        const QString to = exporting ? f.desktopDir : f.documentsDir;
        QVERIFY(QDir().mkpath(from + QStringLiteral("Clips.media")));
        // The bytes need not be playable, since copying and comparing them is all that happens
        // here.
        QVERIFY(SelectFixture::writeFile(from + QStringLiteral("Clips.media/theme.ogg"), "OggS theme"));
        QVERIFY(SelectFixture::writeFile(from + QStringLiteral("Clips.media/parade.webm"), "parade"));
        QVERIFY(SelectFixture::writeFile(f.root.filePath(QStringLiteral("outside.ogg")), "OggS outside"));
        // theme.ogg is named twice, once with "#t=1,2" behind it. That ending has to come off to
        // find the file, yet stay in the set's text. The Final section uses the key Audio without
        // a number, so a search for numbered keys alone would miss it.
        const QByteArray setFile =
            "[Round1]\r\nDescription=Clips\r\nTimer=20\r\nCategory0=One\r\n[Round1Category0]\r\n"
            "Answer0=A0\r\nQuestion0=Q0\r\nAudio0=Clips.media/theme.ogg#t=1,2\r\n"
            "Answer1=A1\r\nQuestion1=Q1\r\nVideo1=Clips.media/parade.webm\r\n"
            "Answer2=A2\r\nQuestion2=Q2\r\nAudio2=../outside.ogg\r\n"
            "[Final]\r\nCategory=F\r\nAnswer=FA\r\nQuestion=FQ\r\nAudio=Clips.media/theme.ogg\r\n";
        QVERIFY(SelectFixture::writeFile(from + QStringLiteral("Clips.TQ2"), setFile));
        frmSelect &w = f.window();
        if (exporting) {
            QVERIFY(w.SelectedEntry());
            f.dialogs.pushChoice(to + QStringLiteral("Copy.TQ2"));
            w.ExportQuestionFile(QString());
        } else {
            f.dialogs.pushChoice(from + QStringLiteral("Clips.TQ2"));
            w.ImportQuestionFile(QString());
        }
        // The second mention of theme.ogg must not lead to a question about replacing the copy
        // just made.
        QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.shown.value(0).text));
        // QDir sorts by name, so parade.webm comes first whatever order the clips were copied in.
        QCOMPARE(QDir(to + QStringLiteral("Clips.media")).entryList(QDir::Files),
                 QStringList({"parade.webm", "theme.ogg"}));
        QCOMPARE(SelectFixture::readFile(to + QStringLiteral("Clips.media/theme.ogg")), QByteArray("OggS theme"));
        // The set is copied byte for byte: the part to play stays in it, and so does the path to
        // the clip that was left behind.
        QCOMPARE(SelectFixture::readFile(to + (exporting ? QStringLiteral("Copy.TQ2") : QStringLiteral("Clips.TQ2"))),
                 setFile);
        QVERIFY(!QFileInfo::exists(QDir(to).absoluteFilePath(QStringLiteral("../outside.ogg"))));
    }

    // A picture that would replace another file of its name asks first; No
    // copies nothing at all.
    void aPictureInTheWayIsAskedAbout_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // The set itself is new to the documents folder, so the first question can only be about the
    // picture.
    void aPictureInTheWayIsAskedAbout()
    {
        QFETCH(bool, replace);
        SelectFixture f;
        QVERIFY(QDir().mkpath(f.desktopDir + QStringLiteral("Pic.media")));
        QVERIFY(QDir().mkpath(f.documentsDir + QStringLiteral("Pic.media")));
        QImage flag(8, 6, QImage::Format_RGB32);
        flag.fill(Qt::blue);
        QVERIFY(flag.save(f.desktopDir + QStringLiteral("Pic.media/flag.png")));
        // Same relative path as the set's picture but different bytes, which is what makes it
        // another file.
        QVERIFY(SelectFixture::writeFile(f.documentsDir + QStringLiteral("Pic.media/flag.png"), "someone else's"));
        QVERIFY(SelectFixture::writeFile(f.desktopDir + QStringLiteral("Pic.TQ2"),
                                         "[Round1]\r\nDescription=Pictures\r\nCategory0=One\r\n"
                                         "[Round1Category0]\r\nAnswer0=A\r\nQuestion0=Q\r\n"
                                         "Picture0=Pic.media/flag.png\r\n"));
        frmSelect &w = f.window();
        f.dialogs.pushChoice(f.desktopDir + QStringLiteral("Pic.TQ2"));
        f.prompts.push(replace ? pryx::PromptAnswer::Yes : pryx::PromptAnswer::No);
        w.ImportQuestionFile(QString());
        QVERIFY(f.prompts.shown.size() >= 1);
        // The question names the picture with its folder, as the set does, so the host can tell
        // which file is meant.
        QVERIFY(f.prompts.shown[0].text.contains(QStringLiteral("Pic.media/flag.png")));
        QCOMPARE(f.prompts.shown[0].defaultAnswer, std::optional(pryx::PromptAnswer::No));
        // After No even the set is missing, so the question has to be settled before the first
        // file is written.
        QCOMPARE(QFileInfo::exists(f.documentsDir + QStringLiteral("Pic.TQ2")), replace);
        // The old bytes are still there exactly when the answer was No.
        QCOMPARE(SelectFixture::readFile(f.documentsDir + QStringLiteral("Pic.media/flag.png")) == "someone else's",
                 !replace);
    }
};

// QTEST_MAIN sets up the application object that the window and its widgets need before they can
// be built.
QTEST_MAIN(tst_importexport)
#include "tst_importexport.moc"
