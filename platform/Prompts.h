#pragma once
// Message boxes go through this seam so tests can answer them without a modal box.
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class QDialog;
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
    // Above 0: a box of the program's own with the text and buttons in type
    // of this many pixels, one line of the box for each line of the text, to
    // be read across a room. 0: the desktop's usual message box.
    int textPixelSize = 0;
    // A window of the host's on another screen (the console, with the board
    // on a projector): the box shows there too, and either box's button
    // answers it.
    QWidget *alsoFor = nullptr;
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
    // The box ask() shows, before it is shown (a QMessageBox unless the
    // request asks for room-sized type).
    static std::unique_ptr<QDialog> build(const PromptRequest &request);
};

PromptAnswer defaultAnswerOf(const PromptRequest &request);

} // namespace pryx
