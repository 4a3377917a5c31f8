#include "engine/wholefit/overlayphase.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/scans.h"
#include "engine/structures/massabsorption.h"
#include "engine/wholefit/indexcell.h"
#include "platform/numbertext.h"

#include <cmath>

namespace kelo {

namespace {

constexpr int OverlayRIRError = 5; // percent

} // namespace

WPFPhase* AddOverlayPhase(WPFModel& model, const OverlayRec& overlay, const CellRec& cell, float formulaUnits,
                          double scanEnd, const QString& cardNumber)
{
    std::vector<PhaseRefLineRec> lines;
    float last2T = 0;
    for (const LineRec& line : overlay.Lines) {
        // Where the overlay shows the line on the pattern: at the pattern's wavelength, which may not be the one that
        // the overlay was laid on with, as for an overlay kept from a pattern of another anode.
        const float twoTheta = OverlayLineTwoTheta(overlay, line);
        if ((line.H == 0 && line.K == 0 && line.L == 0) || twoTheta >= scanEnd + OverlayLinesBeyondScan)
            continue;
        PhaseRefLineRec ref;
        ref.Hkl = {line.H, line.K, line.L};
        ref.RefI = line.Intensity;
        ref.RefI2 = line.AltIntensity;
        lines.push_back(ref);
        last2T = twoTheta;
    }
    if (lines.empty())
        return nullptr;
    WPFPhase& phase = AddStructurelessPhase(model, cell, lines);
    phase.Rec.RIRErrPct = OverlayRIRError;
    phase.Rec.RIR = overlay.RIR;
    phase.Rec.Pen = static_cast<int>(overlay.Color);
    phase.Model.IScale = overlay.ScaleBase;
    phase.Model.MaxRef2T = last2T;
    phase.Model.Name = overlay.Name.trimmed();
    phase.Model.Formula = overlay.Formula.trimmed();
    phase.Model.CardNumber = cardNumber;
    if (formulaUnits > 0)
        phase.Model.Header.FormulaUnits = formulaUnits;
    // The specimen's absorption, which the absorption and Brindley corrections take, needs every phase's. The card's
    // density is that of its own cell; the same contents in the cell that the overlay's corrections moved are denser or
    // lighter by the change of its volume, as they are when the fit refines the cell.
    const double volumeChange = std::pow(double(overlay.DRatio), 3) * std::sqrt(double(overlay.AxialRatioChange));
    phase.Model.Header.Density =
        volumeChange > 0 ? static_cast<float>(overlay.Density / volumeChange) : overlay.Density;
    phase.Model.Header.MassAbsorption = overlay.MAC != 0 ? overlay.MAC : FormulaMAC(phase.Model.Formula);
    phase.ListText = RefOverlayCaption(overlay, false) + " (" + cardNumber + ", 2T=" + FormatNum(last2T, 1) + ")";
    return &phase;
}

std::vector<OverlaidScanLook> OverlaidScanLooks()
{
    std::vector<OverlaidScanLook> scans;
    for (const Pattern& scan : OverlaidScans)
        scans.push_back({scan.ScanScale, int(scan.LineColor)});
    return scans;
}

void FillScanPhases(WPFModel& model, const std::vector<OverlaidScanLook>& scans)
{
    model.OverlayPhases.clear();
    for (const OverlaidScanLook& scan : scans) {
        OverlayPhaseRec& o = model.OverlayPhases.emplace_back();
        o.Pen = scan.Pen;
        SetParam(o.PatternScale, scan.Scale);
        o.PatternScale.Round = 1;
        o.PatternScale.Flag = false;
    }
}

bool TakeChangedScanScales(WPFModel& model, std::vector<float>& seen, const std::vector<OverlaidScanLook>& scans)
{
    bool included = false;
    for (std::size_t k = 0; k < scans.size() && k < seen.size() && int(k) < model.OverlayPhases.Count(); ++k)
        // A scale that the model holds already, as the one that a refinement gave the scan, keeps its start and ESD.
        if (WPFParamRec& scale = model.OverlayPhases[int(k)].PatternScale;
            scans[k].Scale != seen[k] && scans[k].Scale != scale.Value) {
            SetParam(scale, scans[k].Scale);
            included = included || scale.Flag;
        }
    seen.clear();
    for (const OverlaidScanLook& scan : scans)
        seen.push_back(scan.Scale);
    return included;
}

int PhaseOfCard(const WPFModel& model, const QString& cardNumber)
{
    for (int i = 0; i <= model.LastPhase(); ++i)
        if (!cardNumber.isEmpty() && model.Phases[i].Model.CardNumber == cardNumber)
            return i;
    return -1;
}

} // namespace kelo
