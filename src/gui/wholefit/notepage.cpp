// The Note tab of the fitting window: the notes of the set-up and the log of the last refinement; and the EPS tab:
// the parameters with their values, ESDs and shifts.

#include "engine/core/changes.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/wholefit.h"
#include "gui/core/notekeys.h"
#include "gui/kit/lists/tableview.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/numbertext.h"

#include <QKeyEvent>

#include <cmath>

namespace kelo {
namespace {

constexpr int SmallestNotes = 450; // twips

/// The parameter table. Many fields change what is refined without a notice, so it looks at every refresh whether
/// its rows still stand for the parameters to be refined.
class ParamTableView : public TableView {
public:
    ParamTableView(WholeFitView& view, ListContent content) : TableView("eList", std::move(content)), m_view(view) {}

protected:
    void ShowValue() override
    {
        if (isVisible() && !m_view.Refining && ParamTableKey(CurrentWPFModel) != m_view.ParamsOf)
            FillpList();
        TableView::ShowValue();
    }

private:
    WholeFitView& m_view;
};

Table CorrelationTable(const WholeFitView& view)
{
    Table table{.Columns = {{"p1", Align::Left}, {"p2", Align::Left}, {"cc"}}};
    const WPFResult& result = LastWPFResult;
    for (const ResultListRow& row : ResultListRows(result, result.CorrelationCutoff, view.ProfileCorrelations))
        table.AddRow({row[0], row[1], row[2]});
    return table;
}

} // namespace

void EnsureParamTable(WholeFitView& view)
{
    if (view.Refining)
        return;
    std::vector<std::array<int, 5>> key = ParamTableKey(CurrentWPFModel);
    if (key != view.ParamsOf) {
        ClearShiftList(view);
        view.ParamsOf = std::move(key);
    }
    if (!view.Params.Rows.Rows.empty() || LoadSGTables(true))
        return;
    const WPFParamList list = RefinedParams(CurrentWPFModel, CurrentWPFData(), view.Options());
    FillParamTable(view.Params, list.Model, list.Numbering, list.Rounds, list.Values, LastRoundOf(CurrentWPFModel));
}

void ClearShiftList(WholeFitView& view)
{
    if (!view.Refining)
        view.Params.Rows.Rows.clear();
}

bool HasCorrelations(const WholeFitView& view)
{
    return CorrelationTable(view).RowCount() > 0;
}

Item NotePage(WholeFitView& view)
{
    auto& notes = Memo(Indexed("txtAll", 6), CurrentWPFModel.Notes).Tip(Str::NoteTip);
    AddNoteKeys(notes);
    auto& log = Memo(Indexed("txtAll", 7), {[] { return LastWPFResult.Log.join('\n'); }, [](const QString&) {}})
                    .ReadOnly()
                    .FixedPitch();
    Split split(Qt::Vertical, notes, log);
    // The notes keep the height that the divider gives them.
    KeepSplitLength(split, view.Settings.NotesHeight, SmallestNotes);
    return split;
}

Item EpsPage(WholeFitView& view)
{
    auto& parameters =
        *new ParamTableView(view, {.Fill =
                                       [&view] {
                                           EnsureParamTable(view);
                                           return view.Params.Rows;
                                       },
                                   .Follows = Changed::Fits,
                                   // Sorted once by the text of the column, but not while the rows
                                   // follow a refinement.
                                   .OnHeaderClick =
                                       [&view](int column) {
                                           if (view.Refining)
                                               return;
                                           SortParamTable(view.Params, column);
                                           Notify(Changed::Fits);
                                       },
                                   .OnKey =
                                       [&view](TableView&, const QKeyEvent& key) {
                                           if (!key.matches(QKeySequence::Copy))
                                               return false;
                                           Table table = view.Params.Rows;
                                           table.Title = WPFReportTitle(CurrentWPFModel, PatternTitle());
                                           CopyListToClipboard(table, {.Pattern = PatternLines::Without});
                                           return true;
                                       }});
    parameters.VisibleIf([&view] { return !(view.ListsEnlarged && view.ShowCorrelations); });
    // A double click hides the correlations, which the Report menu shows again.
    auto& correlations = *new TableView("vList", {.Fill = [&view] { return CorrelationTable(view); },
                                                  .Follows = Changed::Fits,
                                                  .OnDoubleClick =
                                                      [&view](int) {
                                                          view.ShowCorrelations = false;
                                                          Notify(Changed::Fits);
                                                      },
                                                  .OnRightClick = [&view](int, int) { ToggleListSize(view); }});
    correlations
        .Tip([&view] {
            const QString hint = ResizeListHint(view).Get();
            return hint.isEmpty() ? QString(Str::CorrelationsTip) : QString(Str::CorrelationsTip) + "\n" + hint;
        })
        .VisibleIf([&view] { return view.ShowCorrelations; });
    // The text is the caption as it stands: its ampersand is no accelerator.
    auto& log = Check(Indexed("cMisc", 5), QString(Str::LogShiftsTip).replace('&', "&&"), view.LogValues);
    return Column{Grow(Split(Qt::Horizontal, Grow(parameters), correlations)), Row{log, Stretch{}}};
}

} // namespace kelo
