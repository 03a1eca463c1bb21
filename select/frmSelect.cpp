/*
 * Lets the player pick a question set and a number of teams, then hides the window and passes
 * control on by signal. Construction builds the controls, then the menus, then loads the list,
 * which needs the controls to exist. Button clicks, a double click on a row and Enter all end in
 * the same click handlers. Starting and editing both read the row through SelectedEntry and turn
 * it into a path with ResolveSetPath. The chosen path travels in the shared context state, while
 * the team count and the editor's file travel as signal arguments.
 */
#include "select/frmSelect.h"

#include "game/GameContext.h"
#include "game/Startup.h"
#include "platform/Announcer.h"
#include "platform/CaptionPanel.h"
#include "platform/PictureBox.h"
#include "platform/Prompts.h"
#include "platform/WindowPlacement.h"
#include "select/TabbedItemDelegate.h"
#include "select/WrappingButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

// The size goes in as a floating-point value because 9.75 points would not survive an integer
// setter.
QFont arial(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    return font;
}

// Position is meaning here: an entry's index is the number of teams, so "No scoring" must stay at
// 0 and the order must not change. cmdStart_Click emits the combo box index as it stands.
const char *const kTeamCounts[] = {"No scoring",  "One team",   "Two teams", "Three teams",
                                   "Four teams",  "Five teams", "Six teams", "Seven teams",
                                   "Eight teams", "Nine teams", "Ten teams!"};

// The captions wrap, and get smaller where the window is at its smallest.
WrappingButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new WrappingButton(caption, parent);
    button->setObjectName(name);
    button->setDesignFont(arial(9.75));
    return button;
}

} // namespace

frmSelect::frmSelect(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Select the question set to use"));
    setWindowIcon(QApplication::windowIcon());
    // Below this the list and the button column would have no room left.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    CreateControls();
    CreateMenus();
    Form_Load();
}

frmSelect::~frmSelect() = default;

void frmSelect::CreateControls()
{
    lstQuestions = new QListWidget(this);
    lstQuestions->setObjectName(QStringLiteral("lstQuestions"));
    lstQuestions->setFont(arial(9.75));
    lstQuestions->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view may then measure one row and reuse its height for the rest, so rows must not differ
    // in height.
    lstQuestions->setUniformItemSizes(true);
    lstQuestions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    listDelegate_ = new TabbedItemDelegate(lstQuestions);
    lstQuestions->setItemDelegate(listDelegate_);
    // A double click first selects the row, so cmdStart_Click finds it through SelectedEntry just
    // as the button does.
    connect(lstQuestions, &QListWidget::itemDoubleClicked, this, [this] { cmdStart_Click(); });
    pryx::SpeakCurrentItemOnFocus(*lstQuestions);

    lblScore = new QLabel(QStringLiteral("Keep score for:"), this);
    lblScore->setObjectName(QStringLiteral("lblScore"));
    lblScore->setFont(arial(12));
    lblScore->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblScore->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelPalette = lblScore->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    lblScore->setPalette(labelPalette);

    cmbScore = new QComboBox(this);
    cmbScore->setObjectName(QStringLiteral("cmbScore"));
    cmbScore->setFont(arial(9.75));
    cmbScore->setEditable(false);
    for (const char *text : kTeamCounts)
        cmbScore->addItem(QString::fromLatin1(text));
    // Sizing comes after the entries are added, because the width is taken from the longest of
    // them.
    cmbScore->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cmbScore->adjustSize();
    lblScore->setBuddy(cmbScore);

    vseButtons = new pryx::CaptionPanel(this);
    vseButtons->setObjectName(QStringLiteral("vseButtons"));
    cmdStart = makeButton(QStringLiteral("cmdStart"), QStringLiteral("Start Game"), vseButtons);
    cmdStart->setDefault(true);
    cmdEditor = makeButton(QStringLiteral("cmdEditor"), QStringLiteral("Question Editor/Creator"), vseButtons);
    cmdHowToPlay = makeButton(QStringLiteral("cmdHowToPlay"), QStringLiteral("How To Play"), vseButtons);
    connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
    connect(cmdEditor, &QPushButton::clicked, this, [this] { cmdEditor_Click(); });
    connect(cmdHowToPlay, &QPushButton::clicked, this, [this] { cmdHowToPlay_Click(); });

    vseImportExport = new pryx::CaptionPanel(this);
    vseImportExport->setObjectName(QStringLiteral("vseImportExport"));
    // The column is narrow: these two captions wrap onto two lines.
    cmdExport = makeButton(QStringLiteral("cmdExport"), QStringLiteral(">> Export File"), vseImportExport);
    cmdImport = makeButton(QStringLiteral("cmdImport"), QStringLiteral("<< Import File(s)"), vseImportExport);
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdImport, &QPushButton::clicked, this, [this] { cmdImport_Click(); });

    // The game a closed board left unfinished, on a plate of its own.
    auto *resume = new WrappingButton(this); // ten teams' scores wrap rather than run off
    // The member is a plain QPushButton pointer, while setDesignFont belongs to WrappingButton, so
    // the local pointer is kept for the font call below.
    cmdResume = resume;
    cmdResume->setObjectName(QStringLiteral("cmdResume"));
    cmdResume->setAutoDefault(false);
    cmdResume->setStyleSheet(QStringLiteral("QPushButton { background: #fff3a0; color: black; border: 2px solid "
                                            "#c9a400; border-radius: 4px; padding: 2px 8px; }"
                                            "QPushButton:focus { border: 3px solid #ff8c00; }"));
    QFont resumeFont = cmdResume->font();
    resumeFont.setBold(true);
    resume->setDesignFont(resumeFont);
    // An explicit hide keeps this child hidden when the window itself is shown; without it the
    // button would appear along with its siblings.
    cmdResume->hide();
    connect(cmdResume, &QPushButton::clicked, this, [this] { cmdResume_Click(); });

    picText = new pryx::PictureBox(this);

    // Each call puts its second widget right after its first, so the pairs must be chained in this
    // order to give one path from the list to the import button.
    setTabOrder(lstQuestions, cmbScore);
    setTabOrder(cmbScore, cmdStart);
    setTabOrder(cmdStart, cmdEditor);
    setTabOrder(cmdEditor, cmdHowToPlay);
    setTabOrder(cmdHowToPlay, cmdExport);
    setTabOrder(cmdExport, cmdImport);
}

void frmSelect::CreateMenus()
{
    mnuExport = new QMenu(QStringLiteral("Export"), this);
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    mnuExportFloppy = mnuExport->addAction(QStringLiteral("To a floppy disk (A:)..."));
    mnuExportFloppy->setObjectName(QStringLiteral("mnuExportFloppy"));
    mnuExportAnother = mnuExport->addAction(QStringLiteral("To another drive..."));
    mnuExportAnother->setObjectName(QStringLiteral("mnuExportAnother"));
    connect(mnuExportFloppy, &QAction::triggered, this, [this] { ExportQuestionFile(QStringLiteral("A:\\")); });
    connect(mnuExportAnother, &QAction::triggered, this, [this] { ExportQuestionFile(QString()); });

    mnuExport->setFont(arial(9.75));
    mnuImport = new QMenu(QStringLiteral("Import"), this);
    mnuImport->setFont(arial(9.75));
    mnuImport->setObjectName(QStringLiteral("mnuImport"));
    mnuImportFloppy = mnuImport->addAction(QStringLiteral("From a floppy disk (A:)..."));
    mnuImportFloppy->setObjectName(QStringLiteral("mnuImportFloppy"));
    mnuImportAnother = mnuImport->addAction(QStringLiteral("From another drive..."));
    mnuImportAnother->setObjectName(QStringLiteral("mnuImportAnother"));
    connect(mnuImportFloppy, &QAction::triggered, this, [this] { ImportQuestionFile(QStringLiteral("A:\\")); });
    connect(mnuImportAnother, &QAction::triggered, this, [this] { ImportQuestionFile(QString()); });
}

void frmSelect::Form_Load()
{
    // The list is filled quietly (true suppresses the message about an empty catalogue). Index 3
    // preselects "Three teams". Making row 0 current also selects it, so Start Game works at once
    // when there is at least one set.
    PlaceOnScreen();
    PopulateTQ2(true);
    cmbScore->setCurrentIndex(3);
    if (lstQuestions->count() > 0)
        lstQuestions->setCurrentRow(0);
}

// The outer size includes the frame, which is only known once the window is
// on the screen; showEvent corrects the inner size then.
void frmSelect::PlaceOnScreen()
{
    pryx::PlaceOnScreen(*this, QSize(kDesignWidth, kDesignHeight));
}

void frmSelect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The frame correction runs on the first showing only. The window is hidden for a game, the
    // editor or help, and a later showing must keep the place and size the user gave it.
    if (placedOnScreen_)
        return;
    placedOnScreen_ = true;
    pryx::PlaceOnScreenWithItsFrame(*this, QSize(kDesignWidth, kDesignHeight));
}

QListWidgetItem *frmSelect::SelectedEntry() const
{
    // Single selection mode means the list holds one item at most, so taking the first loses
    // nothing.
    const QList<QListWidgetItem *> selected = lstQuestions->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmSelect::cmdStart_Click()
{
    pryx::Prompts &prompts = *context_.services.prompts;
    QListWidgetItem *entry = SelectedEntry();
    if (!entry) {
        prompts.tell(QStringLiteral("Please select a question set to use before starting the game."),
                     pryx::PromptIcon::Information, pryx::kProgramTitle, this);
        return;
    }
    // The path is taken while the entry still exists, since the entry may be deleted below, and it
    // is stored before startRequested is emitted so that receivers can read it.
    const QString path = ResolveSetPath(*entry);
    context_.state.ChosenSetPath = path;
    cmdResume->hide(); // a new game keeps the unfinished one aside

    // The file may have gone or changed since the list was built.
    if (!pryx::IsValidDescription(pryx::SetDescription(path))) {
        // Deleting a QListWidgetItem also takes it out of its list, so count() below is already
        // the reduced number. Clearing the selection stops a neighbouring row from being started
        // unnoticed: the next Start asks for a choice.
        delete entry;
        lstQuestions->clearSelection();
        if (lstQuestions->count() == 0) {
            // The libraries stay: a set imported or saved afterwards must
            // still play with its sounds and pictures.
            prompts.tell(QStringLiteral("I'm sorry, but I am unable to locate any valid .TQ2 files."),
                         pryx::PromptIcon::Critical, pryx::kProgramTitle, this);
        }
        return;
    }

    hide();
    if (context_.state.SoundLibrary)
        prompts.tell(QStringLiteral("Please wait until all sounds playing have stopped, then click OK to start!"),
                     pryx::PromptIcon::Exclamation, pryx::kProgramTitle, this);
    // The index is the team count itself: 0 for "No scoring", 3 for "Three teams".
    emit startRequested(cmbScore->currentIndex());
}

void frmSelect::cmdEditor_Click()
{
    // Stays empty, which asks for a new set, both when nothing is selected and when the answer is
    // not Yes.
    QString fileToLoad;
    if (QListWidgetItem *entry = SelectedEntry()) {
        const QString path = ResolveSetPath(*entry);
        // The entry's text has tab-separated columns and the first is the name: "Rivers", a tab
        // and "30" give "Rivers".
        const QString bareName = entry->text().section(QLatin1Char('\t'), 0, 0);
        pryx::PromptRequest question;
        question.text = QStringLiteral("Click YES to edit ") + bareName +
                        QStringLiteral(", else click NO to create a new Question set.");
        question.buttons = pryx::PromptButtons::YesNo;
        question.icon = pryx::PromptIcon::Question;
        question.title = QStringLiteral("Question Editor/Creator");
        question.parent = this;
        if (context_.services.prompts->ask(question) == pryx::PromptAnswer::Yes)
            fileToLoad = path;
    }
    hide();
    emit editorRequested(fileToLoad);
}

void frmSelect::cmdHowToPlay_Click()
{
    hide();
    emit helpRequested();
}

// popup() returns at once, without waiting for a choice; the chosen action arrives later through
// the triggered connections made in CreateMenus. The test is whether the pointer is over the
// button, so a key press with the pointer resting there also opens the menu at the mouse.
void frmSelect::PopUp(QMenu &menu, QPushButton &button)
{
    // At the mouse when clicked, under the button when pressed from the keyboard.
    const QPoint at = button.underMouse() ? QCursor::pos() : button.mapToGlobal(QPoint(0, button.height()));
    menu.popup(at);
}

void frmSelect::cmdExport_Click()
{
    PopUp(*mnuExport, *cmdExport);
}
void frmSelect::cmdImport_Click()
{
    PopUp(*mnuImport, *cmdImport);
}

void frmSelect::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused button takes Enter itself; anywhere else it starts the game.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        // Reached when the focused widget left the key unhandled. A focused button that ignored
        // Enter is clicked here, and any other focus, or none, falls back to cmdStart.
        QPushButton *target = focused ? focused : cmdStart;
        // click() would work on a hidden button too, so visibility is checked as well; otherwise
        // the key goes on to the base class.
        if (target->isVisible() && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void frmSelect::closeEvent(QCloseEvent *event)
{
    // Closing is accepted unconditionally, with no question asked. hide() does not cause a close
    // event, so handing over to a game or the editor does not emit finished.
    event->accept();
    emit finished();
}
