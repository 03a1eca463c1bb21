// The file dialog wrapper: its record, the option bits, the filter and file
// name forms, the name parts, and what it hands to and takes from a dialog.
#include "dialogs/FolderChangeHook.h"
#include "dialogs/clsOpenSaveDlg.h"
#include "tests/support/ScriptedSeams.h"

#include <QtTest>

using pryx::ScriptedFileDialogs;

namespace {

// Pairs a bit with the getter and setter meant to handle it. The member pointers let a single test
// body run over all rows of the table.
struct FlagMember {
    const char *name;
    uint32_t bit;
    bool (clsOpenSaveDlgFlags::*get)() const;
    void (clsOpenSaveDlgFlags::*set)(bool);
};

// The bits are written out as numbers and not taken from the class's constants, so a constant
// changed by mistake shows up here. FileMustExist is left out because its setter touches two bits,
// and ExtensionDifferent because only its reading is tested; each has a test of its own. A new
// simple flag needs just a new row.
const FlagMember kFlagMembers[] = {
    {"ReadOnly", 0x1, &clsOpenSaveDlgFlags::ReadOnly, &clsOpenSaveDlgFlags::setReadOnly},
    {"OverwritePrompt", 0x2, &clsOpenSaveDlgFlags::OverwritePrompt, &clsOpenSaveDlgFlags::setOverwritePrompt},
    {"HideReadOnly", 0x4, &clsOpenSaveDlgFlags::HideReadOnly, &clsOpenSaveDlgFlags::setHideReadOnly},
    {"NoChangeDir", 0x8, &clsOpenSaveDlgFlags::NoChangeDir, &clsOpenSaveDlgFlags::setNoChangeDir},
    {"NoValidate", 0x100, &clsOpenSaveDlgFlags::NoValidate, &clsOpenSaveDlgFlags::setNoValidate},
    {"AllowMultiSelect", 0x200, &clsOpenSaveDlgFlags::AllowMultiSelect, &clsOpenSaveDlgFlags::setAllowMultiSelect},
    {"PathMustExist", 0x800, &clsOpenSaveDlgFlags::PathMustExist, &clsOpenSaveDlgFlags::setPathMustExist},
    {"CreatePrompt", 0x2000, &clsOpenSaveDlgFlags::CreatePrompt, &clsOpenSaveDlgFlags::setCreatePrompt},
    {"ShareAware", 0x4000, &clsOpenSaveDlgFlags::ShareAware, &clsOpenSaveDlgFlags::setShareAware},
    {"NoReadOnlyReturn", 0x8000, &clsOpenSaveDlgFlags::NoReadOnlyReturn, &clsOpenSaveDlgFlags::setNoReadOnlyReturn},
    {"NoTestFileCreate", 0x10000, &clsOpenSaveDlgFlags::NoTestFileCreate, &clsOpenSaveDlgFlags::setNoTestFileCreate},
    {"NoNetworkButton", 0x20000, &clsOpenSaveDlgFlags::NoNetworkButton, &clsOpenSaveDlgFlags::setNoNetworkButton},
    {"NoLongNames", 0x40000, &clsOpenSaveDlgFlags::NoLongNames, &clsOpenSaveDlgFlags::setNoLongNames},
    {"Explorer", 0x80000, &clsOpenSaveDlgFlags::Explorer, &clsOpenSaveDlgFlags::setExplorer},
    {"NoDereferenceLinks", 0x100000, &clsOpenSaveDlgFlags::NoDereferenceLinks,
     &clsOpenSaveDlgFlags::setNoDereferenceLinks},
    {"LongNames", 0x200000, &clsOpenSaveDlgFlags::LongNames, &clsOpenSaveDlgFlags::setLongNames},
};

// Gives a string of one NUL character. A NUL written inside a plain literal would end the text
// there when it is converted to a QString.
QString nul()
{
    return QString(QChar(0));
}

using Messages = QVector<QPair<uint32_t, int32_t>>;

} // namespace

class tst_clsOpenSaveDlg : public QObject {
    Q_OBJECT

private slots:
    void newWrapperRecord()
    {
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        const OpenFileNameRecord &r = dlg.record();
        QCOMPARE(r.structSize, 76u);
        QCOMPARE(r.owner, nullptr);
        // The stored form closes each text and each pattern with a NUL, while Filter() gives the
        // same pair back with a bar between them.
        QCOMPARE(r.filter, std::optional<QString>(QStringLiteral("All Files") + nul() + "*.*" + nul()));
        QCOMPARE(dlg.Filter(), QStringLiteral("All Files|*.*"));
        QCOMPARE(r.customFilter, std::nullopt);
        QCOMPARE(r.customFilterSize, 0u);
        QCOMPARE(r.filterIndex, 0u);
        // The name buffer holds a path as long as the platform allows.
        QCOMPARE(r.file, QString(4096, QChar(0)));
        // The size counts the whole buffer, with the place for the closing NUL included.
        QCOMPARE(r.fileSize, 4096u);
        QCOMPARE(r.fileTitle, std::nullopt);
        QCOMPARE(r.initialDir, std::nullopt);
        QCOMPARE(r.title, std::nullopt);
        QCOMPARE(r.defaultExtension, std::nullopt);
        QVERIFY(r.hook == nullptr);
        // Made up of LongNames 0x200000, Explorer 0x80000, CreatePrompt 0x2000, PathMustExist
        // 0x800, AllowMultiSelect 0x200, NoChangeDir 0x8 and OverwritePrompt 0x2. Several tests
        // below calculate from this value.
        QCOMPARE(dlg.Flags().Value(), 0x282A0Au);
        QCOMPARE(dlg.record().flags, 0x282A0Au);
        QVERIFY(!dlg.PreventUserFolderChanges());
        // The name ends at the first NUL, so a buffer full of NULs reads as empty.
        QCOMPARE(dlg.FileName(), QString());
    }

    // A row carries only the index into kFlagMembers, so the member pointers need not be known to
    // Qt's type system.
    void flagProperty_data()
    {
        QTest::addColumn<int>("member");
        for (int i = 0; i < int(std::size(kFlagMembers)); ++i)
            QTest::newRow(kFlagMembers[i].name) << i;
    }
    // Starting from 0, the setter must give exactly its own bit, and clearing must lead back to 0;
    // a setter that touched a second bit would fail here.
    void flagProperty()
    {
        QFETCH(int, member);
        const FlagMember &m = kFlagMembers[member];
        clsOpenSaveDlgFlags flags;
        QCOMPARE(flags.Value(), 0u);
        (flags.*m.set)(true);
        QCOMPARE(flags.Value(), m.bit);
        QVERIFY((flags.*m.get)());
        (flags.*m.set)(false);
        QCOMPARE(flags.Value(), 0u);
        QVERIFY(!(flags.*m.get)());

        // Clearing one bit leaves the others alone.
        clsOpenSaveDlgFlags all(0xFFFFFFFFu);
        (all.*m.set)(false);
        // For ReadOnly, 0xFFFFFFFF becomes 0xFFFFFFFE.
        QCOMPARE(all.Value(), ~m.bit);
    }

    // Setting and clearing are not mirror images. Setting adds 0x1000 and the 0x800 of
    // PathMustExist, which makes 0x1800; clearing takes away 0x1000 only, so PathMustExist stays
    // on even if it was off before.
    void fileMustExistAlsoSetsPathMustExist()
    {
        clsOpenSaveDlgFlags flags;
        flags.setFileMustExist(true);
        QCOMPARE(flags.Value(), 0x1800u);
        QVERIFY(flags.PathMustExist());
        flags.setFileMustExist(false);
        QCOMPARE(flags.Value(), 0x800u);
        QVERIFY(flags.PathMustExist());
        QVERIFY(!flags.FileMustExist());
    }

    void extensionDifferentReadsItsBit()
    {
        QVERIFY(clsOpenSaveDlgFlags(0x400).ExtensionDifferent());
        // 0xFBFF is 0xFFFF without 0x400, so no neighbouring bit may make the answer true.
        QVERIFY(!clsOpenSaveDlgFlags(0xFBFF).ExtensionDifferent());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        const QString n = nul();
        // The brackets and the pattern inside the description are plain text; only the bar
        // separates.
        QTest::newRow("one pair") << "PRYX(tm) Trivolo! QA Files (*.TQ2)|*.TQ2" << false
                                  << "PRYX(tm) Trivolo! QA Files (*.TQ2)" + n + "*.TQ2" + n
                                  << "PRYX(tm) Trivolo! QA Files (*.TQ2)|*.TQ2";
        // A semicolon joins patterns within one filter and is stored as it is.
        QTest::newRow("two pairs") << "A|*.a|B|*.b;*.c" << false << "A" + n + "*.a" + n + "B" + n + "*.b;*.c" + n
                                   << "A|*.a|B|*.b;*.c";
        // A closing bar adds no further NUL and is not given back, so written and read text differ
        // in this row.
        QTest::newRow("ends in bar") << "A|*.a|" << false << "A" + n + "*.a" + n << "A|*.a";
        // Without a bar there is no pair of text and pattern, so the filter is dropped as a whole
        // and not stored in part.
        QTest::newRow("no bar") << "*.TQ2" << true << QString() << QString();
        QTest::newRow("empty") << "" << true << QString() << QString();
    }
    void filter()
    {
        QFETCH(QString, written);
        QFETCH(bool, none);
        QFETCH(QString, stored);
        QFETCH(QString, readBack);
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        // A new wrapper already holds the "All Files" filter, so the rows without a filter also
        // show that the old value is removed.
        dlg.setFilter(written);
        if (none)
            QCOMPARE(dlg.record().filter, std::nullopt);
        else
            QCOMPARE(dlg.record().filter, std::optional<QString>(stored));
        QCOMPARE(dlg.Filter(), readBack);
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << "/home/host/Documents/Quiz.TQ2"
                               << "/home/host/Documents/Quiz.TQ2";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("300 characters") << QString(300, 'x') << QString(300, 'x');
        // The longest name that fits: 4095 characters and one closing NUL fill the 4096 places.
        QTest::newRow("4095 characters") << QString(4095, 'x') << QString(4095, 'x');
        // The characters take every place and leave none for the closing NUL, so the name reads
        // back as empty, not as cut short. Longer names do the same.
        QTest::newRow("4096 characters") << QString(4096, 'x') << "";
        QTest::newRow("5000 characters") << QString(5000, 'x') << "";
    }
    void fileName()
    {
        QFETCH(QString, written);
        QFETCH(QString, readBack);
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        // A longer name goes in first, so characters left over from it would show up behind a
        // shorter one, and in the empty row.
        dlg.setFileName(QStringLiteral("something before"));
        dlg.setFileName(written);
        QCOMPARE(dlg.FileName(), readBack);
        QCOMPARE(dlg.record().file.size(), 4096);
        QCOMPARE(dlg.record().fileSize, 4096u);
        // What was written stands at the front of the buffer even when FileName() reads as empty:
        // with 5000 characters, the first 4096 of them are there.
        QCOMPARE(dlg.record().file.left(qMin<qsizetype>(written.size(), 4096)), written.left(4096));
    }

    void nameParts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("pathOnly");
        QTest::addColumn<QString>("nameExt");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        // The path keeps its closing slash and the extension comes without its dot, so path, name,
        // dot and extension put together give the full name again.
        QTest::newRow("full path") << "/home/host/Quiz.TQ2"
                                   << "/home/host/"
                                   << "Quiz.TQ2"
                                   << "TQ2"
                                   << "Quiz";
        // The dot belongs to the folder, so it must not be taken for the start of an extension.
        QTest::newRow("dot only in folder") << "/a.b/c"
                                            << "/a.b/"
                                            << "c"
                                            << ""
                                            << "c";
        // A drive letter with a colon counts as the path and gets a slash added that was not in
        // the name.
        QTest::newRow("drive form") << "A:Quiz.TQ2"
                                    << "A:/"
                                    << "Quiz.TQ2"
                                    << "TQ2"
                                    << "Quiz";
        // No folder gives an empty path, not "./", and the extension keeps its letter case.
        QTest::newRow("bare name") << "Quiz.tq2"
                                   << ""
                                   << "Quiz.tq2"
                                   << "tq2"
                                   << "Quiz";
        // The last dot divides: "set.old" is the name and "TQ2" the extension.
        QTest::newRow("two dots") << "/x/set.old.TQ2"
                                  << "/x/"
                                  << "set.old.TQ2"
                                  << "TQ2"
                                  << "set.old";
        // Nothing follows the last slash, so the three name parts are empty.
        QTest::newRow("folder only") << "/x/y/"
                                     << "/x/y/"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void nameParts()
    {
        QFETCH(QString, fileName);
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        dlg.setFileName(fileName);
        // QTEST compares with the column of the given name in the current row, so no QFETCH is
        // needed for the expected parts.
        QTEST(dlg.PathOnly(), "pathOnly");
        QTEST(dlg.FileNameExtOnly(), "nameExt");
        QTEST(dlg.ExtOnly(), "ext");
        QTEST(dlg.FileNameOnly(), "name");
    }

    // Each text is set to something first, so the later nullopt shows that an empty string removes
    // a value; the record does not keep an empty text in its place.
    void textPropertiesStoreNoneForEmpty()
    {
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        dlg.setInitialDir(QStringLiteral("/media/disk/"));
        dlg.setWindowTitle(QStringLiteral("Title"));
        dlg.setDefaultExtension(QStringLiteral("TQ2"));
        QCOMPARE(dlg.InitialDir(), QStringLiteral("/media/disk/"));
        QCOMPARE(dlg.record().title, std::optional<QString>(QStringLiteral("Title")));
        dlg.setInitialDir(QString());
        dlg.setWindowTitle(QString());
        dlg.setDefaultExtension(QString());
        QCOMPARE(dlg.record().initialDir, std::nullopt);
        QCOMPARE(dlg.record().title, std::nullopt);
        QCOMPARE(dlg.record().defaultExtension, std::nullopt);
    }

    void filterIndexNeverNegative_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("readBack");
        // A negative index is raised to 0, so it cannot wrap to a huge value in the unsigned field
        // of the record.
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("second") << 2 << 2;
    }
    void filterIndexNeverNegative()
    {
        QFETCH(int, written);
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        dlg.setFilterIndex(written);
        QTEST(dlg.FilterIndex(), "readBack");
    }

    void showHandsTheSettingsToTheDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save as") << true;
    }
    // One body serves both kinds of dialog, since the save field is the only part of the request
    // that may differ between them.
    void showHandsTheSettingsToTheDialog()
    {
        QFETCH(bool, save);
        ScriptedFileDialogs dialogs;
        // The scripted dialogs give this answer to the next request and record what was asked, so
        // no window opens.
        dialogs.pushChoice(QStringLiteral("/media/disk/Quiz.TQ2"));
        // Never shown; the test needs only its address, to see that the owner is passed through.
        QWidget owner;
        clsOpenSaveDlg dlg(dialogs);
        dlg.setHwndOwner(&owner);
        // These two changes turn the default 0x282A0A into the 0x28280E expected below: 0x200 is
        // taken off and 0x4 added.
        dlg.Flags().setAllowMultiSelect(false);
        dlg.Flags().setHideReadOnly(true);
        dlg.setFilter(QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2)|*.TQ2|Old|*.TQA"));
        dlg.setFilterIndex(2);
        dlg.setFileName(QStringLiteral("Quiz.TQ2"));
        dlg.setWindowTitle(QStringLiteral("Export Question File To"));
        dlg.setInitialDir(QStringLiteral("/media/disk/"));
        dlg.setDefaultExtension(QStringLiteral("TQ2"));

        QVERIFY(save ? dlg.ShowSaveAs() : dlg.ShowOpen());
        QCOMPARE(dialogs.requests.size(), 1);
        const pryx::FileDialogRequest &r = dialogs.requests.first();
        QCOMPARE(r.save, save);
        QCOMPARE(r.owner, &owner);
        QCOMPARE(r.title, QStringLiteral("Export Question File To"));
        QCOMPARE(r.initialFolder, QStringLiteral("/media/disk/"));
        // The request gets the bare name, without the NULs that fill the rest of the record's
        // buffer.
        QCOMPARE(r.fileName, QStringLiteral("Quiz.TQ2"));
        // The wrapper splits the text at the bars into pairs, in the order written; the index 2
        // counts from 1 and so means "Old".
        const QVector<pryx::FileDialogFilter> filters{{"PRYX(tm) Trivolo! QA Files (*.TQ2)", "*.TQ2"},
                                                      {"Old", "*.TQA"}};
        QCOMPARE(r.filters, filters);
        QCOMPARE(r.filterIndex, 2);
        QCOMPARE(r.defaultExtension, QStringLiteral("TQ2"));
        QCOMPARE(r.flags, 0x28280Eu);
        QVERIFY(!r.folderChangeHook);

        QCOMPARE(dlg.FileName(), QStringLiteral("/media/disk/Quiz.TQ2"));
        QCOMPARE(dlg.FileNameExtOnly(), QStringLiteral("Quiz.TQ2"));
        // "/media/disk/" has 12 characters, so counting from 0 the name starts at 12. "Quiz."
        // takes 5 more, which puts the extension at 17, behind the dot.
        QCOMPARE(dlg.record().fileOffset, uint16_t(12));
        QCOMPARE(dlg.record().extensionOffset, uint16_t(17));
        // The chosen file has the default extension TQ2, so the bit for another extension stays
        // off.
        QVERIFY(!(dlg.record().flags & clsOpenSaveDlgFlags::kExtensionDifferent));
    }

    // A cancelled dialog returns false and must not clear or change the name set beforehand.
    void cancelLeavesThePresetName()
    {
        ScriptedFileDialogs dialogs;
        dialogs.pushCancel();
        clsOpenSaveDlg dlg(dialogs);
        dlg.setFileName(QStringLiteral("Quiz.TQ2"));
        QVERIFY(!dlg.ShowOpen());
        QCOMPARE(dlg.FileName(), QStringLiteral("Quiz.TQ2"));
        QVERIFY(!dlg.ShowSaveAs()); // script used up: cancelled as well
        QCOMPARE(dialogs.requests.size(), 2);
    }

    // Flags() gives a reference to the wrapper's own flag set, and the record holds a separate
    // copy that a dialog call brings up to date. Setting FileMustExist adds 0x1000 to 0x282A0A,
    // which already has 0x800, and so gives 0x283A0A.
    void flagChangesTakeEffectAtTheNextDialog()
    {
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        clsOpenSaveDlgFlags &flags = dlg.Flags();
        flags.setFileMustExist(true);
        QCOMPARE(dlg.record().flags, 0x282A0Au); // copied when read, not when changed
        // With nothing scripted the dialog counts as cancelled, but its request is recorded all
        // the same, and that is all this test needs.
        dlg.ShowOpen();
        QCOMPARE(dialogs.requests.last().flags, 0x283A0Au);
    }

    void preventFolderChangesAddsTheHook()
    {
        ScriptedFileDialogs dialogs;
        clsOpenSaveDlg dlg(dialogs);
        dlg.setPreventUserFolderChanges(true);
        dlg.ShowOpen();
        // The hook bit 0x20 is added to 0x282A0A for the request.
        QCOMPARE(dialogs.requests.last().flags, 0x282A2Au);
        QVERIFY(dialogs.requests.last().folderChangeHook);
        QVERIFY(dlg.record().hook == &FolderChangeHook);
        QCOMPARE(dlg.Flags().Value(), 0x282A0Au); // the flag set itself is unchanged

        // Turning the setting off has to take back both the bit and the hook; one left from the
        // earlier dialog would show here.
        dlg.setPreventUserFolderChanges(false);
        dlg.ShowOpen();
        QCOMPARE(dialogs.requests.last().flags, 0x282A0Au);
        QVERIFY(dlg.record().hook == nullptr);
    }

    // With several files the record holds the folder, then each bare name, each closed by a NUL,
    // and one more NUL at the end. FileName() stops at the first NUL and so returns the folder
    // without a closing slash.
    void severalFilesGiveTheFolderAlone()
    {
        ScriptedFileDialogs dialogs;
        pryx::FileDialogResult result;
        result.accepted = true;
        result.files = {QStringLiteral("/sets/a.TQ2"), QStringLiteral("/sets/b.TQ2")};
        dialogs.script.append(result);
        clsOpenSaveDlg dlg(dialogs);
        QVERIFY(dlg.ShowOpen());
        QCOMPARE(dlg.FileName(), QStringLiteral("/sets"));
        // 19 places: "/sets" and its NUL take 6, each of the two names with its NUL takes 6, and
        // the last NUL takes 1.
        QCOMPARE(dlg.record().file.left(19),
                 QStringLiteral("/sets") + nul() + "a.TQ2" + nul() + "b.TQ2" + nul() + nul());
    }

    // What the platform accepts is taken; what it cannot use fails with a
    // reason for the user, and leaves the name as it was.
    void choiceLengths_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("reason");
        // 5 characters, 60 times 7, and 9 make 434. Each single name is short, so only a limit on
        // the whole path could refuse it.
        const QString deep = QStringLiteral("/sets") + QStringLiteral("/folder").repeated(60) + "/Quiz.TQ2";
        QTest::newRow("over 260 characters in short names") << deep << true << "";
        // The longest single name that is taken; the next row is one byte over.
        QTest::newRow("a name of 255 bytes") << QLatin1Char('/') + QString(255, 'x') << true << "";
        QTest::newRow("a name of 256 bytes") << QLatin1Char('/') + QString(256, 'x') << false << "name is too long";
        // Only 128 characters, but each takes two bytes in UTF-8, which makes 256. The limit
        // therefore has to be checked on the encoded name and not on the length of the QString.
        QTest::newRow("a name of 128 two-byte characters")
            << QLatin1Char('/') + QString(128, QChar(0xE9)) << false << "name is too long";
        // 21 times 201 characters is 4221, cut to 4096. No part is longer than 200, so the refusal
        // must come from the path length and not from a name.
        QTest::newRow("a path of 4096 bytes")
            << (QStringLiteral("/") + QString(200, 'x')).repeated(21).left(4096) << false << "path is too long";
    }
    void choiceLengths()
    {
        QFETCH(QString, choice);
        QFETCH(bool, taken);
        QFETCH(QString, reason);
        ScriptedFileDialogs dialogs;
        dialogs.pushChoice(choice);
        clsOpenSaveDlg dlg(dialogs);
        // The preset name makes it visible that a refused choice does not overwrite it.
        dlg.setFileName(QStringLiteral("Quiz.TQ2"));
        QCOMPARE(dlg.ShowSaveAs(), taken);
        QCOMPARE(dlg.FileName(), taken ? choice : QStringLiteral("Quiz.TQ2"));
        if (taken) {
            QVERIFY(dlg.FailureText().isEmpty());
        } else {
            QVERIFY2(dlg.FailureText().contains(reason), qPrintable(dlg.FailureText()));
            // The message closes with the refused path, so the user can see which choice it was
            // about.
            QVERIFY(dlg.FailureText().endsWith(choice));
        }
    }

    // Cancelling and failing both return false; the empty FailureText() is how a caller tells them
    // apart and knows that there is nothing to report.
    void cancelIsNoFailure()
    {
        ScriptedFileDialogs dialogs;
        dialogs.pushCancel();
        clsOpenSaveDlg dlg(dialogs);
        QVERIFY(!dlg.ShowOpen());
        QVERIFY(dlg.FailureText().isEmpty());
    }

    // After an accepted dialog the wrapper writes the result back into the record: the read-only
    // choice and the extension comparison as flag bits, and the filter the user picked as the new
    // index.
    void resultFlagsReportReadOnlyAndOtherExtension()
    {
        ScriptedFileDialogs dialogs;
        pryx::FileDialogResult result;
        result.accepted = true;
        // "txt" is not the default extension "tq2" set below, which has to turn on
        // kExtensionDifferent.
        result.files = {QStringLiteral("/sets/a.txt")};
        result.readOnly = true;
        result.filterIndex = 2;
        dialogs.script.append(result);
        clsOpenSaveDlg dlg(dialogs);
        dlg.setDefaultExtension(QStringLiteral("tq2"));
        QVERIFY(dlg.ShowOpen());
        QVERIFY(dlg.record().flags & clsOpenSaveDlgFlags::kReadOnly);
        QVERIFY(dlg.record().flags & clsOpenSaveDlgFlags::kExtensionDifferent);
        QCOMPARE(dlg.FilterIndex(), 2);
    }

    void folderChangeHook_data()
    {
        QTest::addColumn<Messages>("messages");
        QTest::addColumn<QVector<int>>("answers");
        // One folder change after CDN_INITDONE gets 0 and goes through; each later one gets 1,
        // which refuses it.
        QTest::newRow("first change allowed, later refused") << Messages{{WM_NOTIFY, CDN_INITDONE},
                                                                         {WM_NOTIFY, CDN_FOLDERCHANGE},
                                                                         {WM_NOTIFY, CDN_FOLDERCHANGE},
                                                                         {WM_NOTIFY, CDN_FOLDERCHANGE}}
                                                             << QVector<int>{0, 0, 1, 1};
        // A change that comes before CDN_INITDONE is let through and does not use up the one
        // allowed after it, so the last answer is still 0.
        QTest::newRow("a new dialog starts afresh") << Messages{{WM_NOTIFY, CDN_FOLDERCHANGE},
                                                                {WM_NCDESTROY, 0},
                                                                {WM_NOTIFY, CDN_FOLDERCHANGE},
                                                                {WM_NOTIFY, CDN_INITDONE},
                                                                {WM_NOTIFY, CDN_FOLDERCHANGE}}
                                                    << QVector<int>{0, 0, 0, 0, 0};
        // Neither the folder change code under another message nor another code under WM_NOTIFY
        // may count as a change. If one did, the first real change would get 1 in place of 0.
        QTest::newRow("other messages answer 0 and change nothing") << Messages{{WM_NOTIFY, CDN_INITDONE},
                                                                                {0x110, CDN_FOLDERCHANGE},
                                                                                {WM_NOTIFY, -602},
                                                                                {WM_NOTIFY, CDN_FOLDERCHANGE},
                                                                                {WM_NOTIFY, CDN_FOLDERCHANGE}}
                                                                    << QVector<int>{0, 0, 0, 0, 1};
    }
    void folderChangeHook()
    {
        QFETCH(Messages, messages);
        QFETCH(QVector<int>, answers);
        // The hook is a plain function that keeps its state between calls, so the state left by an
        // earlier row or test is cleared before the messages are sent.
        FolderChangeHook(WM_NCDESTROY, 0);
        QVector<int> got;
        for (const auto &[message, code] : messages)
            got << FolderChangeHook(message, code);
        QCOMPARE(got, answers);
    }
};

// The owner widget in one of the tests needs a QApplication, so the GUI-less main would not do
// here.
QTEST_MAIN(tst_clsOpenSaveDlg)
#include "tst_clsOpenSaveDlg.moc"
