// The pairs of refined parameters whose correlation the fitting window lists after a refinement.
#pragma once

#include "engine/wholefit/wpfrun.h"

#include <QString>

#include <array>
#include <vector>

namespace kelo {

/// Parameters First and Second (numbers 1..NPT of the result's numbering) and their correlation.
struct CorrelationPair {
    int First = 0;
    int Second = 0;
    double R = 0;
};

/// The profile terms: background coefficients, mixing, skewness and scan scales, and the gamma and FWHM terms of the
/// phases. Their correlations are listed only on request.
bool IsProfileParam(const ParamDescRec& desc);

/// The pairs of parameters refined in the last round whose correlation exceeds the cutoff in magnitude (0.7 for a
/// cutoff below 0.1), in the order of the numbering. Unless `profileToo`, a pair whose first parameter is a profile
/// term is left out.
std::vector<CorrelationPair> ListedCorrelations(const WPFResult& result, double cutoff, bool profileToo);

/// "SF     - TF     =  0.812": a row of the result list as the refinement log and the text report write it.
QString CorrelationPairText(const QString& first, const QString& second, const QString& coefficient);

/// A row of the result list: first parameter, second parameter, coefficient; "EPS", the parameter, its ratio.
using ResultListRow = std::array<QString, 3>;

/// The rows that follow the correlated pairs in the result list: a row of dashes where the pairs gave rows, then a
/// row for each parameter whose last shift was more than Eps times its ESD, with the ratio of the two ("***" where it
/// has no ESD).
std::vector<ResultListRow> UnconvergedRows(const WPFResult& result, bool afterPairs);

/// The whole result list: the pairs of ListedCorrelations with their coefficients, then the UnconvergedRows.
std::vector<ResultListRow> ResultListRows(const WPFResult& result, double cutoff, bool profileToo);

} // namespace kelo
