/*
 * Looks up the bar thickness through a stored index into a small table, and steps that index round
 * the table's ends.
 */
#include "engine/services/view/dividers.h"

#include "engine/core/changes.h"
#include "engine/model/mainlayout.h"

namespace kelo {
namespace {

constexpr int Sizes[] = {6, 8, 10, 12, 4};
constexpr int LastOption = std::size(Sizes) - 1;

} // namespace

int DividerSize()
{
    const int option = MainLayout.DividerOption;
    // A stored index outside the table, such as 7, falls back to entry 0, 6 pixels.
    return Sizes[option >= 0 && option <= LastOption ? option : 0];
}

void CycleDivider(StepWay way)
{
    MainLayout.DividerOption = Cycled(MainLayout.DividerOption, way, 0, LastOption);
    Notify(Changed::Layout);
}

} // namespace kelo
