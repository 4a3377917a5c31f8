/*
 * Picks the strongly correlated parameter pairs out of a refinement's result and formats them,
 * with the parameters that did not converge, as rows of text. ResultListRows joins the two parts:
 * the pairs come first, and whether they gave rows decides if a dashed row precedes the rest.
 */
#include "engine/wholefit/correlations.h"

#include "platform/numbertext.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

constexpr double SmallestCutoff = 0.1;
constexpr double DefaultCutoff = 0.7;

} // namespace

bool IsProfileParam(const ParamDescRec& desc)
{
    if (desc.Owner == 0)
        return desc.Code < ParamCode::GlobalFirst || desc.Code >= ParamCode::MixFirst;
    // The range is half open: it runs from the third cell angle code through the third FWHM code.
    if (desc.Owner >= 1 && desc.Owner <= MaxWPFPhases)
        return desc.Code >= ParamCode::CellAngleFirst + 2 && desc.Code < ParamCode::FWHMFirst + 3;
    return false;
}

std::vector<CorrelationPair> ListedCorrelations(const WPFResult& result, double cutoff, bool profileToo)
{
    std::vector<CorrelationPair> pairs;
    const int npt = result.Numbering.NPT();
    // Parameters count from 1, so the matrix has a spare row and column 0. For 3 parameters the
    // side is 4, and pair 1, 2 lies at 1 * 4 + 2 = 6.
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    // A result whose arrays do not fit its numbering gives an empty list instead of reads past
    // their ends.
    if (result.Correlation.size() != side * side || result.Rounds.size() < side || result.Esd.size() < side)
        return pairs;
    if (cutoff < SmallestCutoff)
        cutoff = DefaultCutoff;
    const auto inRound = [&result](int k) { return result.Rounds[k] <= result.CurrentRound && result.Esd[k] > 0; };
    for (int i = 1; i <= npt; ++i) {
        if (!inRound(i) || (!profileToo && IsProfileParam(result.Numbering.Desc[i])))
            continue;
        // Starting after `i` takes each pair once and skips the diagonal.
        for (int j = i + 1; j <= npt; ++j) {
            const double r = result.Correlation[i * side + j];
            if (inRound(j) && std::abs(r) > cutoff)
                pairs.push_back({i, j, r});
        }
    }
    return pairs;
}

QString CorrelationPairText(const QString& first, const QString& second, const QString& coefficient)
{
    return AlignText(first, 7) + "- " + AlignText(second, 7) + "= " + AlignText(coefficient, -7);
}

std::vector<ResultListRow> UnconvergedRows(const WPFResult& result, bool afterPairs)
{
    std::vector<ResultListRow> rows;
    // Without unconverged parameters there is no dashed row either.
    if (result.Unconverged.empty())
        return rows;
    if (afterPairs)
        rows.push_back({QStringLiteral("------"), QStringLiteral("------"), QStringLiteral("------")});
    const int used = CountUsedPhases(result.Model, false);
    for (const WPFUnconverged& param : result.Unconverged)
        rows.push_back({QStringLiteral("EPS"), ParamLabel(result.Model, param.Desc, used),
                        param.Ratio ? Format(*param.Ratio, u"#0.00") : QStringLiteral("***")});
    return rows;
}

std::vector<ResultListRow> ResultListRows(const WPFResult& result, double cutoff, bool profileToo)
{
    std::vector<ResultListRow> rows;
    const int used = CountUsedPhases(result.Model, false);
    for (const CorrelationPair& pair : ListedCorrelations(result, cutoff, profileToo))
        rows.push_back({ParamLabel(result.Model, result.Numbering.Desc[pair.First], used),
                        ParamLabel(result.Model, result.Numbering.Desc[pair.Second], used), Format(pair.R, u"#0.00")});
    // The argument is evaluated once, before the loop appends, so it still tells whether the pairs
    // gave rows.
    for (ResultListRow& row : UnconvergedRows(result, !rows.empty()))
        rows.push_back(std::move(row));
    return rows;
}

} // namespace kelo
