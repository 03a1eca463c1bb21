// Construction and layout of the editor window.
#include "editor/frmEditor.h"

#include "core/rules/EditorRules.h"
#include "editor/ClipPreview.h"
#include "editor/ClueThumbnail.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "platform/CaptionPanel.h"
#include "platform/OptionButton.h"
#include "platform/PictureBox.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVideoWidget>

namespace {

// The fields' design area, and the margin the main panel keeps around it.
constexpr QSize kDesignArea(506, 341);
// The window size handed to both placement steps: Form_Load before the window shows, and the first
// showEvent.
constexpr QSize kOuterSize(640, 480);
constexpr int kDesignMargin = 8;
// Shared by ArrangeButtonRow and PlaceCategoryNote, so the note keeps the same distance from the
// last button as the buttons keep from each other.
constexpr int kButtonGap = 5;
constexpr int kLabelGap = 4;

QFont ArialOf(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}
QFont LabelFont()
{
    return ArialOf(9.75);
}
QFont FieldFont()
{
    return ArialOf(8.25);
}

// Fields and selectors keep their natural height at the top of their row
// when the window grows, instead of stretching into tall boxes.
void KeepNaturalHeight(QWidget *widget)
{
    // Reads the size hint as it is now, so the font, and for a selector its items, must be set
    // before this is called.
    widget->setMaximumHeight(widget->sizeHint().height());
}

QRect InPanel(const QRect &designRect)
{
    // Moves a rectangle from the fields' own coordinates into those of vseMain, whose design size
    // is larger by the margin on each side. A field at (84, 4) lands at (92, 12).
    return designRect.translated(kDesignMargin, kDesignMargin);
}

// Each pair: the answer above its question, with the picture, audio and
// video buttons at the answer's end, the clip's preview and part to play
// under the clip buttons, and the thumbnail to the right of both.
QRect AnswerRect(int j)
{
    // Pairs repeat every 44 units. The last one, j = 4, has its answer at 296 and its question at
    // 316, ending at 337, within the 341 of the design area.
    return {84, 120 + 44 * j, 192, 21};
}
QRect PictureButtonRect(int j)
{
    return {280, 120 + 44 * j, 52, 21};
}
QRect ClipButtonRect(int j, pryx::ClipKind kind)
{
    // The row reads picture 280 to 332, audio 335 to 387, video 390 to 442, then the thumbnail
    // from 446. Widening one button means moving those after it.
    return {kind == pryx::ClipKind::Audio ? 335 : 390, 120 + 44 * j, 52, 21};
}
QRect ThumbnailRect(int j)
{
    // 41 high, to reach from the answer's top at 120 to the question's foot at 161 for j = 0.
    // vseMain_RealignFrame corrects this once the fields have their real heights.
    return {446, 120 + 44 * j, 55, 41};
}
QRect QuestionRect(int j)
{
    return {84, 140 + 44 * j, 248, 21};
}
QRect PlayButtonRect(int j)
{
    return {335, 140 + 44 * j, 21, 21};
}
QRect ClipStartRect(int j)
{
    return {359, 140 + 44 * j, 40, 21};
}
QRect ClipEndRect(int j)
{
    return {402, 140 + 44 * j, 40, 21};
}

// What each field of a pair holds, for a host who has not met the words yet.
const QString kAnswerPlaceholder = QStringLiteral("The clue the room sees first, e.g. This river flows through Paris");
const QString kAnswerTip = QStringLiteral("The answer is the clue: the room sees it first, when the value is chosen.\n"
                                          "For example: This river flows through Paris");
const QString kQuestionPlaceholder = QStringLiteral("The reply, in question form, e.g. What is the Seine?");
const QString kQuestionTip = QStringLiteral("The question is the reply, in question form, shown after the clue.\n"
                                            "For example: What is the Seine?");
const QString kPictureTip =
    QStringLiteral("Choose a picture shown with this clue (PNG, JPEG, GIF or SVG).\nThe arrow offers to remove it.");
const QString kAudioTip = QStringLiteral("Choose a sound clip played with this clue (MP3, Ogg, Opus, FLAC, WAV, AAC or "
                                         "M4A, at most 50 MB).\nThe arrow offers to remove it.");
const QString kVideoTip = QStringLiteral("Choose a video clip played with this clue (MP4 or WebM, at most 500 MB).\n"
                                         "The arrow offers to remove it.");
const QString kClipStartTip = QStringLiteral("Where the clip starts, in seconds (empty: at its beginning)");
const QString kClipEndTip =
    QStringLiteral("Where the clip ends, in seconds (empty: at its end); a clip plays at most 60 seconds");
const QString kCategoryNoteTip =
    QStringLiteral("A round with fewer than six categories shows a blank column on the board for each one not used.");

} // namespace

// The order matters: the preview's handlers use controls that the menu and panel steps create, and
// Form_Load comes last because it selects, resets and starts a new set on a complete window.
frmEditor::frmEditor(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Question Editor/Creator"));
    CreateMenu();
    CreateMainPanel();
    preview_ = new pryx::ClipPreview(*context_.services.clock, this);
    // Every end of a preview arrives here, failed ones included. previewPair_ is reset before
    // RefreshClipControls runs, so the controls are refreshed with no pair playing.
    connect(preview_, &pryx::ClipPreview::stopped, this, [this] {
        previewPair_ = -1;
        if (vidPreview)
            vidPreview->hide();
        RefreshClipControls();
    });
    // Only tells the reason. ClipPreview emits failed() before stopped(), so previewPair_ is still
    // set here and the tidying is left to the handler above.
    connect(preview_, &pryx::ClipPreview::failed, this, [this](const QString &reason) {
        TellFailure(QStringLiteral("The clip cannot be played: %1.").arg(reason), QStringLiteral("Preview"));
    });
    ConnectFieldChanges();
    Form_Load();
}

frmEditor::~frmEditor()
{
    // The fields go after this body, moving the focus as they go: by then
    // this is no editor any more.
    disconnect(focusWatch_);
}

void frmEditor::CreateMenu()
{
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeps the bar inside the window on platforms that would move it to the top of the screen;
    // Form_Resize positions it and puts the panel under it.
    menuBar->setNativeMenuBar(false);
    // A plain bar of its own, not the window's painted background.
    QPalette plain = menuBar->palette();
    plain.setBrush(QPalette::Window, QApplication::palette().brush(QPalette::Window));
    menuBar->setPalette(plain);
    menuBar->setAutoFillBackground(true);
    // Creates one entry directly on the bar, without a submenu, so choosing it triggers the
    // handler at once. The name becomes the object name by which the action can be found.
    auto add = [this](const char *name, const QString &text, void (frmEditor::*handler)()) {
        QAction *action = menuBar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mnuNew = add("mnuNew", QStringLiteral("&New"), &frmEditor::mnuNew_Click);
    mnuOpen = add("mnuOpen", QStringLiteral("&Open..."), &frmEditor::mnuOpen_Click);
    mnuSaveFile = add("mnuSaveFile", QStringLiteral("Sa&ve"), &frmEditor::mnuSaveFile_Click);
    mnuSaveFile->setShortcut(QKeySequence::Save);
    mnuSaveFile->setToolTip(QStringLiteral("Save over the file opened or last saved (Ctrl+S)"));
    mnuSave = add("mnuSave", QStringLiteral("&Save As..."), &frmEditor::mnuSave_Click);
    mnuImportCsv = add("mnuImportCsv", QStringLiteral("&Import CSV..."), &frmEditor::mnuImportCsv_Click);
    mnuExportCsv = add("mnuExportCsv", QStringLiteral("Ex&port CSV..."), &frmEditor::mnuExportCsv_Click);
    mnuExit = add("mnuExit", QStringLiteral("&Exit"), &frmEditor::mnuExit_Click);
}

QLabel *frmEditor::AddLabel(const QString &text, const QRect &fieldRect, int naturalHeight)
{
    // Labels sit right-aligned against their field; the left column's start at
    // the design area's edge, the seconds label after the description field.
    const int labelLeft = fieldRect.left() > 400 ? 378 : 0;
    auto *label = new QLabel(text);
    label->setFont(LabelFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setMaximumHeight(naturalHeight);
    // Ends kLabelGap before the field. A field at 84 gets a label from 0 to 80; the seconds field
    // at 472 gets one from 378 to 468, clear of the description field, which ends at 373.
    const QRect rect(labelLeft, fieldRect.top(), fieldRect.left() - kLabelGap - labelLeft, fieldRect.height());
    vseMain->addProportionalChild(label, InPanel(rect));
    return label;
}

// Builds a field together with its caption. The font is set before KeepNaturalHeight measures the
// field, and the caption gets the resulting height limit so that both stay on one line when the
// window grows.
QLineEdit *frmEditor::AddTextField(const QString &name, const QString &label, const QRect &designRect)
{
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setFont(FieldFont());
    field->setAccessibleName(label);
    KeepNaturalHeight(field);
    vseMain->addProportionalChild(field, InPanel(designRect));
    QLabel *caption = AddLabel(label, designRect, field->maximumHeight());
    // Swaps the three-letter prefix: txtAnswer_0 gets the caption lblAnswer_0. CreateMainPanel
    // finds captions by these names, so a field name must keep a prefix of exactly three letters.
    caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
    caption->setBuddy(field);
    return field;
}

QComboBox *frmEditor::AddSelector(const QString &name, const QString &label, int itemCount, const QRect &designRect)
{
    auto *selector = new QComboBox;
    selector->setObjectName(name);
    selector->setFont(FieldFont());
    selector->setAccessibleName(label);
    // The items read 1 to itemCount while the index starts at 0, so the chosen count is
    // currentIndex() + 1, as PlaceCategoryNote computes it.
    for (int i = 1; i <= itemCount; ++i)
        selector->addItem(QString::number(i));
    KeepNaturalHeight(selector);
    vseMain->addProportionalChild(selector, InPanel(designRect));
    QLabel *caption = AddLabel(label, designRect, selector->maximumHeight());
    caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
    caption->setBuddy(selector);
    // Only this caption is kept in a member; the one for the rounds can still be found by its
    // object name.
    if (name == QLatin1String("cmbCategories"))
        lblCategories_ = caption;
    return selector;
}

pryx::CaptionPanel *frmEditor::AddButtonPanel(const QString &name, const QRect &designRect)
{
    auto *panel = new pryx::CaptionPanel;
    panel->setObjectName(name);
    panel->setBackColor(QColor(0, 0, 128));
    vseMain->addProportionalChild(panel, InPanel(designRect));
    return panel;
}

// Builds the fields from top to bottom, then the tab order, then the connections. A selector comes
// before the button panel beside it, which borrows its height limit, and the realignFrame handlers
// are connected last because they walk through buttons, fields and thumbnails that must all exist.
void frmEditor::CreateMainPanel()
{
    picBlue = new pryx::PictureBox(this);
    picBlue->setObjectName(QStringLiteral("picBlue"));

    vseMain = new pryx::CaptionPanel(this);
    vseMain->setObjectName(QStringLiteral("vseMain"));
    // 506 × 341 plus 8 on each side makes 522 × 357, the space in which InPanel's rectangles are
    // given.
    vseMain->setDesignSize(kDesignArea + QSize(2 * kDesignMargin, 2 * kDesignMargin));
    vseMain->setBackColor(QColor(0, 0, 128));

    txtDesc = AddTextField(QStringLiteral("txtDesc"), QStringLiteral("Description:"), {84, 4, 289, 21});
    txtSecs = AddTextField(QStringLiteral("txtSecs"), QStringLiteral("Secs/Answer:"), {472, 4, 29, 21});
    txtSecs->setMaxLength(2);
    // With the length limit of two this allows 0 to 99, and also an empty field, so the code that
    // reads the text must cope with an empty string.
    txtSecs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtSecs));
    txtSecs->setText(QStringLiteral("20"));
    // Leaving this field is noticed in two ways: the filter sees the focus go and why, while
    // focusWatch_ sees where it arrives later. Neither is enough alone when a menu or dialog comes
    // in between.
    txtSecs->installEventFilter(this);
    focusWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { SecsFocusMoved(now); });

    cmbRounds = AddSelector(QStringLiteral("cmbRounds"), QStringLiteral("Rounds:"), 2, {84, 32, 37, 22});
    vseRounds = AddButtonPanel(QStringLiteral("vseRounds"), {128, 32, 373, 21});
    vseRounds->setMaximumHeight(cmbRounds->maximumHeight()); // the buttons line up with the selector
    roundGroup_ = new QButtonGroup(this);
    const QStringList roundCaptions{QStringLiteral("Round 1"), QStringLiteral("Round 2"), QStringLiteral("Final")};
    // r runs from 0 and serves as the index in optRound, the number in the object name and the
    // number passed along with the group, so the three must stay in step.
    for (int r = 0; r < 3; ++r)
        optRound[size_t(r)] = pryx::NewOptionButton(roundCaptions[r], QStringLiteral("optRound_%1").arg(r), LabelFont(),
                                                    *roundGroup_, r, vseRounds);

    cmbCategories = AddSelector(QStringLiteral("cmbCategories"), QStringLiteral("Categories:"), 6, {84, 60, 37, 22});
    vseCategories = AddButtonPanel(QStringLiteral("vseCategories"), {128, 60, 373, 21});
    vseCategories->setMaximumHeight(cmbCategories->maximumHeight());
    categoryGroup_ = new QButtonGroup(this);
    for (int c = 0; c < 6; ++c)
        optCategory[size_t(c)] =
            pryx::NewOptionButton(QStringLiteral("Cat. %1").arg(c + 1), QStringLiteral("optCategory_%1").arg(c),
                                  LabelFont(), *categoryGroup_, c, vseCategories);

    // The note on unused categories stands in the room their hidden buttons leave.
    lblCategoryNote = new QLabel(vseCategories);
    // Made a direct child of the panel, not a proportional one: PlaceCategoryNote sets its
    // geometry by hand from the buttons that are visible.
    lblCategoryNote->setObjectName(QStringLiteral("lblCategoryNote"));
    lblCategoryNote->setTextFormat(Qt::PlainText);
    lblCategoryNote->setWordWrap(true);
    lblCategoryNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblCategoryNote->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblCategoryNote->setToolTip(kCategoryNoteTip);
    lblCategoryNote->hide();

    txtName = AddTextField(QStringLiteral("txtName"), QStringLiteral("Cat. Title:"), {84, 92, 417, 21});
    for (int j = 0; j < 5; ++j) {
        QLineEdit *answer =
            AddTextField(QStringLiteral("txtAnswer_%1").arg(j), QStringLiteral("Answer %1:").arg(j + 1), AnswerRect(j));
        answer->setPlaceholderText(kAnswerPlaceholder);
        answer->setToolTip(kAnswerTip);
        txtAnswer[size_t(j)] = answer;
        QLineEdit *question = AddTextField(QStringLiteral("txtQuestion_%1").arg(j),
                                           QStringLiteral("Question %1:").arg(j + 1), QuestionRect(j));
        question->setPlaceholderText(kQuestionPlaceholder);
        question->setToolTip(kQuestionTip);
        txtQuestion[size_t(j)] = question;
        // Relies on the name AddTextField gave the caption. If the naming there changes, findChild
        // returns null and the setToolTip calls below fail.
        lblAnswer_[size_t(j)] = vseMain->findChild<QLabel *>(QStringLiteral("lblAnswer_%1").arg(j));
        lblQuestion_[size_t(j)] = vseMain->findChild<QLabel *>(QStringLiteral("lblQuestion_%1").arg(j));
        lblAnswer_[size_t(j)]->setToolTip(kAnswerTip);
        lblQuestion_[size_t(j)]->setToolTip(kQuestionTip);
        // These two come after the fields, and fill the per-pair arrays that the tab order below
        // and vseMain_RealignFrame read.
        AddPictureControls(j);
        AddClipControls(j);
    }

    // Tab order follows the rows from top to bottom, each selector followed
    // by the buttons beside it.
    QList<QWidget *> rows{txtSecs, cmbRounds};
    rows.append(QList<QWidget *>(optRound.begin(), optRound.end()));
    rows.append(cmbCategories);
    rows.append(QList<QWidget *>(optCategory.begin(), optCategory.end()));
    rows.append(txtName);
    // setTabOrder links two widgets at a time, so the chain is carried along in previous, from the
    // description through the rows and on into the pairs.
    QWidget *previous = txtDesc;
    for (QWidget *next : rows) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Within a pair the order is that on screen: the answer and its three buttons, then the
    // question, the play button and the clip's start and end. The thumbnail is left out, as the
    // picture button offers the same.
    for (size_t j = 0; j < 5; ++j) {
        for (QWidget *next :
             std::initializer_list<QWidget *>{txtAnswer[j], cmdPicture[j], cmdAudio[j], cmdVideo[j], txtQuestion[j],
                                              cmdPlayClip[j], txtClipStart[j], txtClipEnd[j]}) {
            setTabOrder(previous, next);
            previous = next;
        }
    }

    connect(vseMain, &pryx::CaptionPanel::realignFrame, this, &frmEditor::vseMain_RealignFrame);
    connect(vseRounds, &pryx::CaptionPanel::realignFrame, this, &frmEditor::RefreshRoundButtons);
    connect(vseCategories, &pryx::CaptionPanel::realignFrame, this, &frmEditor::RefreshCategoryButtons);
}

// One pair of actions serves the button's arrow menu, the button's context menu and the
// thumbnail's context menu. The menu owns them and the button owns the menu, so disabling or
// renaming an action shows in all three places.
void frmEditor::AddPictureControls(int j)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("cmdPicture_%1").arg(j));
    button->setText(QStringLiteral("Picture..."));
    button->setFont(FieldFont());
    button->setToolTip(kPictureTip);
    button->setAccessibleName(QStringLiteral("Picture of answer %1").arg(j + 1));
    // Splits the button: its face emits clicked() and opens the chooser directly, and only the
    // arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // A tool button takes the focus by Tab only unless told otherwise. With this a click takes it
    // too, so a field being edited is left before the choice is handled.
    button->setFocusPolicy(Qt::StrongFocus);
    auto *menu = new QMenu(button);
    QAction *choose = menu->addAction(QStringLiteral("&Choose Picture..."));
    QAction *remove = menu->addAction(QStringLiteral("&Remove Picture"));
    remove->setObjectName(QStringLiteral("mnuRemovePicture_%1").arg(j));
    button->setMenu(menu);
    // The menu key (or Shift+F10) offers the same from the keyboard.
    button->setContextMenuPolicy(Qt::ActionsContextMenu);
    button->addAction(choose);
    button->addAction(remove);
    connect(button, &QToolButton::clicked, this, [this, j] { ChoosePicture(j); });
    connect(choose, &QAction::triggered, this, [this, j] { ChoosePicture(j); });
    connect(remove, &QAction::triggered, this, [this, j] { RemovePicture(j); });
    KeepNaturalHeight(button);
    vseMain->addProportionalChild(button, InPanel(PictureButtonRect(j)));
    cmdPicture[size_t(j)] = button;
    mnuRemovePicture[size_t(j)] = remove;

    auto *thumbnail = new pryx::ClueThumbnail;
    thumbnail->setObjectName(QStringLiteral("picThumb_%1").arg(j));
    thumbnail->setAccessibleName(QStringLiteral("Picture of answer %1").arg(j + 1));
    thumbnail->setContextMenuPolicy(Qt::ActionsContextMenu);
    thumbnail->addAction(choose);
    thumbnail->addAction(remove);
    connect(thumbnail, &pryx::ClueThumbnail::clicked, this, [this, j] { ChoosePicture(j); });
    vseMain->addProportionalChild(thumbnail, InPanel(ThumbnailRect(j)));
    picThumb[size_t(j)] = thumbnail;
}

// Builds either clip button of a pair. The kind picks the texts, the place and the array for the
// remove action; the caller stores the returned button. For j = 3 and a video the names are
// cmdVideo_3 and mnuRemoveVideo_3.
QToolButton *frmEditor::AddClipButton(int j, pryx::ClipKind kind)
{
    const bool video = kind == pryx::ClipKind::Video;
    const QString what = video ? QStringLiteral("Video") : QStringLiteral("Audio");
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("cmd%1_%2").arg(what).arg(j));
    button->setText(what + QStringLiteral("..."));
    button->setFont(FieldFont());
    button->setToolTip(video ? kVideoTip : kAudioTip);
    button->setAccessibleName(QStringLiteral("%1 clip of answer %2").arg(what).arg(j + 1));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setFocusPolicy(Qt::StrongFocus);
    // Pressed in while the clue has this clip.
    button->setCheckable(true);
    auto *menu = new QMenu(button);
    QAction *choose = menu->addAction(video ? QStringLiteral("&Choose Video...") : QStringLiteral("&Choose Audio..."));
    QAction *remove = menu->addAction(video ? QStringLiteral("&Remove Video") : QStringLiteral("&Remove Audio"));
    remove->setObjectName(QStringLiteral("mnuRemove%1_%2").arg(what).arg(j));
    button->setMenu(menu);
    button->setContextMenuPolicy(Qt::ActionsContextMenu);
    button->addAction(choose);
    button->addAction(remove);
    // Qt flips a checkable button before it emits clicked(), so at this moment the pressed look
    // does not tell whether the clue has a clip.
    connect(button, &QToolButton::clicked, this, [this, j, kind] { ChooseClip(j, kind); });
    connect(choose, &QAction::triggered, this, [this, j, kind] { ChooseClip(j, kind); });
    connect(remove, &QAction::triggered, this, [this, j, kind] { RemoveClip(j, kind); });
    KeepNaturalHeight(button);
    vseMain->addProportionalChild(button, InPanel(ClipButtonRect(j, kind)));
    (video ? mnuRemoveVideo : mnuRemoveAudio)[size_t(j)] = remove;
    return button;
}

void frmEditor::AddClipControls(int j)
{
    cmdAudio[size_t(j)] = AddClipButton(j, pryx::ClipKind::Audio);
    cmdVideo[size_t(j)] = AddClipButton(j, pryx::ClipKind::Video);

    auto *play = new QToolButton;
    play->setObjectName(QStringLiteral("cmdPlayClip_%1").arg(j));
    play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    // Clicking Play takes the focus from the start or end field, whose editingFinished then runs
    // ApplyClipPart before PlayClip is called.
    play->setFocusPolicy(Qt::StrongFocus);
    connect(play, &QToolButton::clicked, this, [this, j] { PlayClip(j); });
    KeepNaturalHeight(play);
    vseMain->addProportionalChild(play, InPanel(PlayButtonRect(j)));
    cmdPlayClip[size_t(j)] = play;

    // Seconds with at most three decimals; the rule on start and end applies on leaving.
    const auto addSeconds = [&](const QString &name, const QString &placeholder, const QString &tip,
                                const QString &label, const QRect &rect) {
        auto *field = new QLineEdit;
        field->setObjectName(name);
        field->setFont(FieldFont());
        field->setPlaceholderText(placeholder);
        field->setToolTip(tip);
        field->setAccessibleName(label.arg(j + 1));
        // Each part of the pattern is optional, so an empty text, "12.", ".5" and even a lone "."
        // are acceptable, and the line edit does not hold back editingFinished for them.
        // ApplyClipPart has to deal with such texts.
        field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}(\\.[0-9]{0,3})?")), field));
        // Both fields of a pair lead to the same call with the pair's number, so start and end are
        // judged together whichever was edited.
        connect(field, &QLineEdit::editingFinished, this, [this, j] { ApplyClipPart(j); });
        KeepNaturalHeight(field);
        vseMain->addProportionalChild(field, InPanel(rect));
        return field;
    };
    txtClipStart[size_t(j)] = addSeconds(QStringLiteral("txtClipStart_%1").arg(j), QStringLiteral("start"),
                                         kClipStartTip, QStringLiteral("Clip start of answer %1"), ClipStartRect(j));
    txtClipEnd[size_t(j)] = addSeconds(QStringLiteral("txtClipEnd_%1").arg(j), QStringLiteral("end"), kClipEndTip,
                                       QStringLiteral("Clip end of answer %1"), ClipEndRect(j));
}

void frmEditor::PlaceOnScreen()
{
    // The qualifier is needed: inside the class the plain name means this method, which would hide
    // the free function.
    pryx::PlaceOnScreen(*this, kOuterSize);
}

// Brings a freshly built window to its starting state. The modified mark is cleared after the two
// selections and before mnuNew_Click, so that the new-set command begins with an unmodified
// editor.
void frmEditor::Form_Load()
{
    PlaceOnScreen();
    SelectRoundCount(1);
    SelectCategoryCount(5);
    SetModified(false);
    mnuNew_Click();
}

void frmEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again when the window is hidden and shown, so placing and loading happen
    // the first time only. FileToLoad must therefore be set before the first show.
    if (loaded_)
        return;
    // Set before the loading starts, so that another show event arriving during it does not load
    // the file a second time.
    loaded_ = true;
    pryx::PlaceOnScreenWithItsFrame(*this, kOuterSize);
    if (!FileToLoad.isEmpty())
        LoadSetFile(FileToLoad);
}

void frmEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmEditor::Form_Resize()
{
    // The gradient is painted first because the panels below copy pieces of it; with the order
    // reversed they would show the background of the old size.
    pryx::PaintGradient(*this);
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), menuHeight);
    // The panel gets all that is left under the bar: 458 pixels in a window 480 high with a bar of
    // 22, and none, rather than a negative height, in a window lower than the bar.
    vseMain->moveTo(QRect(0, menuHeight, width(), qMax(0, height() - menuHeight)));
    vseMain_RealignFrame();
}

// Runs after each resize and when vseMain reports a new layout. It renews the copied backgrounds
// first, then stretches the thumbnails, and last lays a running video preview over its thumbnail.
void frmEditor::vseMain_RealignFrame()
{
    // The panels show the window's background behind them, so they look
    // transparent over the gradient.
    vseMain->setPicture(pryx::BackgroundRegion(*this, vseMain->geometry()));
    // vseRounds lies inside vseMain, so its own position is not one in the window; mapTo
    // translates it to the coordinates in which the background is cut.
    const QRect behindRounds(vseRounds->mapTo(this, QPoint(0, 0)), vseRounds->size());
    // picBlue is used as a canvas: sized to the panel, cleared and painted with the cut-out, and
    // its image is then handed to the button panels.
    picBlue->setPixelSize(vseRounds->size());
    picBlue->clear();
    picBlue->drawImage(QPoint(0, 0), pryx::BackgroundRegion(*this, behindRounds));
    vseRounds->setPicture(picBlue->image());
    vseCategories->setPicture(picBlue->image());
    // Fields keep their natural height at the top of their rows; each
    // thumbnail spans its pair from the answer's top to the question's foot.
    for (size_t j = 0; j < picThumb.size(); ++j) {
        const QRect placed = picThumb[j]->geometry();
        const int top = txtAnswer[j]->y();
        const int bottom = txtQuestion[j]->geometry().bottom();
        // Skipped while the fields have no sensible places yet. bottom() is the last row inside
        // the rectangle, hence the + 1: a top of 128 and a bottom of 168 give 41 rows.
        if (bottom > top)
            picThumb[j]->setGeometry(placed.left(), top, placed.width(), bottom - top + 1);
    }
    // Comes after the loop so that the video takes the thumbnail's corrected geometry, not the one
    // from the proportional layout.
    if (previewPair_ >= 0 && vidPreview)
        vidPreview->setGeometry(picThumb[size_t(previewPair_)]->geometry());
}

// Completes what eventFilter postponed. Coming back to txtSecs cancels the pending check; arriving
// at another widget of this window runs it. A null widget, the menu bar or another window leaves
// it pending.
void frmEditor::SecsFocusMoved(QWidget *now)
{
    if (now == txtSecs) {
        secsAwayWithWindow_ = false;
    } else if (secsAwayWithWindow_ && now && now != menuBar && now->window() == this) {
        // Cleared before the call, so that focus changes caused by txtSecs_LostFocus itself, by a
        // message for example, do not run it again.
        secsAwayWithWindow_ = false;
        txtSecs_LostFocus();
    }
}

void frmEditor::ArrangeButtonRow(pryx::CaptionPanel *panel, const QList<QPushButton *> &buttons)
{
    // Every button keeps the width of an equal share of the full row; the
    // visible ones line up from the left in their order.
    const int count = int(buttons.size());
    // Hidden buttons count too, so widths do not change as buttons come and go. A row 373 wide
    // gives three buttons (373 - 10) / 3 = 121 each, and six (373 - 25) / 6 = 58. The list must
    // not be empty, as its size is the divisor.
    const int slotWidth = qMax(0, (panel->width() - (count - 1) * kButtonGap) / count);
    int left = 0;
    for (QPushButton *button : buttons) {
        // isHidden() is true only for a button hidden on purpose. isVisible() would be false for
        // them all until the window is shown, and the row would not be laid out before that.
        if (button->isHidden())
            continue;
        button->setGeometry(left, 0, slotWidth, panel->height());
        left += slotWidth + kButtonGap;
    }
}

void frmEditor::RefreshRoundButtons()
{
    ArrangeButtonRow(vseRounds, {optRound.begin(), optRound.end()});
    vseRounds->update();
}

// The buttons are placed before the note, whose room is measured from the last visible one.
void frmEditor::RefreshCategoryButtons()
{
    ArrangeButtonRow(vseCategories, {optCategory.begin(), optCategory.end()});
    PlaceCategoryNote();
    vseCategories->update();
}

// Fills the space right of the visible category buttons with the best-fitting wording of the note,
// or hides it in the final round and when there is nothing to say. It depends on shownRound_, the
// chosen count and the buttons' geometry, so it has to run again after a change to any of them.
void frmEditor::PlaceCategoryNote()
{
    const bool finalRound = shownRound_ == pryx::kFinalRoundIndex;
    const QStringList notes = finalRound ? QStringList() : pryx::BlankColumnsNotes(cmbCategories->currentIndex() + 1);
    if (notes.isEmpty()) {
        lblCategoryNote->hide();
        return;
    }
    int left = 0;
    // The last visible button decides. With three of six shown at 58 wide, the third covers 126 to
    // 183, so the note starts at 183 + 1 + 5 = 189 and has 184 of the 373 pixels.
    for (QPushButton *button : optCategory) {
        if (!button->isHidden())
            left = button->geometry().right() + 1 + kButtonGap;
    }
    const QRect room(left, 0, qMax(0, vseCategories->width() - left), vseCategories->height());
    // The longest wording that fits the room in readable type; the smallest
    // type only when nothing else fits.
    QString text = notes.last();
    QFont font = ArialOf(6.75);
    const auto fits = [&room](const QFont &candidate, const QString &note) {
        // The height of 10000 lets the text wrap as often as it needs, so the result is its true
        // height at this width. The width is tested as well because a single long word cannot be
        // wrapped.
        const QRect needed = QFontMetrics(candidate).boundingRect(QRect(0, 0, room.width(), 10000),
                                                                  Qt::TextWordWrap | Qt::AlignLeft, note);
        return needed.width() <= room.width() && needed.height() <= room.height();
    };
    // A lambda called on the spot, so that return can leave both loops at the first fit. Size goes
    // before wording: a later note that fits at 8.25 points wins over an earlier one that fits
    // only at 7.5.
    [&] {
        for (double points : {8.25, 7.5}) {
            for (const QString &note : notes) {
                if (fits(ArialOf(points), note)) {
                    text = note;
                    font = ArialOf(points);
                    return;
                }
            }
        }
        // Reached when both larger sizes failed. font is still 6.75 points here, so only the text
        // needs choosing.
        for (const QString &note : notes) {
            if (fits(font, note)) {
                text = note;
                return;
            }
        }
    }();
    lblCategoryNote->setFont(font);
    lblCategoryNote->setText(text);
    // The first wording is always given to assistive tools, since the room on screen does not
    // limit them.
    lblCategoryNote->setAccessibleName(notes.first());
    lblCategoryNote->setGeometry(room);
    lblCategoryNote->show();
}

// Watches the seconds field only. An ordinary move to another field runs the check at once; a
// focus lost to a menu, popup or other window only sets the flag, and SecsFocusMoved decides
// later.
bool frmEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSecs && event->type() == QEvent::FocusOut) {
        // The menu bar or another window taking the focus (a dialog, a menu)
        // is not leaving the field; the focus coming back to another of our
        // fields afterwards is (see SecsFocusMoved).
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
            secsAwayWithWindow_ = true;
        else
            txtSecs_LostFocus();
    }
    // The event is passed on in either case, so the field still does its own focus handling, such
    // as hiding the cursor.
    return QWidget::eventFilter(watched, event);
}
