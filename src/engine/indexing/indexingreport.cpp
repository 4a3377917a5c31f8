// The indexing report as an XML document: the options, the peaks and one element for each hit.

#include "engine/indexing/indexinghits.h"
#include "engine/indexing/strings.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/cellrules.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {

namespace {

/// The names of the six systems that indexing can search for, in the order of SystemOn.
QStringList SearchedSystemNames()
{
    QStringList names = FillSystemList(false);
    names.removeAt(int(CrystalSystem::Rhombohedral));
    return names;
}

void AddIndexingXml(XmlNode& root, IndexingState& state, float angleLimit)
{
    // The element of a result holds counts, not rates: the pattern's count time reads 1 while it is made.
    const float dwell = std::exchange(CurrentScan.DwellTime, 1.0F);
    XmlNode& element = XmlAddPattern(root, XmlSafeName("Pattern Indexing"), state.Hits.Count());
    CurrentScan.DwellTime = dwell;
    const CellRec& options = ReportedIndexingOptions(state);
    element.SetAttr("type", IndexingDepthText(options));
    QStringList checked;
    const QStringList names = SearchedSystemNames();
    for (int i = 0; i < int(names.size()); ++i)
        if (options.SystemOn.at(std::size_t(i)))
            checked << names[i];
    element.Add("CellType", checked.join(", "));
    XmlSetAngle(element, "ErrorWindow", FormatNum(options.ErrWindow, 2)).SetAttr("unit", "Two-Theta");
    element.Add("MaximumCell", QString::number(options.MaxCell)).SetAttr("unit", "Angstrom");
    XmlSetAngle(element, "AngleLimit", QString::number(std::nearbyint(ReportedAngleLimit(state, angleLimit))))
        .SetAttr("unit", "Two-Theta");
    element.Add("Figure-of-MeritCutoff", QString::number(options.FomCutoff));
    // The peaks that the last run took, as the window shows them after it; before a run, those of the proposal.
    int counted = int(state.Observed.size());
    if (state.Observed.empty())
        ProposedAngleLimit(counted);
    element.Add("Note", TextBeforeParen(PeakCountText(state, counted)).trimmed());
    for (const QString& doubt : IndexingDoubts(state))
        element.Add("Note", doubt);
    XmlAddPeaks(element.Add("PeakSearch").SetAttr("N", QString::number(XmlPeakCount(PeakContent::Search))),
                PeakContent::Search);

    const QStringList systems = FillSystemList(false);
    const Table hits = HitTable(state, false);
    static const QStringList Cells{"Figure-Of-Merit", "SmithSnyder-FOM", "Unindexed-Peaks", "Unmatched-Lines"};
    static const QStringList Constants{"a", "b", "c", "Alpha", "Beta", "Gamma", "Volume"};
    for (int i = 1; i <= state.Hits.Count(); ++i) {
        const CellRec& hit = state.Hits[i];
        const QStringList& row = hits.Row(i).Cells;
        XmlNode& cell = element.Add("UnitCell");
        cell.SetAttr("n", QString::number(i)).SetAttr("System", systems.value(int(hit.CrystalSystem)));
        for (int c = 0; c < int(Cells.size()); ++c)
            cell.Add(Cells[c], row.value(1 + c).trimmed());
        cell.Add("SpaceGroup", row.value(6).trimmed()).SetAttr("SGCode", QString::number(hit.SpaceGroup));
        for (int c = 0; c < int(Constants.size()); ++c)
            cell.Add(Constants[c], row.value(7 + c).trimmed());
    }
}

} // namespace

bool SaveIndexingReport(const QString& path, IndexingState& state, float angleLimit, bool detailed)
{
    if (IsXmlFile(path))
        return WriteIntoXml(path, [&](XmlNode& root) { AddIndexingXml(root, state, angleLimit); });
    return SaveReport(path, GetResText(Str::PatternIndexingResults), IndexingReportLines(state, angleLimit, detailed));
}

} // namespace kelo
