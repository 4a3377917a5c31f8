#include "engine/overlays/overlayoutput.h"

#include "engine/core/activitylog.h"
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/listreports.h"
#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/core/registration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/overlays/overlaylist.h"
#include "engine/overlays/strings.h"
#include "engine/processing/calibration/linelist.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/phaselists.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/simulation/overlayphases.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr float FallbackWidth = 0.1F; // degrees, where the instrument's is too small for the step

/// All that the wavelength reaches.
NumberedList<LineRec> ReachableLines(const OverlayRec& overlay)
{
    return BuildLineList(overlay, 0, 180);
}

/// Says how many lines of the overlay the wavelength does not reach, which `reached` lacks.
void TellLinesLeftOut(const OverlayRec& overlay, const NumberedList<LineRec>& reached)
{
    if (const auto left = overlay.Lines.size() - std::size_t(reached.Count()); left > 0)
        ShowMsg(ResTextSub(Str::LinesLeftOut, NumText(left), NumText(overlay.Lines.size())), Msg::Information);
}

const Registration registration{[] { Command::SaveDIL.Handle(SaveDIL); }};

} // namespace

bool SaveDIL(const QString& path)
{
    Table table = OverlayListTable();
    table.Columns.front().Caption = table.Columns.front().Caption.trimmed();
    // The window lists the weights that the overlays keep, to be typed; the file gives no weight that is not of the
    // phase's scale as though it were a result.
    for (int row = 1; row <= table.RowCount(); ++row)
        if (!WeightIsOfScale(RefOverlay[row]))
            table.Rows[std::size_t(row - 1)].Cells[int(OverlayColumn::WtPct)] = QStringLiteral("?");
    return SaveReport(path, table.Title, QStringList{QString()} + TableLines(table), PatternLines::With, "dil");
}

bool SaveOverlayList(const QString& path)
{
    switch (PhaseListKind(path)) {
    case ListKind::Overlays:
        return SaveDIL(path);
    case ListKind::Xml:
        return Command::SaveXmlFile(XmlContent::ReferenceOverlays, path);
    default:
        return WritePhaseList(path, std::as_const(RefOverlay).Items());
    }
}

bool SaveOverlayLines(int overlay)
{
    const OverlayRec& list = RefOverlay[overlay];
    const auto path = FileDialog({.Mode = FileDialogMode::Save,
                                  .Folder = WorkFolder,
                                  .FileName = u'P' + OverlayPDFNum(list) + ".dsp",
                                  .Extension = "*.dsp",
                                  .Filter = Str::DListTitle});
    if (!path)
        return false;
    const NumberedList<LineRec> lines = ReachableLines(list);
    if (!WriteDListFile(*path, list, lines.Items()))
        return false;
    TellLinesLeftOut(list, lines);
    return true;
}

void OverlayToPeaks(int overlay)
{
    const OverlayRec& list = RefOverlay[overlay];
    const double countsPerUnit = double(list.IScale) * CurrentScan.MaxCount / std::max(list.ScaleBase, 1);

    const NumberedList<LineRec> lines = ReachableLines(list);
    NumberedList<PeakRec> peaks;
    for (const LineRec& line : lines) {
        if (peaks.Count() == MaxPeaks)
            break;
        const int counts = ClampToInt(countsPerUnit * LineIntensity(line));
        // The sticks stand on the shown scale, the pattern's zero shift added; a peak holds the pattern's own angle.
        const float twoTheta = line.TwoTheta - PlotState.ZeroShift;
        peaks.Add({.TwoTheta = twoTheta,
                   .FWHM = InstrumentFWHM(twoTheta, FallbackWidth),
                   .Height = counts,
                   .Area = counts,
                   .H = line.H,
                   .K = line.K,
                   .L = line.L});
    }
    PeakList = std::move(peaks);
    PeakHeader.SearchedScans.reset();
    PeakHeader.ListSearch.reset(); // laid on the lines, of no search
    PeakListKeptFrom.clear();      // laid on this pattern, in place of any kept from another
    PeakHeader.LineMatch = 0;
    WriteLog(Str::DListPeaksTip, SpInBrackets(RefOverlayCaption(list, true)));
    AfterPeakChange();
    if (lines.Count() > MaxPeaks)
        ShowMsg(ResTextNum(Str::PeakListIsFull, MaxPeaks), Msg::Information);
    TellLinesLeftOut(list, lines);
}

} // namespace kelo
