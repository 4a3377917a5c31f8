// The 2-theta calibration of each measured pattern of a standard against every standard of the program, and the
// refinement of each single phase's cell from its card and from the cards of other phases of its system: what each
// fit gives and what it doubts, so that a rule can be judged on the sound ones and on those made to be wrong.

#include "cases.h"
#include "engine/core/quantities/functions.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellrun.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/indexing.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/calibration/linematching.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/peaks/peaklist.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "variation.h"
#include "verb.h"

#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace kelo {
namespace {

/// The used lines' residuals about the curve or cell, in degrees.
QString Residuals(const std::function<float(const ReflRec&)>& residual)
{
    QStringList texts;
    for (const ReflRec& line : Refl)
        if (IsUsed(line))
            texts << QString::asprintf("%.2f:%.4f", line.TwoThetaCalc, residual(line));
    return texts.join(',');
}

/// The pattern; the standard or card; whether it is the pattern's own; the terms fitted; the lines, those matched and
/// the peaks; the fit's ESD (-1 where it failed); the doubts and their texts; what was fitted; the used lines'
/// residuals.
void PrintRow(const CaseField& field, const QString& against, bool own, int terms, const QStringList& doubts,
              const QString& fitted, const QString& residuals)
{
    std::printf("%s\t%s\t%s\t%d\t%d\t%d\t%d\t%.4f\t%d\t%s\t%s\t%s\n", qPrintable(field("file")), qPrintable(against),
                own ? "own" : "other", terms, Refl.Count(), std::abs(CalibSet.MatchCount), PeakList.Count(),
                CalibSet.StdDev, int(doubts.size()), qPrintable(doubts.join(" | ")), qPrintable(fitted),
                qPrintable(residuals));
}

/// The first word of a standard's name, or of a phase's, as the cases name it.
QString Species(const QString& name)
{
    return name.section(u' ', 0, 0).section(u'(', 0, 0).toLower();
}

int CalibrateStandards(const QStringList& arguments)
{
    const Variation variation = ReadVariation(arguments);
    const float window =
        arguments.contains("--window") ? float(Val(arguments.value(arguments.indexOf("--window") + 1))) : 0.3F;
    const std::vector<Standard> standards = ReadStandards();
    ForEachCase(arguments.value(0), [&](const CaseField& field) {
        const QString phase = Species(field("phases"));
        if (field("set") != "single" ||
            std::ranges::none_of(standards, [&](const Standard& s) { return Species(s.Name) == phase; }))
            return;
        InstallVaried(CurrentScan, variation);
        ClearPeakList();
        EnsurePeakList(PeakListNeed::Search);
        for (int s = 0; s < int(standards.size()); ++s)
            for (int order = 0; order <= 2; ++order) {
                CalibSet.SRMIndex = s;
                CalibSet.PolyOrder = order;
                CalibSet.ErrorWindow = window;
                CalibSet.MatchCount = 0;
                CalibSet.StdDev = 0;
                QStringList doubts;
                if (LoadCalibrationLines() && CalibrationCurve(CalibSet, Refl, PeakList, {.Zero = 0}))
                    doubts = CalibrationDoubts(CalibSet, CurrentScan, Refl);
                else
                    CalibSet.MatchCount = 0;
                PrintRow(field, standards[std::size_t(s)].Name, Species(standards[std::size_t(s)].Name) == phase,
                         CalibSet.PolyOrder + 1, doubts,
                         QString::asprintf("%g %g %g", double(CalibSet.Coef[0]), double(CalibSet.Coef[1]),
                                           double(CalibSet.Coef[2])),
                         Residuals([](const ReflRec& line) {
                             return line.DeltaTwoTheta -
                                    PolyValue(CalibSet.PolyOrder, line.TwoThetaCalc, CalibSet.Coef);
                         }));
            }
    });
    return 0;
}

const Verb calibrate{"calibrate", "CASES.tsv [--window DEGREES] [VARIATION]", CalibrateStandards};

struct Card {
    CrystalSystem System = CrystalSystem::Cubic;
    int Group = 0;
    std::array<float, 6> Cell{};
    std::vector<float> Spacings; // of the card's lines
};

/// The first card of each name among the cubic, trigonal, hexagonal and tetragonal ones.
std::map<QString, Card> ReadCards(const QString& path)
{
    const std::map<QString, CrystalSystem> systems{{"cubic", CrystalSystem::Cubic},
                                                   {"hexagonal", CrystalSystem::Hexagonal},
                                                   {"trigonal", CrystalSystem::Hexagonal},
                                                   {"tetragonal", CrystalSystem::Tetragonal}};
    std::map<QString, Card> cards;
    for (const QString& line : ReadLines(path)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 7 || !systems.contains(f[3]) || f[5].endsWith(":R") || cards.contains(f[1].toLower()))
            continue;
        const std::vector<double> cell = LeadingNumbers(f[6]);
        if (cell.size() < 6)
            continue;
        Card card{systems.at(f[3]), int(Val(f[4])), {}, {}};
        for (const QString& item : f.value(9).split(u' ', Qt::SkipEmptyParts))
            card.Spacings.push_back(float(Val(item.section(u':', 0, 0))));
        for (std::size_t i = 0; i < 6; ++i)
            card.Cell[i] = float(cell[i]);
        cards[f[1].toLower()] = card;
    }
    return cards;
}

void UseCard(const Card& card)
{
    Cell = {};
    Cell.CrystalSystem = card.System;
    Cell.SpaceGroup = card.Group;
    for (std::size_t i = 0; i < 3; ++i) {
        Cell.Lengths[i] = card.Cell[i];
        Cell.Angles[i] = card.Cell[i + 3];
    }
    Cell.TwoThetaLo = CurrentScan.StartAngle;
    Cell.TwoThetaHi = CurrentScan.EndAngle;
}

/// The cards of the single phases of the cases, each once, in the order of the cases.
std::vector<std::pair<QString, Card>> CardsOfCases(const QString& cases, const std::map<QString, Card>& cards)
{
    std::vector<std::pair<QString, Card>> known;
    ForEachCase(cases, [&](const CaseField& field) {
        const QString phase = field("phases").toLower();
        if (field("set") == "single" && cards.contains(phase) &&
            std::ranges::none_of(known, [&](const auto& k) { return k.first == phase; }))
            known.emplace_back(phase, cards.at(phase));
    });
    return known;
}

using CardVisit = std::function<void(const CaseField& field, const QString& name, const Card& card)>;

/// Installs each single phase's pattern, varied, and visits it with each card of its system, or with its own alone
/// where the arguments say "--own".
void ForEachPatternAndCard(const QStringList& arguments, const CardVisit& visit)
{
    const Variation variation = ReadVariation(arguments);
    const std::map<QString, Card> cards = ReadCards(arguments.value(1));
    const std::vector<std::pair<QString, Card>> known = CardsOfCases(arguments.value(0), cards);
    ForEachCase(arguments.value(0), [&](const CaseField& field) {
        const QString phase = field("phases").toLower();
        if (field("set") != "single" || !cards.contains(phase))
            return;
        InstallVaried(CurrentScan, variation);
        for (const auto& [name, card] : known)
            if (card.System == cards.at(phase).System && (name == phase || !arguments.contains("--own")))
                visit(field, name, card);
    });
}

int RefineCells(const QStringList& arguments)
{
    std::optional<CalibSetRec> user; // the settings before the first refinement
    ForEachPatternAndCard(arguments, [&](const CaseField& field, const QString& name, const Card& card) {
        ClearPeakList();
        EnsurePeakList(PeakListNeed::Search);
        CalibSet = user.value_or(CalibSet);
        user = CalibSet;
        UseCard(card);
        Cell.RefineZero = arguments.contains("--zero-term");
        ClampCellRange();
        QStringList doubts;
        if (CalcLines(Reassign::All) > MinPeaksToRefine(Cell.CrystalSystem) &&
            RunCellRefinement(Cell, Refl, CalibSet).Refined)
            doubts = CellDoubts(CalibSet, Cell, Refl);
        else
            CalibSet.StdDev = -1;
        const int terms = ParameterCount(Cell);
        const bool own = name == field("phases").toLower();
        PrintRow(field, name, own, terms, doubts,
                 QString::asprintf("%.5f %.5f %.5f", double(Cell.Lengths[0]), double(Cell.Lengths[1]),
                                   double(Cell.Lengths[2])),
                 Residuals([](const ReflRec& line) { return line.DeltaTwoTheta; }));
    });
    return 0;
}

const Verb cells{"refine-cells", "CASES.tsv REFERENCES.tsv [--own] [--zero-term] [VARIATION]", RefineCells};

/// The sample displacement estimated from the lines of each single phase's card, and of the cards of the others of its
/// system, as from an overlay of that card: the shift, the lines used and what they doubt of it.
int EstimateDisplacements(const QStringList& arguments)
{
    QString searched; // the pattern whose peaks were searched
    ForEachPatternAndCard(arguments, [&](const CaseField& field, const QString& name, const Card& card) {
        if (searched != field("file")) {
            ClearPeakList();
            EnsurePeakList(PeakListNeed::Search);
            searched = field("file");
        }
        // As an overlay of the card gives them, within the pattern.
        ReflList lines;
        for (const float d : card.Spacings)
            if (const float angle = SinToTwoTheta(HalfLambda() / d);
                d > 0 && angle > CurrentScan.StartAngle && angle < CurrentScan.EndAngle)
                lines.Add({.TwoThetaCalc = angle});
        std::ranges::sort(lines.Items(), {}, &ReflRec::TwoThetaCalc);
        const float shift = SampleDisplacement(lines, PeakList, 0);
        const QStringList doubts = DisplacementDoubts(lines, shift);
        std::printf("%s\t%s\t%s\t%d\t%d\t%.4f\t%d\t%s\n", qPrintable(field("file")), qPrintable(name),
                    name == field("phases").toLower() ? "own" : "other", lines.Count(), CountUsed(lines), double(shift),
                    int(doubts.size()), qPrintable(doubts.join(" | ")));
    });
    return 0;
}

const Verb displacements{"displacements", "CASES.tsv REFERENCES.tsv [--own] [VARIATION]", EstimateDisplacements};

} // namespace
} // namespace kelo
