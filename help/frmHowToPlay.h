#pragma once
// The How To Play window: five topic buttons over a text area.
#include <QWidget>
#include <array>

class QButtonGroup;
class QPlainTextEdit;
class QPushButton;

namespace pryx {
class CaptionPanel;
struct GameContext;
class PictureBox;
} // namespace pryx

class frmHowToPlay : public QWidget {
    Q_OBJECT
public:
    explicit frmHowToPlay(pryx::GameContext &context, QWidget *parent = nullptr);

    // Shows topic Index (0..4) in the text area; other indexes do nothing.
    void optHelp_Click(int Index);

    pryx::CaptionPanel *vseButtons = nullptr;
    std::array<QPushButton *, 5> optHelp{};
    QPlainTextEdit *txtPlay = nullptr;

signals:
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // Escape closes the window
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Form_Load();
    void PlaceOnScreen();
    void Form_Resize();
    void ArrangeTopicButtons();

    pryx::GameContext &context_;
    bool placed_ = false;
    QButtonGroup *topicGroup_ = nullptr;
    pryx::PictureBox *picText = nullptr; // scratch surface for the panel's copy of the background
};
