#pragma once

#include "engine/core/prompts.h"
#include "gui/kit/windows/window.h"

namespace kelo {

/// The window behind InputText and InputChoice: one row, with the prompt as its title.
class xInput : public Dialog {
public:
    explicit xInput(const TextRequest& request);
    explicit xInput(const ChoiceRequest& request);

    QString Text() const { return m_text; }
    int Chosen() const { return m_chosen; }

private:
    void Arrange(const QString& prompt, QWidget& entry, int fieldTwips, ResText refusal);

    QString m_text;
    int m_chosen = 0;
};

} // namespace kelo
