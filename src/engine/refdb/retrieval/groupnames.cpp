/*
 * Supplies the names of the chemical groups as a list whose order carries the group number.
 */
#include "engine/refdb/retrieval/groupnames.h"

#include "engine/refdb/retrieval/strings.h"

namespace kelo {

QStringList ChemGroupNames()
{
    using namespace Str;
    // The entry at index i is group i + 1, so GroupOH is 1 and GroupUrea is 29; inserting or
    // moving a name renumbers those after it.
    return {GroupOH,   GroupH2O,  GroupH3O,     GroupNH4,     GroupNH3, GroupNH2, GroupNH,   GroupNO3,
            GroupNO2,  GroupClO4, GroupClO3,    GroupClO2,    GroupSO4, GroupSO3, GroupPO4,  GroupPO3,
            GroupCO3,  GroupSiO4, GroupSiO3,    GroupCN,      GroupSCN, GroupUO2, GroupAsO4, GroupAsO3,
            GroupSeO4, GroupSeO3, GroupAcetate, GroupOxalate, GroupUrea};
}

} // namespace kelo
