// The colours of the three classifications of cards, and which of them colours the lists. Changes hold at once; the
// window counts as accepted when there were any.

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/registration.h"
#include "engine/model/searchmatch.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/searchmatch/results/strings.h"

namespace kelo {
namespace {

constexpr int LegendPlaceNumber = 85;

class xClass : public Dialog {
public:
    xClass();

    // The result passed in is ignored: however the window closes, it reports Accepted once
    // m_changed is set.
    void done(int) override { Dialog::done(m_changed ? Accepted : Rejected); }

private:
    Item Scheme(ClassScheme scheme, ResText title, const QString& listName, const QStringList& classes,
                std::span<ColorRef> colors);
    void NoteChange();
    void ResetColors();

    bool m_changed = false;
};

QString Marked(const QString& text, char letter)
{
    return text + " (" + letter + ')';
}

xClass::xClass() : Dialog(WindowId::xClass, Str::ClassLegendTitle, LegendPlaceNumber)
{
    // The order of the names in these lists is the order of the colours, since Scheme pairs them
    // by position.
    const QStringList systems{CellType(CardSystem::Cubic),      Str::LegendHexagonal,
                              CellType(CardSystem::Tetragonal), CellType(CardSystem::Orthorhombic),
                              CellType(CardSystem::Monoclinic), CellType(CardSystem::Triclinic)};
    const QStringList sources{Marked(Str::Diffractometer, 'D'), Marked(Str::Calculated, 'C'),
                              Marked(Str::Densitometer, 'F'), Marked(Str::FilmVisual, 'V'),
                              Marked(CellType(CardSystem::None), 'X')};
    const QStringList classes{Str::CommonClass, Str::IntermediateClass, Str::UncommonClass,
                              Marked(Str::Calculated, 'C')};
    // One array serves two schemes: the five sources take entries 0 to 4, and the four classes
    // start at entry 5. A name added to the sources moves the classes along by itself, but the
    // array must hold a colour for each name of both.
    const std::span kindColors(CardClasses.KindColors);

    SetLayout(Column{
        Row{
            Scheme(ClassScheme::CrystalSystem, Str::ByCellType, "sList", systems, CardClasses.SystemColors),
            Scheme(ClassScheme::DataSource, Str::DataSourceCaption, "dList", sources, kindColors),
            Scheme(ClassScheme::PatternClass, Str::PdfClass, "cList", classes, kindColors.subspan(sources.size())),
        },
        Row{
            Check("ColorOK", Str::ApplyClassColors, CardClasses.ColorHits).OnChange([this] { NoteChange(); }),
            Stretch{},
            Button("cReset", Str::Reset, [this] { ResetColors(); }),
            CloseButton(),
        },
    });
}

// Builds one column: an option that makes the scheme the current one, above a list of its classes
// in their colours.
Item xClass::Scheme(ClassScheme scheme, ResText title, const QString& listName, const QStringList& classes,
                    std::span<ColorRef> colors)
{
    // The span looks into CardClasses itself, so a refill after Changed::Appearance shows the
    // colours as they are by then. The names are copied, because the caller's lists are gone when
    // the constructor ends.
    const auto fill = [classes, colors] {
        Table table{.Columns = {{{}, Align::Left}}};
        for (std::size_t entry = 0; const QString& name : classes) {
            TableRow& row = table.AddRow({name});
            row.Color = row.Swatch = ToQColor(colors[entry++]);
        }
        return table;
    };
    // Rows count from 1 and colours from 0, so row 3 changes colors[2]. When the choice yields no
    // colour, nothing changes and the window is not marked as changed.
    const auto PickClassColor = [this, colors](int row) {
        if (const std::optional<ColorRef> color = ChooseColor(colors[row - 1], this)) {
            colors[row - 1] = *color;
            NoteChange();
        }
    };
    auto& list = ListView(listName, {.Fill = fill, .Follows = Changed::Appearance, .OnSelect = PickClassColor});
    list.WithoutHeader().setSelectionMode(QAbstractItemView::NoSelection);
    list.setFocusPolicy(Qt::NoFocus);
    // Eight lines of height for all three lists, though they hold six, five and four names, keep
    // the columns equally tall.
    list.setFixedSize(list.WidthOfColumns(), 8 * fontMetrics().height());
    list.clearSelection(); // A highlight would hide the colour.

    const Bound<bool> chosen([scheme] { return CardClasses.HitClassMode == scheme; },
                             [this, scheme](bool on) {
                                 // The option that loses its mark reports false and is passed
                                 // over. The exchange stores the new scheme and hands back the old
                                 // one, so choosing the current scheme again is no change.
                                 if (on && std::exchange(CardClasses.HitClassMode, scheme) != scheme)
                                     NoteChange();
                             });
    return Column{Option(Indexed("optHit", static_cast<int>(scheme)), title, chosen), list};
}

void xClass::NoteChange()
{
    // Called after the new value is stored, since the lists refill from CardClasses on this
    // notice.
    m_changed = true;
    Notify(Changed::Appearance);
}

void xClass::ResetColors()
{
    // KindColors covers the data sources and the pattern classes together. The chosen scheme,
    // HitClassMode, stays as it is.
    CardClasses.KindColors.fill(CardClassesRec::Text);
    CardClasses.SystemColors.fill(CardClassesRec::Text);
    CardClasses.ColorHits = false;
    NoteChange();
}

const Registration registration{[] { RegisterWindow<xClass>(WindowId::xClass); }};

} // namespace
} // namespace kelo
