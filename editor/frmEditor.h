#pragma once
// The Question Editor/Creator: one question set in memory, shown one round
// and one category at a time, with New, Open, Save As and Exit, and beside
// them Save, Import CSV and Export CSV. Each clue may carry a picture, kept
// in the set's picture folder.
#include "core/questionset/QuestionSet.h"
#include "core/questionset/SetMedia.h"
#include "core/questionset/SetWriter.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace pryx {
class CaptionPanel;
struct GameContext;
class ClueThumbnail;
class PictureBox;
} // namespace pryx

class frmEditor : public QWidget {
    Q_OBJECT
public:
    explicit frmEditor(pryx::GameContext &context, QWidget *parent = nullptr);
    ~frmEditor() override;

    // Full path of the set to open when the window is first shown; empty
    // starts a new set. The selection window sets it before showing us.
    QString FileToLoad;

    // The working model.
    const pryx::QuestionSet &Set() const { return set_; }
    int ShownRound() const { return shownRound_; }
    int ShownCategory() const { return shownCategory_; }
    bool IsModified() const { return modified_; }
    QString CurrentFileBase() const { return currentFileBase_; }
    // The file Save writes: the one opened or last saved (empty for none).
    QString SaveFilePath() const { return saveFile_; }
    // The clues' pictures: values relative to Pictures().base, and those
    // chosen before the set had a file of its own.
    const pryx::HeldPictures &Pictures() const { return pictures_; }

    // Sets or clears the modified mark; the window's caption shows it.
    void SetModified(bool flag);
    void ResetToNewSet();
    void ShowRound(int r);
    void ShowCategory(int c);
    void ApplyRoundCount();
    void ApplyCategoryCount();

    // The file commands. ConfirmSaveWork tells whether the caller may go on.
    bool ConfirmSaveWork(const QString &title);
    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuExit_Click();
    void LoadSetFile(const QString &path);
    // Save: over the file opened or last saved; Save As when there is none.
    void mnuSaveFile_Click();
    void mnuImportCsv_Click();
    void mnuExportCsv_Click();

    // The picture of the shown category's pair j: chosen in a file dialog,
    // or removed.
    void ChoosePicture(int j);
    void RemovePicture(int j);

    // Controls, named as the window names them.
    QMenuBar *menuBar = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuOpen = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuExit = nullptr;
    QAction *mnuSaveFile = nullptr;
    QAction *mnuImportCsv = nullptr;
    QAction *mnuExportCsv = nullptr;
    pryx::CaptionPanel *vseMain = nullptr;
    QLineEdit *txtDesc = nullptr;
    QLineEdit *txtSecs = nullptr;
    QComboBox *cmbRounds = nullptr;
    pryx::CaptionPanel *vseRounds = nullptr;
    std::array<QPushButton *, 3> optRound{};
    QComboBox *cmbCategories = nullptr;
    pryx::CaptionPanel *vseCategories = nullptr;
    std::array<QPushButton *, 6> optCategory{};
    QLineEdit *txtName = nullptr;
    std::array<QLineEdit *, 5> txtAnswer{};
    std::array<QLineEdit *, 5> txtQuestion{};
    std::array<QToolButton *, 5> cmdPicture{};
    std::array<pryx::ClueThumbnail *, 5> picThumb{};
    std::array<QAction *, 5> mnuRemovePicture{};
    QLabel *lblCategoryNote = nullptr; // which columns the board leaves blank

signals:
    // The window closed (its work saved or given up).
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction, one group of controls at a time.
    void CreateMenu();
    void CreateMainPanel();
    QLabel *AddLabel(const QString &text, const QRect &fieldRect, int naturalHeight);
    QLineEdit *AddTextField(const QString &name, const QString &label, const QRect &designRect);
    void AddPictureControls(int j);
    QComboBox *AddSelector(const QString &name, const QString &label, int itemCount, const QRect &designRect);
    pryx::CaptionPanel *AddButtonPanel(const QString &name, const QRect &designRect);
    void ConnectFieldChanges();

    // Window opening and layout.
    void PlaceOnScreen();
    void Form_Load();
    void Form_Resize();
    void vseMain_RealignFrame();
    void ArrangeButtonRow(pryx::CaptionPanel *panel, const QList<QPushButton *> &buttons);
    void RefreshRoundButtons();
    void RefreshCategoryButtons();
    void PlaceCategoryNote();
    void SelectRoundCount(int index);
    void SelectCategoryCount(int index);
    void FillShownCategory();
    void txtSecs_LostFocus();
    void SecsFocusMoved(QWidget *now);

    // File command pieces.
    void ApplySecondsRule();
    void TellFailure(const QString &text, const QString &title);
    QString DocumentsOrProgramFolder();
    // The file dialogs, with the editor's flags; nothing (and the dialog's
    // failure told) when no file was chosen.
    std::optional<QString> ChooseFileToOpen(const QString &folder, const QString &filter, const QString &title);
    std::optional<QString> ChooseFileToSave(const QString &base, const QString &filter, const QString &windowTitle,
                                            const QString &failureTitle);
    bool ConfirmAppendedNameReplace(const QString &path, const QString &title = QStringLiteral("Save As..."));
    void UpdateCaption();
    void ShowLoadedSet(const pryx::QuestionSet &loaded);
    bool ConfirmIncomplete();
    QStringList PictureProblems() const;
    bool SaveSetTo(const QString &path, const QString &title);
    void TellSaveError(const pryx::WriteResult &result, const QString &title, const QString &what = QString());

    // Pictures.
    bool SetHasOwnFile() const;
    pryx::ClueSlot ShownSlot(int j) const;
    QString PictureDialogFolder();
    void RefreshThumbnails();
    void RefreshThumbnail(int j);

    pryx::CategoryEntry &ShownEntry();

    pryx::GameContext &context_;
    pryx::QuestionSet set_;
    int shownRound_ = 0;
    int shownCategory_ = 0;
    bool modified_ = false;
    bool loaded_ = false;
    bool secsAwayWithWindow_ = false;        // the seconds field lost the focus to another window
    QMetaObject::Connection secsFocusWatch_; // ends with this window, before its fields go
    QString currentFileBase_;
    QString saveFile_;
    pryx::HeldPictures pictures_;
    QString lastPictureFolder_;

    QButtonGroup *roundGroup_ = nullptr;
    QButtonGroup *categoryGroup_ = nullptr;
    QLabel *lblCategories_ = nullptr;
    std::array<QLabel *, 5> lblAnswer_{};
    std::array<QLabel *, 5> lblQuestion_{};
    pryx::PictureBox *picBlue = nullptr; // the strip of background behind the button panels
};
