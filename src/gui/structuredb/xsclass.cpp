// The colours of the structure list: one for each cell type and one for each structure category, which of the two
// colours the rows, and whether they are coloured at all. Changes hold at once.

#include "engine/core/changes.h"
#include "engine/model/searchmatch.h"
#include "engine/model/structurecolors.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/structuredb/strings.h"
#include "gui/structuredb/structurelegend.h"

#include <span>

namespace kelo {
namespace {

// Shows two colour lists side by side and writes each choice straight into the program-wide
// CardClasses and StructColors, so closing the dialog has nothing left to confirm. Both columns
// come from Scheme, which pairs a list with the option that makes its scheme the colouring one.
// Changes end in NoteChange, which announces Changed::Appearance, followed by the lists here too,
// and remembers for the caller that something was changed.
constexpr int LegendPlace = 86;

class xSClass : public Dialog {
public:
    explicit xSClass(const QStringList& categories) : Dialog(WindowId::None, Str::ColorByCategory, LegendPlace)
    {
        const QStringList types{Str::Cubic,        Str::LegendHexagonal, Str::Tetragonal,
                                Str::Orthorhombic, Str::Monoclinic,      Str::Triclinic};
        // Element 0 of CategoryColors is left out, so the first category is shown and edited as
        // CategoryColors[1], the second as CategoryColors[2].
        SetLayout(Column{
            Row{Scheme(StructColoring::CellType, Str::ByCellType, "sList", types, CardClasses.SystemColors),
                Scheme(StructColoring::Category, Str::StructureCategory, "cList", categories,
                       std::span(StructColors.CategoryColors).subspan(1))},
            Row{Check("ColorOK", Str::ApplyClassColors,
                      {[] { return StructColors.Apply; },
                       [this](bool on) {
                           StructColors.Apply = on;
                           NoteChange();
                       }}),
                Stretch{}, Button("cReset", Str::Reset, [this] { ResetColors(); }), CloseButton()},
        });
    }

    // Shares its name with the type behind Changed::Appearance; this works because a name before
    // :: is looked up among types and namespaces only.
    bool Changed() const { return m_changed; }

private:
    Item Scheme(StructColoring scheme, ResText title, const QString& name, const QStringList& entries,
                std::span<ColorRef> colors)
    {
        // The labels are captured by copy because the constructor's list of types is gone once it
        // returns. The span refers to the shared colours themselves, so a refill shows what pick
        // has written. Rows stop at the shorter of the two.
        const auto fill = [entries, colors] {
            Table table{.Columns = {{{}, Align::Left}}};
            for (std::size_t i = 0; i < std::size_t(entries.size()) && i < colors.size(); ++i) {
                TableRow& row = table.AddRow({entries[qsizetype(i)]});
                row.Color = row.Swatch = ToQColor(colors[i]);
            }
            return table;
        };
        const auto pick = [this, colors](int row) {
            // Rows count from 1 and colours from 0: row 3 of the cell types is SystemColors[2].
            // When no colour comes back, nothing is written or announced.
            if (const std::optional<ColorRef> color = ChooseColor(colors[std::size_t(row - 1)], this)) {
                colors[std::size_t(row - 1)] = *color;
                NoteChange();
            }
        };
        auto& list = ListView(name, {.Fill = fill, .Follows = Changed::Appearance, .OnSelect = pick});
        list.WithoutHeader().setSelectionMode(QAbstractItemView::NoSelection);
        list.setFocusPolicy(Qt::NoFocus);
        list.setFixedSize(std::max(list.WidthOfColumns(), 10 * fontMetrics().averageCharWidth()),
                          8 * fontMetrics().height());
        list.clearSelection(); // a highlight would hide the colour
        const Bound<bool> chosen([scheme] { return StructColors.ColorBy == scheme; },
                                 [this, scheme](bool on) {
                                     // A call with false changes nothing. The exchange stores the
                                     // new scheme and returns the old one, so choosing the scheme
                                     // already set sends no notice.
                                     if (on && std::exchange(StructColors.ColorBy, scheme) != scheme)
                                         NoteChange();
                                 });
        return Column{Option(Indexed("optType", int(scheme)), title, chosen), list};
    }

    void NoteChange()
    {
        m_changed = true;
        Notify(Changed::Appearance);
    }

    /// Every colour becomes that of the window text, and the rows are no longer coloured.
    void ResetColors()
    {
        CardClasses.SystemColors.fill(SystemColor::WindowText);
        StructColors.CategoryColors.fill(SystemColor::WindowText);
        StructColors.Apply = false;
        NoteChange();
    }

    bool m_changed = false;
};

} // namespace

bool OpenStructureLegend(const QStringList& categories)
{
    xSClass legend(categories);
    legend.Open();
    return legend.Changed();
}

} // namespace kelo
