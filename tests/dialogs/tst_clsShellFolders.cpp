// The special folders come from the desktop session's user folders and always
// end in exactly one "/".
#include "dialogs/clsShellFolders.h"

#include <QtTest>

// Every data row rewrites the session's folder file and then asks a new clsShellFolders, so a row
// depends on the lookup reading the file again and not keeping an earlier row's answer.
class tst_clsShellFolders : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    // Points the session's documents and desktop folders at these paths.
    void configureUserDirs(const QString &documents, const QString &desktop)
    {
        // QFile::open creates the file but not its folder.
        QDir(home_.path()).mkpath(QStringLiteral("config"));
        QFile file(home_.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // "$HOME" goes into the file unexpanded, as a desktop session writes it, so the reader has
        // to expand it.
        file.write(
            QStringLiteral("XDG_DOCUMENTS_DIR=\"%1\"\nXDG_DESKTOP_DIR=\"%2\"\n").arg(documents, desktop).toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        // Both variables are set before the first lookup, which keeps the user's real folders out
        // of the test.
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral("config")).toUtf8());
        // Only these two folders are made; the "Gone" of a later row stays missing.
        QDir(home_.path()).mkpath(QStringLiteral("My Documents"));
        QDir(home_.path()).mkpath(QStringLiteral("Desk"));
    }

    void folders_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<int>("csidl");
        QTest::addColumn<QString>("expected"); // relative to the home folder; "" means empty
        QTest::newRow("documents") << "$HOME/My Documents"
                                   << "$HOME/Desk" << CSIDL_PERSONAL << "My Documents/";
        QTest::newRow("desktop") << "$HOME/My Documents"
                                 << "$HOME/Desk" << CSIDL_DESKTOP << "Desk/";
        QTest::newRow("configured with a slash") << "$HOME/My Documents/"
                                                 << "$HOME/Desk//" << CSIDL_PERSONAL << "My Documents/";
        // Two slashes at the end must shrink to one: "$HOME/Desk//" gives "Desk/".
        QTest::newRow("desktop with slashes") << "$HOME/My Documents/"
                                              << "$HOME/Desk//" << CSIDL_DESKTOP << "Desk/";
        QTest::newRow("documents folder missing") << "$HOME/Gone"
                                                  << "$HOME/Desk" << CSIDL_PERSONAL << "";
        QTest::newRow("unknown identifier") << "$HOME/My Documents"
                                            << "$HOME/Desk" << 2 << "";
        QTest::newRow("negative identifier") << "$HOME/My Documents"
                                             << "$HOME/Desk" << -1 << "";
    }
    void folders()
    {
        QFETCH(QString, documents);
        QFETCH(QString, desktop);
        QFETCH(int, csidl);
        QFETCH(QString, expected);
        configureUserDirs(documents, desktop);
        const QString got = clsShellFolders().GetSpecialFolderLocation(nullptr, csidl);
        // An empty expectation is compared by itself, because the other branch would expect the
        // home folder plus "/".
        if (expected.isEmpty())
            QCOMPARE(got, QString());
        else
            QCOMPARE(got, home_.path() + QLatin1Char('/') + expected);
    }
};

// Nothing here needs a window, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_clsShellFolders)
#include "tst_clsShellFolders.moc"
