/*
 * Puts the one-letter codes of a card into words, and gives each card a coloured quality mark. The
 * name functions hand their own small table to one lookup, because the same letter means different
 * things in different fields. The mark comes from the editors' code where the full card is at
 * hand, else from the class bits and set number in the index.
 */
#include "engine/refdb/card/cardcodes.h"

#include "engine/refdb/card/strings.h"

#include <map>

namespace kelo {
namespace {

QString NameOf(const QString& code, const std::map<QString, ResText>& names)
{
    return names.contains(code) ? names.at(code) : Str::Unknown;
}

QualityMark Marked(const QString& mark, const QString& name, ColorRef color, const QString& scheme)
{
    return {mark, name, color, scheme + " - " + name};
}

} // namespace

QString StandardName(const QString& code)
{
    return NameOf(code, {{"I", Str::InternalStandard}, {"E", Str::ExternalStandard}});
}

QString DataKindName(const QString& code)
{
    // "S" is a single crystal here, but Debye-Scherrer among the d-spacing methods.
    return NameOf(code, {{"S", Str::SingleCrystal}, {"P", Str::PowderDiffraction}, {"R", Str::ProfileAnalysis}});
}

QString DSpacingMethodName(const QString& code)
{
    return NameOf(code, {{"D", Str::Diffractometer},
                         {"G", Str::Guinier},
                         {"S", Str::DebyeScherrer},
                         {"F", Str::Gandolfi},
                         {"X", Str::OtherUnknown},
                         {"C", Str::Calculated}});
}

QString IntensityMethodName(const QString& code)
{
    // "F" is a densitometer here, but Gandolfi among the d-spacing methods.
    return NameOf(code, {{"D", Str::Diffractometer},
                         {"F", Str::Densitometer},
                         {"V", Str::FilmVisual},
                         {"X", Str::OtherUnknown},
                         {"C", Str::Calculated}});
}

QString IntensityTypeName(const QString& code)
{
    return NameOf(code, {{"I", Str::PeakArea}, {"P", Str::PeakHeight}});
}

// An unknown or empty code is kept as the mark, with the name for unknown and the colour yellow.
// Plain line lists depend on this, as they ask with an empty code.
QualityMark QualityOfCode(const QString& code)
{
    static const std::map<QString, std::pair<ResText, ColorRef>> marks{
        {"S", {Str::StarQuality, Colors::LightGreen}},       {"I", {Str::IndexedQuality, Colors::LightBlue}},
        {"B", {Str::BlankQuality, Colors::LightMagenta}},    {"O", {Str::DoubtfulQuality, Colors::LightRed}},
        {"C", {Str::CalculatedQuality, Colors::LightGreen}},
    };
    const auto [name, color] = marks.contains(code) ? marks.at(code) : std::pair(Str::Unknown, Colors::Yellow);
    return Marked(code, name, color, Str::PdfQualityMark);
}

// The first test that holds decides: a card from a calculated set that also has the Intermediate
// bit is shown as intermediate, not as calculated. The mark "C" has an effect elsewhere, as
// OffersCalculation() turns down cards that carry it.
QualityMark QualityOfClass(const CardEntry& card)
{
    if (card.Summary.ClassBits & CardSummary::Intermediate)
        return Marked(" ", Str::IntermediateClass, Colors::LightBlue, Str::PdfClass);
    if (card.Summary.ClassBits & CardSummary::Uncommon)
        return Marked("?", Str::UncommonClass, Colors::LightRed, Str::PdfClass);
    if (InCalcSets(card.Id.Set))
        return Marked("C", Str::Calculated, Colors::LightGreen, Str::PdfClass);
    return Marked("+", Str::CommonClass, Colors::LightGreen, Str::PdfClass);
}

} // namespace kelo
