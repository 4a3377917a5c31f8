#pragma once

// Lists of reference cards in XML documents.

#include "engine/model/cards.h"
#include "platform/xmlnode.h"

#include <span>

namespace kelo {

struct PhaseListOptions {
    bool Attach = true;     ///< It belongs to the current pattern. Otherwise the user is asked for a label.
    bool WithScores = true; ///< The cards are hits.
};

bool XmlSavePhaseList(const QString& path, std::span<const CardEntry> cards, PhaseListOptions options = {});

enum class SummaryDetail { Basic, WithRirAndVolume };
void XmlAddCardSummary(XmlNode& parent, const CardSummary& summary, SummaryDetail detail);

} // namespace kelo
