#include "engine/searchmatch/linesearch.h"

#include "engine/core/changes.h"
#include "engine/core/errorhandler.h"
#include "engine/core/progress.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/searchmatch/cardsources.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/hitlist.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/searchmatch/strings.h"
#include "numlib/searchmatch/bragg.h"

#include <algorithm>

namespace kelo {
namespace {

constexpr double UsualWidth = 0.15; // degrees, of a peak that has no measured one

struct PeakInput {
    std::vector<Sm::Peak> Peaks;
    Sm::AngleRange Range;
    double Wavelength = 0;
};

enum class IfListed {
    TakeBetterMatch, // a card keeps its match to the pattern when that was the better one
    TakeThisScore,   // the list's figures become this search's: a card it does not score has none
};

/// Returns how many entries are new.
int AddToPhaseList(const SearchCards& cards, std::span<const Sm::Hit> hits, IfListed ifListed)
{
    ShowBusy(Status::Transient, Str::LoadingHits);
    const int countBefore = PhaseIdList.Count();
    std::vector<int> figures(static_cast<std::size_t>(countBefore), UnscoredFom); // of the cards listed before
    for (Sm::Hit hit : hits) {
        hit.Group = 0;
        const CardEntry card = cards.EntryOf(hit);
        const auto listed = std::ranges::find_if(
            PhaseIdList, [&](const CardEntry& entry) { return SameCard(card.Id, card.Db, entry); });
        if (listed != PhaseIdList.end()) {
            const auto before = static_cast<std::size_t>(listed - PhaseIdList.begin());
            // A match of the pattern before is none of this one's, however good.
            if (ifListed == IfListed::TakeBetterMatch &&
                (listed->Fom == 0 || listed->IsKept() || hit.Fom < listed->Fom)) {
                TakeMatch(*listed, hit);
                listed->KeptFrom.clear();
            } else if (ifListed == IfListed::TakeThisScore && before < figures.size()) {
                figures[before] = hit.Fom;
            }
            continue;
        }
        if (PhaseIdList.Count() < MaxSMHits)
            PhaseIdList.Add(card);
        if (PhaseIdList.Count() == MaxSMHits) {
            HitListFull();
            break;
        }
    }
    // The list is shown and sorted by this search's figures only when it added a card, so only then do they replace
    // the old ones: a card kept with a figure of another search, or with none (0, which reads as the best there is),
    // would sort above the closest match. The scale and offset that a card had stay, as its overlay draws them.
    const int added = PhaseIdList.Count() - countBefore;
    if (ifListed == IfListed::TakeThisScore && added > 0) {
        for (int entry = 1; entry <= countBefore; ++entry)
            PhaseIdList[entry].Fom = figures[static_cast<std::size_t>(entry) - 1];
    }
    ShowIdle();
    Notify(Changed::Hits);
    return added;
}

struct LineSearchRun {
    int Added = 0;   // entries new to the list
    QString WhyNone; // where it matched no card because it had none to weigh
};

LineSearchRun SearchLines(const PeakInput& input, const std::vector<int>& databases, const SMParamsRec& params,
                          const Sm::Options& options, IfListed ifListed)
{
    Progress progress(Str::SearchMatching);
    const auto cards = DatabaseCards::Open(databases, CardRules(params), UpdateProgress);
    const auto result =
        cards ? Sm::LineSM(input.Peaks, input.Range, input.Wavelength, *cards, options, UpdateProgress) : std::nullopt;
    progress.End();
    if (!result)
        return {};
    if (result->Hits.empty()) {
        const QString why = WhyNoCardSearched(*cards, cards->Count());
        ShowStatus(Status::Logged, QStringList{Str::NoMatchFound, why}.join(' ').trimmed());
        return {0, why};
    }
    return {AddToPhaseList(*cards, result->Hits, ifListed)};
}

std::vector<int> OnlyDatabase(int db)
{
    if (db < 0)
        return SearchedDatabases(db);
    return RefDB.Has(db) && RefDB[db].Count > 0 && NotCrystalData(RefDB[db].Kind) ? std::vector{db}
                                                                                  : std::vector<int>{};
}

PeakInput SearchablePeaks()
{
    const double shift = PlotState.ZeroShift;
    const double upper = SearchUpperTwoTheta();
    PeakInput input{
        {}, {CurrentScan.StartAngle + shift, std::min<double>(CurrentScan.EndAngle, upper) + shift}, Lambda()};
    for (const PeakRec& peak : PeakList) {
        if (peak.Tag == 0 && peak.TwoTheta > 0 && peak.TwoTheta < upper && peak.NetHeight() > 0)
            input.Peaks.push_back(
                {peak.TwoTheta + shift, static_cast<double>(peak.NetHeight()), peak.FWHM > 0 ? peak.FWHM : UsualWidth});
    }
    // A peak list that was read from a file has no pattern under it.
    if (CurrentScan.NumPoints() == 0 && !input.Peaks.empty())
        input.Range = {input.Peaks.front().TwoTheta / 2, input.Peaks.back().TwoTheta + 1};
    return input;
}

/// The pattern that the lines would give with copper radiation, on which a search's tolerances are founded.
PeakInput PeaksOfLines(std::span<const LineRec> lines)
{
    PeakInput input{{}, {1, 1}, Sm::CopperWavelength};
    for (const LineRec& line : lines) {
        if (line.D <= SmallestSearchD || line.Intensity <= 0)
            continue;
        const double angle = Sm::BraggAngle(line.D, Sm::CopperWavelength);
        const double width = Sm::Resolution{UsualWidth}.At(angle);
        const double height = line.Intensity / width;
        if (input.Peaks.empty() || std::abs(angle - input.Peaks.back().TwoTheta) > width / 2) {
            input.Peaks.push_back({angle, height, width});
        } else {
            Sm::Peak& blend = input.Peaks.back();
            blend.Height += height;
            blend.TwoTheta += (angle - blend.TwoTheta) * height / blend.Height;
        }
        input.Range.To = std::max(input.Range.To, angle + width);
    }
    return input;
}

Sm::Options IsoOptions(Closeness closeness)
{
    struct Degree {
        double RatioRange;
        int Matching;
        int FomCutoff;
    };
    constexpr std::array Degrees{Degree{0.10, 2, 150}, Degree{0.04, 4, 120}, Degree{0.01, 6, 100}};
    const Degree degree = Degrees.at(static_cast<std::size_t>(closeness));

    Sm::Options options = SearchOptions({});
    options.OffsetWindow = 0;
    options.RatioRange = degree.RatioRange;
    options.PositionMatching = options.IntensityMatching = degree.Matching;
    options.FomCutoff = degree.FomCutoff;
    options.SinglePhase = true;
    options.ExcludeDuplicates = false;
    return options;
}

} // namespace

QString DoLineSM()
{
    ClearSearchChemistryNotes();
    QString whyNone;
    GuardedSearch("sm1", [&] {
        const PeakInput input = SearchablePeaks();
        if (input.Peaks.empty()) {
            ShowMsg(Str::NoPeaksInSearchRange);
            return;
        }
        if (!CheckPDFIndex())
            return;
        SMParamsRec params;
        params.UseChemFilter = SMView.UseChemistry && ReadSearchChemFilter();

        Sm::Options options = SearchOptions(params);
        // The window's error window is the whole reach of a line: the full search's wider match window would
        // otherwise stand for every error window below it.
        options.OffsetWindow = options.MatchWindow = SMView.ErrorWindow * SMViewRec::WindowStep;
        options.PositionMatching = SMView.TwoThetaSense;
        options.IntensityMatching = SMView.IntensitySense;
        options.MinMatchLines = SMView.MinMatches;
        options.FomCutoff = 10 * SMView.FomCutoff;
        options.MaxHits = SMView.TopHits;
        whyNone =
            SearchLines(input, OnlyDatabase(RefDbOptions.SMMainDb), params, options, IfListed::TakeBetterMatch).WhyNone;
    });
    return whyNone;
}

bool IsoSearch(Closeness closeness, std::span<const LineRec> lines)
{
    int added = 0;
    Guarded("iso", [&] {
        SMParamsRec params;
        params.ClassWeighting = false; // likeness is asked for, not likelihood
        added = SearchLines(PeaksOfLines(lines), OnlyDatabase(RefDbOptions.CurrentRefDB), params, IsoOptions(closeness),
                            IfListed::TakeThisScore)
                    .Added;
    });
    return added > 0;
}

} // namespace kelo
