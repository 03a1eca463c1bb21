#include "platform/Prompts.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

std::unique_ptr<QMessageBox> MessageBoxPrompts::build(const PromptRequest &request)
{
    auto box = std::make_unique<QMessageBox>(iconOf(request.icon), request.title, request.text,
                                             buttonsOf(request.buttons), request.parent);
    box->setDefaultButton(toStandard(defaultAnswerOf(request)));
    if (request.textPixelSize > 0) {
        QFont font = box->font();
        font.setPixelSize(request.textPixelSize);
        box->setFont(font); // the text and the buttons inherit it
    }
    return box;
}

PromptAnswer MessageBoxPrompts::ask(const PromptRequest &request)
{
    std::unique_ptr<QMessageBox> box = build(request);
    const QPointer<QMessageBox> alive(box.get());
    const int button = box->exec();
    if (!alive)
        (void)box.release(); // its parent went away during the box and took it along
    return fromStandard(button, request.buttons);
}

} // namespace pryx
