/*
 * Filters cards by the amounts of up to five elements, laid out as a triangle with one row for
 * each number of elements. Fields and options write straight to StoichFilter, so a cancel does not
 * bring back what was typed over. ShowStoichFilter records acceptance in StoichFilter.Entered.
 */
#include "engine/model/cardfilters.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/databases.h"
#include "gui/kit/controls/events.h"
#include "gui/refdb/filters/filterdialog.h"
#include "gui/refdb/filters/strings.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

constexpr int StoichPlace = 29;
constexpr int ClassCount = 5;

void ClearAmounts()
{
    StoichFilter.Amount = {};
}

/// Entering it chooses its row.
NumberField& AmountField(int row, int column)
{
    constexpr double Largest = 100'000;
    // The rows lie one after another, each one slot longer than the last: row 2 starts at slot 3,
    // so its column 1 is slot 4, and the triangle ends at slot 14.
    const int slot = row * (row + 1) / 2 + column;
    // Kept in hundredths, so 1.5 is stored as 150; a negative amount or one above Largest becomes
    // 0, which shows as blank.
    const Bound<double> amount{
        [slot] { return StoichFilter.Amount[slot] / 100.0; },
        [slot](double typed) { StoichFilter.Amount[slot] = typed < 0 || typed > Largest ? 0 : ToInt(100 * typed); }};
    auto& field = Number(Indexed("sRatio", slot), amount).Format([](double value) {
        return value == 0 ? QString() : FormatNum(value, 2);
    });
    WatchEvents(field, QEvent::FocusIn, [row](QEvent&) {
        StoichFilter.Class = row;
        RefreshControls();
        return false;
    });
    return field;
}

Item AmountTriangle()
{
    const std::array classes{Str::OneElement, Str::Binary, Str::Ternary, Str::Quartet, Str::Quintet};
    std::vector<Item> cells{Item()};
    for (int column = 0; column < ClassCount; ++column) {
        LabelField& heading = ClearableLabel(column, QChar('A' + column), ClearAmounts);
        heading.setAlignment(Qt::AlignCenter);
        cells.emplace_back(heading);
    }
    for (int row = 0; row < ClassCount; ++row) {
        cells.emplace_back(Option(Indexed("sOption", row), classes[row], Is(StoichFilter.Class, row)));
        // Places right of the diagonal get an empty item, so that a row still fills six cells of
        // the grid.
        for (int column = 0; column < ClassCount; ++column)
            cells.push_back(column <= row ? Item(AmountField(row, column)) : Item());
    }
    return Grid(ClassCount + 1, cells);
}

class xForm : public FilterDialog {
public:
    explicit xForm(FilterMode mode) : FilterDialog(WindowId::xForm, Str::StoichiometryTitle, StoichPlace, mode)
    {
        // Class serves as a row number, so it must lie between 0 and 4 before the options read it.
        StoichFilter.Class = std::clamp(StoichFilter.Class, 0, ClassCount - 1);
        if (mode == FilterMode::Trimming)
            ClearAmounts();
        if (mode == FilterMode::Retrieval)
            RefDbOptions.CurrentRefDB = ValidateDbIndex(RefDbOptions.CurrentRefDB);

        SetLayout(Column{
            AmountTriangle(),
            ClearableLabel(ClassCount, Str::WildcardHint, ClearAmounts),
            mode < FilterMode::CardList ? Item(DatabaseList()) : Item(),
            Row{Stretch{}, HelpButton(), OkButton("FormOK"),
                mode == FilterMode::Search ? Item() : Item(CancelButton("FormQuit"))},
        });
    }
};

} // namespace

bool ShowStoichFilter(FilterMode mode)
{
    const bool accepted = OpenWindow<xForm>(mode);
    // A cancel leaves the flag as it was.
    StoichFilter.Entered |= accepted;
    return accepted;
}

} // namespace kelo
