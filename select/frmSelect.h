#pragma once
// The home window: the catalogue of question sets, the number of teams to
// score, and the commands that start a game, open the editor or the help
// window, and carry set files to and from other drives. Its members are
// spread over one file per concern: frmSelect.cpp (controls, load, commands,
// close), SelectCatalogue.cpp (PopulateTQ2, ResolveSetPath, AddAndSelectSet),
// ImportExport.cpp and SelectLayout.cpp (Form_Resize).
#include "core/questionset/Catalogue.h"
#include "core/session/GameSession.h"
#include "core/session/JournalReader.h"

#include <QString>
#include <QWidget>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace pryx {
struct CopyOutcome;
class CaptionPanel;
struct GameContext;
class PictureBox;
} // namespace pryx

class TabbedItemDelegate;
class clsOpenSaveDlg;

class frmSelect : public QWidget {
    Q_OBJECT
public:
    explicit frmSelect(pryx::GameContext &context, QWidget *parent = nullptr);
    ~frmSelect() override;

    // ---- Controls (objectNames as the members)
    QListWidget *lstQuestions = nullptr;
    QLabel *lblScore = nullptr;
    QComboBox *cmbScore = nullptr;
    pryx::CaptionPanel *vseButtons = nullptr;
    QPushButton *cmdStart = nullptr;
    QPushButton *cmdEditor = nullptr;
    QPushButton *cmdHowToPlay = nullptr;
    pryx::CaptionPanel *vseImportExport = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdImport = nullptr;
    QMenu *mnuExport = nullptr;
    QAction *mnuExportFloppy = nullptr;
    QAction *mnuExportAnother = nullptr;
    QMenu *mnuImport = nullptr;
    QAction *mnuImportFloppy = nullptr;
    QAction *mnuImportAnother = nullptr;
    pryx::PictureBox *picText = nullptr;

    // ---- The catalogue
    // Rebuilds the list from the program folder and the documents folder; an
    // empty catalogue gives a message unless OhHush.
    void PopulateTQ2(bool OhHush = false);
    // The full path of a list entry's file.
    QString ResolveSetPath(const QListWidgetItem &entry) const;
    // The program folder as the last scan saw it, ending in "/".
    QString RememberedProgramFolder() const { return rememberedProgramFolder_; }
    // The selected entry, or null.
    QListWidgetItem *SelectedEntry() const;
    // Selects the set at `path` (a file opened from the file manager). A set
    // outside the two folders is listed too, for the rest of this run.
    // False, with the list as it was, for a file that is no set.
    bool AddAndSelectSet(const QString &path);

    // ---- Commands
    void cmdStart_Click();
    void cmdEditor_Click();
    void cmdHowToPlay_Click();
    void cmdExport_Click();
    void cmdImport_Click();

    // InitialFolder: "A:\" for the removable medium, empty for the desktop.
    void ExportQuestionFile(const QString &InitialFolder);
    void ImportQuestionFile(const QString &InitialFolder);

    // ---- A game left unfinished (ResumeOffer.cpp)
    // At start-up, when the journal holds a game that did not end (a crash),
    // asks whether to resume it; Yes goes the road of Start Game. A journal
    // that cannot be read is moved aside and reported. Nothing is shown when
    // there is no such journal.
    void OfferResume();
    // A game's board has gone: says once per run when its journal could not
    // be kept, and when the board closed before the game's end shows the
    // "Resume the last game" button, without a question.
    void AfterGame();
    void cmdResume_Click();
    QPushButton *cmdResume = nullptr; // hidden unless a game can be resumed

    // ---- Layout
    void Form_Resize();

    // Where the design puts the window: 640 x 480 outside, centred on the screen.
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 480;
    static constexpr int kBannerPicture = 203;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 320;

signals:
    // Start Game: ChosenSetPath is written and this window is hidden.
    void startRequested(int teams);
    // Resume: as startRequested, with the game to restore (its teams as chosen).
    void resumeRequested(const pryx::SessionSnapshot &game, const pryx::GameHistory &history);
    // The editor, on this set (empty: a new set); this window is hidden.
    void editorRequested(const QString &fileToLoad);
    void helpRequested();
    // The window closed: the program ends.
    void finished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Resumable {
        QListWidgetItem *entry = nullptr;
        QString path;
        QString name;
        pryx::JournalReading reading;
    };
    std::optional<Resumable> FindResumable();
    void ShowResumeOffer(const Resumable &resumable);
    void Resume(const Resumable &resumable);
    void CreateControls();
    void CreateMenus();
    void Form_Load();
    void PlaceOnScreen();
    void ArrangeButtonRow();
    void UpdateTabStop();
    void ArrangeButtonColumn();
    void GiveBackgroundTo(pryx::CaptionPanel &panel);
    void PopUp(QMenu &menu, QPushButton &button);
    QString DocumentsFolder() const;
    QString InitialDialogFolder(const QString &InitialFolder) const;
    void TellDialogFailure(const clsOpenSaveDlg &dialog);
    pryx::CopyOutcome CopySetWithPictures(const QString &source, const QString &destination);
    QListWidgetItem *EntryOfPath(const QString &path) const;
    QListWidgetItem *EntryOfCanonicalPath(const QString &canonicalPath) const;

    pryx::GameContext &context_;
    TabbedItemDelegate *listDelegate_ = nullptr;
    QString rememberedProgramFolder_;
    QStringList setsAddedThisRun_; // canonical paths of sets outside the two folders
    bool placedOnScreen_ = false;
};
