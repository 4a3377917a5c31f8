#include "engine/workspace/structures/icsdcheckplot.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/workspace.h"
#include "engine/model/plotstate.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/overlaystore.h"
#include "engine/simulation/icsdcheck.h"
#include "engine/workspace/clearing.h"
#include "platform/paths.h"

#include <QDateTime>

namespace kelo {

namespace {

/// The pattern of a card's lines, named after the card as a simulation from its overlay is.
Pattern CardPattern(const IcsdCheckedEntry& e)
{
    const OverlayRec overlay = OverlayOfCard(*e.Card);
    Pattern scan{{.FormatCode = PatternFormat::KeloAscii,
                  .FileName = CheckFileName('P' + OverlayPDFNum(overlay)) + ".dif",
                  .FileDate = QDateTime::currentDateTime(),
                  .Title = RefOverlayCaption(overlay, false),
                  .Simulated = Simulation::FromLines,
                  .StartAngle = e.Start,
                  .StepSize = e.Step,
                  .Anode = PlotState.AnodeIndex}};
    scan.Counts = *e.CardPattern;
    scan.UpdateExtent();
    return scan;
}

} // namespace

void ShowCheckedEntry(const IcsdCheckedEntry& e)
{
    if (e.EntryPattern) {
        TurnOnOops(DerivedKind::Simulation, *e.EntryPattern);
    } else {
        ClearPDF();
        PlotState.XLock = PlotState.YLock = false;
        Command::InstallSimulation(CardPattern(e));
        LoadOverlayCard(*e.Card);
    }
}

} // namespace kelo
