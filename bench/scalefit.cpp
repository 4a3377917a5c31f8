// The scale fit of the simulation on each measured pattern, with the lines of the first card of each of its phases as
// overlays, or a single phase's pattern with the card of another single phase: what the fit gives and how far its
// curve lies from the counts beyond their noise, so that a rule can be judged on the sound fits and on the wrong ones.

#include "cases.h"
#include "engine/core/quantities/angles.h"
#include "engine/model/background.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/refdb/overlaystore.h"
#include "engine/simulation/simulation.h"
#include "numlib/maths/doubt.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"
#include "variation.h"
#include "verb.h"

#include <cstdio>
#include <map>

namespace kelo {
namespace {

struct CardLines {
    float Rir = 0;
    std::vector<LineRec> Lines;
};

/// The first card of each name, by its name in lower case.
std::map<QString, CardLines> ReadCardLines(const QString& path)
{
    std::map<QString, CardLines> cards;
    for (const QString& line : ReadLines(path)) {
        const QStringList f = line.split(u'\t');
        if (f.size() < 10 || cards.contains(f[1].toLower()))
            continue;
        CardLines card{float(Val(f[8])), {}};
        if (f[9].trimmed().isEmpty())
            continue;
        for (const QString& item : f[9].split(u' ', Qt::SkipEmptyParts)) {
            const float d = float(Val(item.section(u':', 0, 0)));
            const int intensity = int(Val(item.section(u':', 1, 1)));
            card.Lines.push_back({.D = d, .Intensity = intensity, .AltIntensity = intensity});
        }
        cards[f[1].toLower()] = card;
    }
    return cards;
}

void Overlay(const QString& name, const CardLines& card)
{
    const int strongest = std::ranges::max(card.Lines, {}, &LineRec::Intensity).Intensity;
    AddOverlay({.FileName = name, .Name = name, .Lines = card.Lines, .ScaleBase = strongest});
    RefOverlay.Last().RIR = card.Rir;
}

int FitScales(const QStringList& arguments)
{
    const std::map<QString, CardLines> cards = ReadCardLines(arguments.value(1));
    const bool background = arguments.contains("--background");
    const bool foreign = arguments.contains("--foreign");
    const Variation variation = ReadVariation(arguments);
    QStringList singles; // the single phases with a card, in the order of the cases
    ForEachCase(arguments.value(0), [&](const CaseField& field) {
        const QString phase = field("phases").toLower();
        if (field("set") == "single" && cards.contains(phase) && !singles.contains(phase))
            singles << phase;
    });
    ForEachCase(arguments.value(0), [&](const CaseField& field) {
        QStringList phases = field("phases").toLower().split(u';');
        if (foreign) {
            if (field("set") != "single" || !singles.contains(phases[0]))
                return;
            phases = {singles[(singles.indexOf(phases[0]) + 1) % singles.size()]};
        }
        InstallVaried(CurrentScan, variation);
        RefOverlay.Clear();
        for (const QString& phase : phases)
            if (cards.contains(phase))
                Overlay(phase, cards.at(phase));
        if (RefOverlay.Empty())
            return;
        ClearBackground();
        SimSettings.AddBackground = background && SampleBackground(Sampling::Quiet);
        SimSettings.NoiseLevel = 0;
        SimSettings.RangeStart = SimSettings.RangeEnd = 0;
        PlotState.ZeroShift = 0;
        std::fflush(stdout); // the notes of the fit, on the standard error, stand before the line of its case
        const bool fitted = DISimulate(SimulationMode::Fit);
        std::fflush(stderr);
        MissedSignal missed;
        if (fitted)
            for (int p = 0; p < CurrentScan.NumPoints(); ++p) {
                const double count = std::max(WorkCounts[p], 1);
                const double base = SimSettings.AddBackground ? BackgroundCurve[p] : 0;
                missed.Add(count, UndoCounts[p], base, count, count);
            }
        QStringList weights;
        for (const OverlayRec& overlay : RefOverlay)
            weights << QString::asprintf("%s:%.1f", qPrintable(overlay.Name), 100.0 * overlay.WtPct);
        std::printf("%s\t%s\t%s\t%d\t%.4f\t%.3f\t%.3f\t%.1f\t%s\t%s\n", qPrintable(field("file")),
                    qPrintable(field("set")), foreign ? "foreign" : "own", int(fitted),
                    double(SimSettings.ResidualError), double(PlotState.ZeroShift), missed.Share(), missed.NoiseRatio(),
                    qPrintable(weights.join(' ')), qPrintable(field("wt_pct")));
    });
    return 0;
}

const Verb scaleFit{"scale-fit", "CASES.tsv REFERENCES.tsv [--background] [--foreign]", FitScales};

} // namespace
} // namespace kelo
