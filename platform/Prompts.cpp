/*
 * Shows a message box for a request and turns the way it was closed into a PromptAnswer.
 * MessageBoxPrompts::ask builds either a QMessageBox or a RoomSizedBox, places it, may open a
 * second copy for the host, and runs the first box until either is answered. Both kinds of box
 * finish with a standard button's number, which fromStandard translates at the end. The boxes may
 * be destroyed together with their parents while the event loop runs, so ask checks who still owns
 * them before it returns.
 */
#include "platform/Prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace pryx {

void Prompts::tell(const QString &text, PromptIcon icon, const QString &title, QWidget *parent)
{
    PromptRequest request;
    request.text = text;
    request.icon = icon;
    request.title = title;
    request.parent = parent;
    ask(request);
}

// An explicit default goes first and is not compared with the buttons of the request; otherwise it
// is the first button of the set, such as Retry for RetryCancel. Both kinds of box take their
// default button from here.
PromptAnswer defaultAnswerOf(const PromptRequest &request)
{
    if (request.defaultAnswer)
        return *request.defaultAnswer;
    switch (request.buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
        return PromptAnswer::Retry;
    }
    return PromptAnswer::Ok;
}

namespace {

QMessageBox::StandardButton toStandard(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    case PromptAnswer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons buttonsOf(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// A RoomSizedBox closed with Escape finishes with 0, which is no standard button and so reaches
// the default branch: No for YesNo, Cancel for YesNoCancel. With a lone Ok button there is nothing
// to refuse, so closing the box means Ok.
PromptAnswer fromStandard(int button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        // Escape or the close box: the box's way out.
        return buttons == PromptButtons::Ok      ? PromptAnswer::Ok
               : buttons == PromptButtons::YesNo ? PromptAnswer::No
                                                 : PromptAnswer::Cancel;
    }
}

} // namespace

namespace {

// A message box in type for a room: each line of the text stays one line
// (a QMessageBox wraps wide text), in large bold white type on the board's
// dark blue. It answers as QMessageBox::exec does: the standard button.
class RoomSizedBox final : public QDialog {
public:
    RoomSizedBox(const PromptRequest &request) : QDialog(request.parent)
    {
        setObjectName(QStringLiteral("roomSizedBox"));
        setWindowTitle(request.title);
        setModal(true);
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        font.setPixelSize(request.textPixelSize);
        setFont(font);
        setStyleSheet(QStringLiteral("QDialog { background: #00003c; } QLabel { color: white; }"
                                     "QPushButton { padding: 0.15em 1em; }"));
        auto *layout = new QVBoxLayout(this);
        // The spacing grows with the type: at 40 pixels the margins are 40, the bottom margin and
        // the spacing 20, and the icon below 80 on a side.
        const int margin = request.textPixelSize;
        layout->setContentsMargins(margin, margin, margin, margin / 2);
        layout->setSpacing(margin / 2);
        auto *row = new QHBoxLayout;
        if (request.icon != PromptIcon::None) {
            auto *icon = new QLabel(this);
            const int side = 2 * request.textPixelSize;
            const QStyle::StandardPixmap kind = request.icon == PromptIcon::Critical   ? QStyle::SP_MessageBoxCritical
                                                : request.icon == PromptIcon::Question ? QStyle::SP_MessageBoxQuestion
                                                : request.icon == PromptIcon::Exclamation
                                                    ? QStyle::SP_MessageBoxWarning
                                                    : QStyle::SP_MessageBoxInformation;
            icon->setPixmap(style()->standardIcon(kind).pixmap(side, side));
            row->addWidget(icon, 0, Qt::AlignTop);
        }
        auto *text = new QLabel(QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
        text->setObjectName(QStringLiteral("lblText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(false);
        text->setAccessibleName(request.text);
        row->addWidget(text, 1);
        layout->addLayout(row);
        // QDialogButtonBox and QMessageBox give their standard buttons the same numbers, so the
        // set can pass from one to the other through int. The same holds for the default button
        // below and for the result given to done().
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(buttonsOf(request.buttons))), this);
        for (QAbstractButton *button : buttons->buttons()) {
            button->setFont(font);
            button->setIcon(QIcon());
        }
        layout->addWidget(buttons);
        // button() gives null when the default answer is not among the box's buttons; no default
        // is then set here.
        if (QPushButton *preferred =
                buttons->button(QDialogButtonBox::StandardButton(int(toStandard(defaultAnswerOf(request))))))
            preferred->setDefault(true);
        // Finishes with the number of the button, not with accepted or rejected, so that
        // fromStandard can read this box's result like that of a QMessageBox.
        connect(buttons, &QDialogButtonBox::clicked, this,
                [this, buttons](QAbstractButton *button) { done(int(buttons->standardButton(button))); });
    }
};

} // namespace

std::unique_ptr<QDialog> MessageBoxPrompts::build(const PromptRequest &request)
{
    if (request.textPixelSize > 0)
        return std::make_unique<RoomSizedBox>(request);
    auto box = std::make_unique<QMessageBox>(iconOf(request.icon), request.title, request.text,
                                             buttonsOf(request.buttons), request.parent);
    // Texts carry file names and texts from set files: never read as markup,
    // which could hide them or grow the box beyond the screen. No box of the
    // program uses markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(toStandard(defaultAnswerOf(request)));
    return box;
}

namespace {

// A box over a window not yet shown (the board while it opens the sound
// device) goes to the middle of that window's screen, not to its corner.
void PlaceOverHiddenParent(QDialog &box, const QWidget *parent)
{
    if (!parent || parent->isVisible())
        return;
    const QScreen *screen = parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The box needs its final size before it can be centred. On an available area of 1920x1080 at
    // (0, 0), a box of 400x200 goes to (760, 440).
    box.adjustSize();
    QRect frame(QPoint(), box.size());
    frame.moveCenter(screen->availableGeometry().center());
    box.move(frame.topLeft());
}

// The same box on the host's screen, answering for the first: the first
// blocks only its own window, so that the host reaches the copy.
std::unique_ptr<QDialog> CopyForTheHost(const PromptRequest &request, QDialog &box)
{
    // No copy is made without a visible host window, when the host is already the parent, or when
    // both are on the same screen, where one box is enough. Without a parent the copy is made
    // whatever the screen.
    const QWidget *host = request.alsoFor;
    if (!host || !host->isVisible() || host == request.parent ||
        (request.parent && host->screen() == request.parent->screen()))
        return nullptr;
    PromptRequest copy = request;
    copy.parent = request.alsoFor;
    copy.alsoFor = nullptr;
    std::unique_ptr<QDialog> hostBox = MessageBoxPrompts::build(copy);
    // This has to be set before exec(), which would otherwise make the box modal for the whole
    // application and block the copy.
    box.setWindowModality(Qt::WindowModal);
    hostBox->setWindowModality(Qt::WindowModal);
    // An answer on the copy closes the first box with the same number, which ends its exec(). The
    // other way needs no connection: once the first box is answered, ask() returns and destroys
    // the copy.
    QObject::connect(hostBox.get(), &QDialog::finished, &box, [&box](int result) { box.done(result); });
    // Shown without a loop of its own; the exec() of the first box serves both.
    hostBox->show();
    return hostBox;
}

} // namespace

PromptAnswer MessageBoxPrompts::ask(const PromptRequest &request)
{
    std::unique_ptr<QDialog> box = build(request);
    // A box is deleted by its parent if that goes away during exec(), and the unique_ptr would
    // then delete it a second time. The QPointer turns null in that case, and release() gives up
    // the ownership.
    const QPointer<QDialog> alive(box.get());
    PlaceOverHiddenParent(*box, request.parent);
    std::unique_ptr<QDialog> hostBox = CopyForTheHost(request, *box);
    const QPointer<QDialog> hostAlive(hostBox.get());
    const int button = box->exec();
    // hostAlive is also null when there was no copy at all, so hostBox is tested first.
    if (hostBox && !hostAlive)
        (void)hostBox.release(); // went with its window
    if (!alive)
        (void)box.release(); // its parent went away during the box and took it along
    // Reads only the buttons of the request, since its parent may no longer exist after exec().
    return fromStandard(button, request.buttons);
}

} // namespace pryx
