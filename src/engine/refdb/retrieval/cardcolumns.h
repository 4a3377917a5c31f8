#pragma once

#include "engine/core/table.h"
#include "engine/model/cards.h"

// The columns of card data that the user can choose for the card list.

namespace kelo {

struct CardColumn {
    const char* Code; ///< What FieldCodeIndex knows it by.
    int Bit;          ///< Its number in RefDbOptions.HitColumnMask.
    QString Caption;
    QString Description; ///< In the list from which columns are chosen.
    QString (*Text)(const CardEntry&);
    Align Alignment = Align::Right;

    bool IsChosen() const;
};

/// In the order in which lists show them.
std::vector<CardColumn> CardDataColumns();
/// Those that are chosen; none while RefDbOptions.HideSummaryCols is set.
std::vector<CardColumn> ChosenCardColumns();

} // namespace kelo
