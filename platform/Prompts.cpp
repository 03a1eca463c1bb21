#include "platform/Prompts.h"

#include <QMessageBox>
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

PromptAnswer MessageBoxPrompts::ask(const PromptRequest &request)
{
    QMessageBox box(iconOf(request.icon), request.title, request.text, buttonsOf(request.buttons), request.parent);
    // Texts carry file names and texts from set files: never read as markup,
    // which could hide them or grow the box beyond the screen. No box of the
    // program uses markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(toStandard(defaultAnswerOf(request)));
    return fromStandard(box.exec(), request.buttons);
}

PromptAnswer ScriptedPrompts::ask(const PromptRequest &request)
{
    shown.append(request);
    if (!script.isEmpty())
        return script.takeFirst();
    return defaultAnswerOf(request);
}

} // namespace pryx
