/*
 * Edits the filters by data source, class, density, I/Ic, subfile and strongest lines. Sources,
 * classes and the two ranges are copied into the dialog and go back to MaskFilter and RangeFilter
 * on OK or Clear. The subfile and the strongest lines are bound to the shared filters themselves,
 * so a cancel does not undo them. On OK, Store copies the values back, has them settled and
 * reports whether a criterion is left, on which the shared store button closes the dialog as
 * accepted or rejected.
 */
#include "engine/model/searchmatch.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/retrieval/filterentry.h"
#include "gui/refdb/filters/filterdialog.h"
#include "gui/refdb/filters/strings.h"

namespace kelo {
namespace {

constexpr int MiscPlace = 33;

QStringList SubfileNames()
{
    QStringList names;
    // Includes SubfileCount itself, since a name's position in the list must equal the subfile's
    // number.
    for (int subfile = 0; subfile <= SubfileCount; ++subfile)
        names << SubfileName(Subfile(subfile));
    return names;
}

NumberField& TopLineField(int end)
{
    // Stored in hundredths, so 334 is shown as 3.34.
    const Bound<double> value{[end] { return RangeFilter.TopLines[end] / 100.0; },
                              [end](double typed) { SetTopLine(end, typed); }};
    return Number(Indexed("Top3L", end), value).Decimals(2).StoreOnLeaving();
}

/// Its values are stored as they are entered.
Item StrongestLinesGroup()
{
    const Bound<int> unit{[] { return int(RangeFilter.LineUnit); }, [](int u) { SetTopLineUnit(TopLineUnit(u)); }};
    const std::array captions{Str::Line1, Str::Line2, Str::Line3};
    std::vector<std::vector<Item>> rows;
    for (int line = 0; line < 3; ++line) {
        // A line owns two neighbouring slots: index 2, the third line, has 4 and 5.
        const auto clear = [line] { RangeFilter.TopLines[2 * line] = RangeFilter.TopLines[2 * line + 1] = 0; };
        // Labels 0 and 1 belong to the density and I/Ic rows, so these start at 2.
        rows.push_back(
            {ClearableLabel(2 + line, captions[line], clear), TopLineField(2 * line), TopLineField(2 * line + 1)});
    }
    return ClearableGroup(
        Str::StrongestLines,
        Column{Options("MiscDsp", {Str::DSpacing, Str::TwoTheta}, unit).Across(), Grid(rows), Stretch{}},
        [] { RangeFilter.TopLines = {}; });
}

// The clear handler refers to range itself, which must outlive the row; xMisc passes its own
// members.
std::vector<Item> RangeRow(int label, ResText caption, const QString& name, FilterRange& range, int decimals)
{
    const auto field = [&](int end, float& value) -> Item {
        return Number(Indexed(name, end), value).Range(0, 999).Clamp().Decimals(decimals);
    };
    return {ClearableLabel(label, caption, [&range] { range = {}; }), field(0, range.Low), field(1, range.High)};
}

class xMisc : public FilterDialog {
public:
    explicit xMisc(FilterMode mode);

private:
    void ClearShown();
    void ClearAll();
    void StoreShown() const;
    bool Store();

    int m_sources = MaskFilter.SourceMask;
    int m_classes = MaskFilter.ClassMask;
    FilterRange m_iic = RangeFilter.IIcRange;
    FilterRange m_density = RangeFilter.DensityRange;
};

xMisc::xMisc(FilterMode mode) : FilterDialog(WindowId::xMisc, Str::MiscellaneousTitle, MiscPlace, mode)
{
    // The subfile starts anew at each opening, whatever the mode, and a cancel does not restore
    // it.
    MaskFilter.SubfileFilter = Subfile::None;
    // Trimming starts with blank fields; the strongest lines are erased in RangeFilter at once,
    // the rest not before OK or Clear.
    if (mode == FilterMode::Trimming)
        ClearShown();
    const QStringList sources{Str::Diffractometer, Str::Calculated, Str::Densitometer, Str::FilmVisual, Str::Unknown};
    const QStringList classes{Str::CommonClass, Str::IntermediateClass, Str::UncommonClass};

    SetLayout(Column{
        Row{BitGroup(Str::DataSourceCaption, "sCheck", sources, m_sources),
            BitGroup(Str::PdfClass, "qCheck", classes, m_classes),
            Panel("TopLines", Column{StrongestLinesGroup()}).EnabledIf([mode] { return mode != FilterMode::Search; })},
        Row{Grid{RangeRow(0, Str::DensityRange, "MiscDxm", m_density, 3),
                 RangeRow(1, Str::IIcRange, "MiscRIR", m_iic, 2),
                 {Str::SubfileId, Choice("sList", SubfileNames(), MaskFilter.SubfileFilter)}},
            Stretch{}},
        Row{Grow(DatabaseList()), Button("EraseOK", Str::Clear, [this] { ClearAll(); }), HelpButton(),
            StoreButton("MiscOK", [this] { return Store(); }), QuitButton("MiscQuit")},
    });
}

void xMisc::ClearShown()
{
    m_sources = m_classes = 0;
    m_iic = m_density = {};
    RangeFilter.TopLines = {};
}

// Acts at once, without OK, and also drops the author and years of the literature search, but
// keeps its journal and kind.
void xMisc::ClearAll()
{
    ClearShown();
    StoreShown();
    MaskFilter.SubfileFilter = Subfile::None;
    RangeFilter.LineUnit = TopLineUnit::DSpacing;
    LitRefAuthor.clear();
    LitRefOpts.FirstYear = LitRefOpts.LastYear = 0;
}

void xMisc::StoreShown() const
{
    MaskFilter.SourceMask = m_sources;
    MaskFilter.ClassMask = m_classes;
    RangeFilter.IIcRange = m_iic;
    RangeFilter.DensityRange = m_density;
}

bool xMisc::Store()
{
    StoreShown();
    const bool hasCriterion = SettleMiscFilter(MaskFilter, RangeFilter.IIcRange, RangeFilter.DensityRange);
    SMParams.UseDataFilter &= hasCriterion;
    TopLinesOn = HasTopLineWindow();
    // Line windows alone are a criterion except in Search mode, where their panel is disabled.
    return hasCriterion || (TopLinesOn && Mode() != FilterMode::Search);
}

} // namespace

bool ShowMiscFilter(FilterMode mode)
{
    return OpenWindow<xMisc>(mode);
}

} // namespace kelo
