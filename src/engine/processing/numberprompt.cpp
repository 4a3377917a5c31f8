/*
 * Repeats a text prompt until the caller's check accepts the number or the user cancels; each
 * refusal is shown and logged before the next prompt.
 */
#include "engine/processing/numberprompt.h"

#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "platform/numberparse.h"

namespace kelo {

std::optional<double> InputNumber(const QString& prompt, QString proposal,
                                  const std::function<QString(double)>& objection)
{
    constexpr int LongestText = 12;
    while (const std::optional<QString> text = InputText(prompt, proposal, LongestText)) {
        const QString& typed = *text; // NOLINT(bugprone-unchecked-optional-access): the condition tests it
        const double value = Val(typed);
        const QString refusal = objection(value);
        if (refusal.isEmpty())
            return value;
        ShowStatus(Status::Logged, refusal);
        // The refused text is offered again, so that it can be corrected instead of retyped.
        proposal = typed;
    }
    return std::nullopt;
}

} // namespace kelo
