/*
 * Turns the lines of a hit into angles, counts and texts that the results panes share.
 * CalcHitSticks combines HitLineAngle and HitLineCounts on a plot map, and each stick carries the
 * index of its line so that callers can get back to hit.Lines. Legends and line labels choose
 * between name and formula through GoesByName.
 */
#include "engine/graphics/match/hitsticks.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/anodes.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/services/view/visiblepoints.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

double ShareOfStrongest(const CardEntry& hit, const LineRec& line)
{
    // The floor of 1 avoids a division by zero for a hit without intensities.
    return double(line.Intensity) / std::max(hit.MaxIntensity, 1);
}

/// A name that is all in brackets, as "(Cr.938V.062)N", has no short form, and the formula stands for it.
bool GoesByName(const CardEntry& hit)
{
    return hit.IsMineral() && !RefDbOptions.FormulaMineralsOnly && !ShortPhaseName(hit.Name).isEmpty();
}

QString PhaseLabel(const CardEntry& hit)
{
    constexpr int LongestLabel = 32;
    const QString name = ShownPhaseName(hit.Name);
    const QString formula = hit.Formula.trimmed();
    if (name.isEmpty())
        return formula;
    // The limit counts the two texts without the separator, so a joined label can reach 35
    // characters.
    const bool joined =
        !GoesByName(hit) && !formula.isEmpty() && formula != name && name.size() + formula.size() <= LongestLabel;
    return joined ? name + " - " + formula : name;
}

} // namespace

std::vector<int> TaggedHits()
{
    std::vector<int> tagged;
    for (int hit = 1; hit <= SMHits.Count() && std::ssize(tagged) < MostTaggedHits; ++hit) {
        if (SMHits[hit].Checked)
            tagged.push_back(hit);
    }
    return tagged;
}

float HitLineAngle(const CardEntry& hit, const LineRec& line)
{
    const bool matched = SMState.ApplyLineScaling;
    const double d = line.D * (matched && hit.DRatio > 0 ? hit.DRatio : 1);
    // A spacing of zero or less takes a sine of 1, which puts the line at 180 degrees before any
    // shift.
    return SinToTwoTheta(d > 0 ? HalfLambda() / d : 1) + (matched ? hit.Shift2T : 0);
}

float ShownHitScale(const CardEntry& hit)
{
    return SMState.ApplyLineScaling && hit.IScale != 0 ? hit.IScale : 1;
}

double HitLineCounts(const CardEntry& hit, const LineRec& line)
{
    // A line of 50 in a hit whose strongest is 100, at a scale of 0.4 and a full scale of 10000,
    // stands at 2000 counts.
    return ShareOfStrongest(hit, line) * ShownHitScale(hit) * GetFullScale();
}

std::vector<Stick> CalcHitSticks(const PlotMap& map, const CardEntry& hit)
{
    std::vector<Stick> sticks;
    for (int index = 0; const LineRec& line : hit.Lines) {
        if (const float angle = HitLineAngle(hit, line); angle >= map.View().ViewFrom && angle < map.View().ViewTo)
            sticks.push_back({index, angle, map.MarkTop(angle, HitLineCounts(hit, line))});
        // Counts the lines outside the view too, otherwise the stick's index would point to
        // another line.
        ++index;
    }
    return sticks;
}

std::optional<float> StrongLineBelow(const CardEntry& hit, float start)
{
    for (const LineRec& line : hit.Lines) {
        if (HitLineAngle(hit, line) < start && 100 * ShareOfStrongest(hit, line) > SMParams.LowAngleAlert)
            return HitLineAngle(hit, line);
    }
    return {};
}

QString HitLegendText(const CardEntry& hit)
{
    return RefDbOptions.PDFNumLegends ? CardPDFNum(hit) : PhaseLabel(hit);
}

QString LineLabelText(const CardEntry& hit, const LineRec& line, LineLabelItems items)
{
    QString text;
    if (items.Phase)
        text = GoesByName(hit) ? ShownPhaseName(hit.Name) : hit.Formula.trimmed();
    if (items.Hkl)
        text += MillerText(line.Hkl());
    if (!items.Intensity)
        return text;
    const QString percent = Format(ShareOfStrongest(hit, line), "#0%");
    // Whole percents turn a share of 0.004 into 0%, which is written as <1% with no equals sign.
    if (percent == "0%")
        return text + "<1%";
    return text.isEmpty() ? percent : text + '=' + percent;
}

} // namespace kelo
