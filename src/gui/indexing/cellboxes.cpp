/*
 * Builds the controls through which the cell windows edit the one working cell, Cell. A control
 * reads Cell when it is shown; a new cell value, system, centring or space group is stored there,
 * after which the volume is recalculated and the caller's callback runs. The three choices depend
 * on each other: a new system clears centring and space group, a new centring clears the space
 * group, and a space group brings its own centring. The boxes for contents and ranges work on
 * fields that the caller owns.
 */
#include "gui/indexing/cellboxes.h"

#include "engine/model/reflections.h"
#include "engine/structures/cellrules.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

void Run(const std::function<void()>& changed)
{
    // The volume comes first, so that the callback finds it up to date. The callback may be empty,
    // as it is by default.
    CalcVolume(Cell);
    if (changed)
        changed();
}

} // namespace

NumberField& CellBox(int index, std::function<void()> changed)
{
    const auto shown = [index] {
        const CellFields fields = CellFieldsFor(Cell.CrystalSystem, Cell.SpaceGroup, Cell);
        return index < 3 ? fields.Edges.at(std::size_t(index)) : fields.Angles.at(std::size_t(index - 3));
    };
    const QString name = index < 3 ? Indexed("cABC", index) : Indexed("Cabg", index - 3);
    const auto value = [index] {
        return double(index < 3 ? Cell.Lengths.at(std::size_t(index)) : Cell.Angles.at(std::size_t(index - 3)));
    };
    return Number(name, {value,
                         [index, changed](double typed) {
                             // The fields are built afresh from Cell and only the edited text is
                             // replaced, so the check sees the other values as they stand now.
                             CellFields fields = CellFieldsFor(Cell.CrystalSystem, Cell.SpaceGroup, Cell);
                             // Nine digits keep what the default of six would lose: 12.345678
                             // would turn into 12.3457.
                             const QString text = QString::number(typed, 'g', 9);
                             if (index < 3) {
                                 fields.Edges.at(std::size_t(index)).Text = text;
                                 CheckCellABC(Cell.CrystalSystem, index, fields, Cell);
                             } else {
                                 fields.Angles.at(std::size_t(index - 3)).Text = text;
                                 CheckCellAngles(Cell.CrystalSystem, index - 3, fields, Cell);
                             }
                             Run(changed);
                         }})
        .Decimals(index < 3 ? 5 : 4)
        .StoreOnLeaving()
        .Width(9)
        .EnabledIf([shown] { return shown().Enabled; });
}

ComboBox& SystemChoice(std::function<void()> changed)
{
    return Choice("cList", FillSystemList(false),
                  {[] { return std::clamp(int(Cell.CrystalSystem), 0, 6); },
                   [changed](int position) {
                       // Choosing the present system again must not go on, as it would clear the
                       // centring and the space group.
                       if (position < 0 || position == int(Cell.CrystalSystem))
                           return;
                       Cell.CrystalSystem = CrystalSystem(position);
                       // Both are numbered within a system's own lists, so the old values would
                       // mean something else in the new one.
                       Cell.SpaceGroup = 0;
                       Cell.Centring = 0;
                       ApplyCellSystem(Cell.CrystalSystem, 0, Cell);
                       Run(changed);
                   }});
}

ComboBox& CentringChoice(std::function<void()> changed)
{
    return Choice("qList", [] { return ChoiceTexts(FillCentringList(Cell.CrystalSystem)); },
                  {[] {
                       // A space group brings its own centring, whoever chose it.
                       if (Cell.SpaceGroup > 0)
                           return PickSpaceGroup(Cell.CrystalSystem, Cell.SpaceGroup);
                       // A position beyond the present system's list is shown as the first entry,
                       // without changing Cell.
                       const int count = int(FillCentringList(Cell.CrystalSystem).size());
                       return Cell.Centring >= 0 && Cell.Centring < count ? Cell.Centring : 0;
                   },
                   [changed](int position) {
                       // With a space group set, even the same centring counts as a change,
                       // because choosing it removes the group.
                       if (position < 0 || (position == Cell.Centring && Cell.SpaceGroup == 0))
                           return;
                       Cell.Centring = position;
                       Cell.SpaceGroup = 0;
                       Run(changed);
                   }});
}

ComboBox& SpaceGroupChoice(std::function<void()> changed)
{
    return Choice("sList", [] { return ChoiceTexts(LoadSGList(Cell.CrystalSystem)); },
                  {[] { return ShowCellSystem(Cell); },
                   [changed](int position) {
                       const std::vector<CellChoice> choices = LoadSGList(Cell.CrystalSystem);
                       // The first entry and positions outside the list stand for no space group,
                       // code 0. The centring that the last group brought then stays.
                       const int entry =
                           position > 0 && position < int(choices.size()) ? choices[std::size_t(position)].Code : 0;
                       if (entry == Cell.SpaceGroup)
                           return;
                       Cell.SpaceGroup = entry;
                       if (entry > 0)
                           Cell.Centring = PickSpaceGroup(Cell.CrystalSystem, entry);
                       // A rhombohedral group in hexagonal axes, or a monoclinic one with another unique axis.
                       ApplyCellSystem(Cell.CrystalSystem, entry, Cell);
                       Run(changed);
                   }});
}

// `field` must outlive the box, and `changed` must not be empty, since it is called without a
// test.
TextField& ContentsBox(const QString& name, QString& field, std::function<void()> changed)
{
    return TextBox(name, {[&field] { return field; },
                          [&field, changed](const QString& text) {
                              field = text;
                              changed();
                          }});
}

NumberField& RangeBox(const QString& name, float& limit, std::function<float(double)> held, bool& entered)
{
    return Number(name, Bound<double>([&limit] { return limit; },
                                      [&limit, &entered, held = std::move(held)](double v) {
                                          // The corrected limit is stored before `entered` is set,
                                          // which switches the display from 2 to 4 decimals for
                                          // good. Both references must outlive the box.
                                          limit = held(v);
                                          entered = true;
                                      }))
        .Format([&entered](double v) { return FormatNum(v, entered ? 4 : 2); })
        .StoreOnLeaving();
}

CentringCode ChosenCentring()
{
    // A space group gives Primitive here, whatever centring it brings.
    if (Cell.SpaceGroup > 0)
        return CentringCode::Primitive;
    const std::vector<CellChoice> choices = FillCentringList(Cell.CrystalSystem);
    if (Cell.Centring < 0 || Cell.Centring >= int(choices.size()))
        return CentringCode::Primitive;
    // Cell.Centring is a position in the system's list; the code comes from the entry there.
    return CentringCode(choices[std::size_t(Cell.Centring)].Code);
}

LabelField& ReadOut(LabelField& label, const QString& widest)
{
    // Measured in the font that the label has now; a font set later does not widen it.
    label.setMinimumWidth(label.fontMetrics().horizontalAdvance(widest + "  "));
    return label.Framed();
}

} // namespace kelo
