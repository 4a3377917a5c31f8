#pragma once

// All that is shown, copied, saved and printed of one reference card, from the fullest source that is at hand.

#include "engine/refdb/card/cardcodes.h"
#include "engine/refdb/card/cardtext.h"
#include "engine/refdb/sources/cardorigin.h"
#include "numlib/sorts.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// A value of its own: it stays as it is when its database or overlay changes.
struct FormattedCard {
    CardEntry Card;                   // its Summary has the cell as the source gives it
    std::optional<CardOrigin> Origin; // none for a d-I list that exists only as an overlay
    bool OfOverlay = false;           // it was asked for as the card of an overlay

    CardTextRec Text; // without labels
    QualityMark Quality;
    QStringList Records; // of a data file

    std::vector<LineRec> Lines;
    int MaxIntensity = 100; // the line intensity that counts as 100 %
    LineOrder Order = LineOrder::FallingD;
    int Anode = 0;           // of AnodeTable: the lines' angles are for its K-alpha-1
    bool Calculated = false; // the lines are compared with those of the cell

    int LineCount() const { return static_cast<int>(Lines.size()); }
    double HalfWavelength() const;
};

/// Nothing when the card cannot be read, which is reported.
std::optional<FormattedCard> FormatCard(CardEntry card, int anode);
/// The card behind an overlay or, when it has none, the overlay's own name and lines.
FormattedCard FormatOverlayCard(int overlay, int anode);

/// Gives the lines their angles for another anode. The program's own anode stays as it is.
void CalcLineAngles(FormattedCard& card, int anode);
/// False when the lines have that order already.
bool SortCardLines(FormattedCard& card, LineOrder order);

/// "PDF#05-0490(Deleted)".
QString CardTitle(const FormattedCard& card);
/// The title, the quality mark and how the lines were measured.
QString CardHeaderLine(const FormattedCard& card);

} // namespace kelo
