#pragma once
// Message boxes go through this seam so tests can answer them without a modal box.
#include <QString>
#include <QVector>
#include <optional>

class QWidget;

namespace pryx {

inline const QString kProgramTitle = QStringLiteral("PRYX(tm) Trivolo!");

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptIcon { None, Critical, Question, Exclamation, Information };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    QString title = kProgramTitle;             // boxes that name no title of their own show the program title
    std::optional<PromptAnswer> defaultAnswer; // empty: the first button
    QWidget *parent = nullptr;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual PromptAnswer ask(const PromptRequest &request) = 0;

    // Convenience for the common OK box.
    void tell(const QString &text, PromptIcon icon = PromptIcon::None, const QString &title = kProgramTitle,
              QWidget *parent = nullptr);
};

// The real one: a modal QMessageBox, its text always plain text.
class MessageBoxPrompts final : public Prompts {
public:
    PromptAnswer ask(const PromptRequest &request) override;
};

// Records every box and answers from a script; with the script used up it
// answers the box's default (the first button unless one is named).
class ScriptedPrompts final : public Prompts {
public:
    PromptAnswer ask(const PromptRequest &request) override;
    void push(PromptAnswer answer) { script.append(answer); }

    QVector<PromptRequest> shown;
    QVector<PromptAnswer> script;
};

PromptAnswer defaultAnswerOf(const PromptRequest &request);

} // namespace pryx
