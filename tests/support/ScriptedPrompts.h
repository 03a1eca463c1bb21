#pragma once
// Message boxes for tests: records every box and answers from a script; with
// the script used up it answers the box's default (the first button unless
// one is named).
#include "platform/Prompts.h"

#include <QVector>

namespace pryx {

class ScriptedPrompts final : public Prompts {
public:
    PromptAnswer ask(const PromptRequest &request) override
    {
        shown.append(request);
        if (!script.isEmpty())
            return script.takeFirst();
        return defaultAnswerOf(request);
    }
    void push(PromptAnswer answer) { script.append(answer); }

    QVector<PromptRequest> shown;
    QVector<PromptAnswer> script;
};

} // namespace pryx
