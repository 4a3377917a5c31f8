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
        const double value = Val(*text);
        const QString refusal = objection(value);
        if (refusal.isEmpty())
            return value;
        ShowStatus(Status::Logged, refusal);
        proposal = *text;
    }
    return std::nullopt;
}

} // namespace kelo
