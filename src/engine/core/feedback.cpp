/*
 * Keeps one current Feedback for the process; scopes replace it and put the former one back, so
 * nested scopes must end in reverse order.
 */
#include "engine/core/feedback.h"

#include "engine/core/batchfeedback.h"

#include <utility>

namespace kelo {
namespace {

Feedback* Installed = nullptr;

} // namespace

Feedback& CurrentFeedback()
{
    // Built on the first call, and returned whenever no scope is active.
    static BatchFeedback standardError;
    return Installed ? *Installed : standardError;
}

FeedbackScope::FeedbackScope(Feedback& feedback) : m_previous(std::exchange(Installed, &feedback)) {}

FeedbackScope::~FeedbackScope()
{
    Installed = m_previous;
}

} // namespace kelo
