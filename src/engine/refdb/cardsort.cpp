#include "engine/refdb/cardsort.h"

#include "engine/refdb/strings.h"
#include "numlib/figureorder.h"
#include "platform/text.h"

#include <limits>

namespace kelo {
namespace {

int HitClassCode(const CardEntry& card)
{
    if (card.Id.Flags < 0)
        return 3;
    return card.Summary.ClassBits & CardSummary::Uncommon       ? 2
           : card.Summary.ClassBits & CardSummary::Intermediate ? 1
                                                                : 0;
}

} // namespace

int CentringCode(char letter)
{
    constexpr std::string_view letters = "PRABCIF";
    const auto place = letters.find(letter);
    return place == std::string_view::npos ? 0 : std::array{1, 2, 3, 3, 3, 4, 5}[place];
}

namespace {

double PearsonValue(const CardEntry& card)
{
    const CardSummary& s = card.Summary;
    return int(s.System) * 1e6 + CentringCode(s.SGSymbol[0]) * 1e5 + std::floor(s.Atoms * 10);
}

/// Small for a good figure of merit, a small offset, a large intensity and a common phase.
double MostLikelyKey(const CardEntry& card)
{
    const double offset = std::max(std::nearbyint(std::abs(card.Shift2T * 50.0)), 3.0);
    const double percent = std::nearbyint(card.IScale * 100.0);
    const int bits = card.Summary.ClassBits;
    const double fom = card.Fom / 10.0 *
                       (bits & CardSummary::Uncommon       ? 1.5
                        : bits & CardSummary::Intermediate ? 1.3
                                                           : 1);
    return percent > 0 && card.Group >= 0 ? 10000 * std::sqrt(std::sqrt(offset) / percent) * fom : fom * 50000;
}

double AxialRatioKey(const CardEntry& card)
{
    const auto& edge = card.Summary.Edge;
    return edge[0] == 0 ? 999000 : std::floor(edge[2] / edge[0] * 1000);
}

enum class Ties { AsAsked, NotByNumber, ByNumber };

struct SortColumn {
    int Key;
    const char* Code;
    ResText Caption;
    /// Rounded before it is compared; null for a column of text.
    double (*Value)(const CardEntry&) = nullptr;
    Ties TieRule = Ties::AsAsked;
};

using Card = const CardEntry&;
constexpr Ties Physical = Ties::NotByNumber;

// clang-format off
constexpr SortColumn Columns[]{
    {SortBy::Name, "id", Str::PhaseId},
    {SortBy::Formula, "cf", Str::ChemicalFormula},
    {SortBy::Class, "qm", Str::PdfClass, [](Card c) { return double(HitClassCode(c)); }},
    {SortBy::Number, "c#", Str::PdfNumber, [](Card c) { return -double(c.Id.Key()); }},
    {SortBy::Source, "ds", Str::DataSourceCaption, [](Card c) { return double(c.Summary.Source); }},
    {SortBy::Fom, "fm", Str::FigureOfMerit, [](Card c) { return double(c.Fom); }, Ties::ByNumber},
    {SortBy::Intensity, "i%", Str::IntensityPercent, [](Card c) { return (1.0 - c.IScale) * 1000; }},
    {SortBy::Offset, "of", Str::ThetaOffset, [](Card c) { return c.Shift2T * 100.0; }},
    {SortBy::DRatio, "d0", Str::DRatio, [](Card c) { return c.DRatio * 1000.0; }},
    {SortBy::Density, "dx", Str::Density, [](Card c) { return c.Summary.Density * 1000.0; }, Physical},
    {SortBy::Pearson, "ps", Str::PearsonSymbol, PearsonValue, Physical},
    {SortBy::SpaceGroup, "sg", Str::SpaceGroup, [](Card c) { return double(c.Summary.SGNumber); }},
    {SortBy::EdgeA, "aa", Str::AAxis, [](Card c) { return c.Summary.Edge[0] * 1000.0; }, Physical},
    {SortBy::EdgeB, "bb", Str::BAxis, [](Card c) { return c.Summary.Edge[1] * 1000.0; }, Physical},
    {SortBy::EdgeC, "cc", Str::CAxis, [](Card c) { return c.Summary.Edge[2] * 1000.0; }, Physical},
    {SortBy::Z, "zz", Str::FormulaUnits, [](Card c) { return c.Summary.Z * 10.0; }, Physical},
    {SortBy::RIR, "rr", Str::Rir, [](Card c) { return c.Summary.RIR * 100.0; }, Physical},
    {SortBy::Frequency, "ht", Str::HitFrequency, [](Card c) { return -double(c.HitFrequency); }, Physical},
    {SortBy::Group, "it", Str::SimilarityGroup, [](Card c) { return c.Group == 0 ? 99.0 : std::abs(c.Group); }},
    {SortBy::StructureNumber, "cs", Str::CsdNumber, [](Card c) { return -double(c.Id.Flags); }},
    {SortBy::Checked, "", Str::CheckedHits, [](Card c) { return c.Checked ? 0.0 : 1.0; }},
    {SortBy::MostLikely, "", Str::MostLikely, MostLikelyKey},
    {SortBy::Alpha, "a1", Str::AlphaColumn, [](Card c) { return c.Summary.Angle[0] * 100.0; }, Physical},
    {SortBy::Beta, "a2", Str::BetaColumn, [](Card c) { return c.Summary.Angle[1] * 100.0; }, Physical},
    {SortBy::Gamma, "a3", Str::GammaColumn, [](Card c) { return c.Summary.Angle[2] * 100.0; }, Physical},
    {SortBy::LineCount, "nl", Str::ReflectionCount, [](Card c) { return double(c.LineCount); }},
    {SortBy::AxialRatio, "ca", Str::AxialRatio, AxialRatioKey, Physical},
    {SortBy::Volume, "cv", Str::CellVolume, [](Card c) { return c.Summary.Volume * 10.0; }},
};
// clang-format on

const SortColumn& ColumnOf(int key)
{
    const auto found = std::ranges::find(Columns, std::abs(key), &SortColumn::Key);
    return found == std::end(Columns) ? Columns[0] : *found;
}

/// A figure of merit below 1 is none.
bool IsScored(const CardEntry& card)
{
    return card.Fom >= 1;
}

int TieValue(const CardEntry& card, TieMode tie, Ties rule)
{
    if (rule == Ties::ByNumber || (tie == TieMode::Number && rule == Ties::AsAsked))
        return -card.Id.Key();
    if (tie == TieMode::Fom)
        return IsScored(card) ? card.Fom : std::numeric_limits<int>::max();
    return -card.Id.Set;
}

} // namespace

void SortHitList(NumberedList<CardEntry>& list, int key, TieMode tie)
{
    const SortColumn& column = ColumnOf(key);
    // A falling order compares the other way round rather than reversing the rising one, so that cards equal in the
    // key and its ties keep the order they had (the search's own, among cards of one figure of merit) however often
    // a column is sorted either way.
    const bool falling = key < 0;
    if (column.Value) {
        // A card without the column's figure (one not a number) follows those that have it, either way round, and
        // such cards keep their order among themselves.
        const auto sortKey = [&](const CardEntry& card) {
            return std::pair(std::nearbyint(column.Value(card)), TieValue(card, tie, column.TieRule));
        };
        std::ranges::stable_sort(list, [&](const CardEntry& a, const CardEntry& b) {
            const auto x = sortKey(a), y = sortKey(b);
            if (std::isnan(x.first) || std::isnan(y.first))
                return RisesBefore(x.first, y.first);
            return falling ? y < x : x < y;
        });
    } else {
        const TextOrder textBefore;
        const auto text = column.Key == SortBy::Formula ? &CardEntry::Formula : &CardEntry::Name;
        std::ranges::stable_sort(list, [&](const CardEntry& a, const CardEntry& b) {
            return falling ? textBefore(b.*text, a.*text) : textBefore(a.*text, b.*text);
        });
    }
    // The cards that have no figure of merit follow those that were scored, either way round, in the orders that
    // are worked out from it.
    if (column.Key == SortBy::Fom || column.Key == SortBy::MostLikely)
        std::ranges::stable_partition(list, IsScored);
}

int FieldCodeIndex(const QString& code, int current)
{
    const auto found = std::ranges::find_if(Columns, [&](const SortColumn& c) { return *c.Code && code == c.Code; });
    const int key = found == std::end(Columns) ? int(SortBy::Name) : found->Key;
    return key == current ? -key : key;
}

QString SortKeyCaption(int count, int key)
{
    return ResTextSub(Str::HitsSortedOn, QString::number(count), ColumnOf(key).Caption);
}

} // namespace kelo
