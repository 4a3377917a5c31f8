#pragma once

// The one-letter codes of a card, in words. A code that is not known gives "(Unknown)".

#include "engine/model/cards.h"

namespace kelo {

QString StandardName(const QString& code);
QString DataKindName(const QString& code);
QString DSpacingMethodName(const QString& code);
QString IntensityMethodName(const QString& code);
QString IntensityTypeName(const QString& code);

struct QualityMark {
    QString Mark; // one character
    QString Name;
    ColorRef Color = Colors::Yellow;
    QString Tip;
};

/// The mark that the card's editors gave it.
QualityMark QualityOfCode(const QString& code);
/// The class of a card of which only the index files are at hand.
QualityMark QualityOfClass(const CardEntry& card);

} // namespace kelo
