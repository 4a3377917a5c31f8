#pragma once

// The numbers, captions and marks by which cards and overlays are known.

#include "engine/model/overlays.h"

#include <optional>
#include <span>

namespace kelo {

/// "05-0490", or "05+0490" for crystal data.
QString FormatPDFNum(const CardId& id);
/// With "PDF#" in front, or "CDF#" for crystal data.
QString PDFNumText(const CardId& id);
inline QString CardPDFNum(const CardEntry& card)
{
    return FormatPDFNum(card.Id);
}
inline QString OverlayPDFNum(const OverlayRec& overlay)
{
    return FormatPDFNum(overlay.Id);
}

/// The card that a typed number names: "5-490", "05 0490", "050490", "490", or "5+490" for crystal data.
std::optional<CardId> TryPDFNum(const QString& text);

/// "Quartz - SiO2" for a mineral, else the formula first.
QString PhaseCaption(const CardEntry& card);

enum class OverlayLabel { Number, Prefixed, Path };
/// The number of a card's overlay, else the name of its file.
QString RefOverlayLabel(const OverlayRec& overlay, OverlayLabel form = OverlayLabel::Number);
/// Name and formula, after "05-0490> " when a label is wanted.
QString RefOverlayCaption(const OverlayRec& overlay, bool withLabel);
/// For an overlay kept from another pattern, a note after a blank that says so; nothing for one of the current pattern.
QString KeptOverlayNote(const OverlayRec& overlay);
/// The same for a hit or a listed card, whose figures are then of that pattern's match.
QString KeptHitNote(const CardEntry& card);
/// A card's figure of merit with one decimal; blank where no search gave it one (0), which would read as the best.
QString FomText(const CardEntry& card);

/// The patterns that cards of the list are kept from, joined by ", "; empty where none is.
QString KeptFromNames(std::span<const CardEntry> cards);

/// One of "+", "C", " ", "?", "D", "N" and "U".
QString QualityMarkText(const CardEntry& card);
/// The same in words.
QString CardQualityText(const CardEntry& card);
/// The number in the structure database, "Deleted", "NIST", "USER" or a blank.
QString CardSourceText(int flags);

QString AmountTagText(AmountTag tag);
AmountTag AmountTagOf(const QString& text);
/// The class that fits the overlay's weight fraction or, without one, its scale.
AmountTag PhaseAmountClass(const OverlayRec& overlay);

/// A database text without the codes that choose its type face.
QString StripFormatCodes(const QString& text);
/// The same, trimmed and with single blanks.
QString PlainText(const QString& text);

} // namespace kelo
