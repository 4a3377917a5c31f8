// The rules by which the user edits ChemFilter, element by element. An `entry` is one of the element table.
#pragma once

#include <vector>

namespace kelo {

constexpr int MaxRequiredElements = 6;

/// Forward is from excluded to possible, required and excluded again.
enum class StateStep { Forward, Back };
/// The lanthanides and the actinides are chosen as a group or singly, not both. A seventh required element is refused.
void StepElement(int entry, StateStep step);
/// Makes all up to this one possible, except for beryllium and the noble gases below radon.
void PossibleUpTo(int entry);
/// A group's own elements need not be named, and become excluded.
void ChooseChemGroup(int group);
/// Makes the chosen element required and those that occur with it possible (see ElemAffinity), and excludes the rest.
void KeepAffineElements(int chosen);

std::vector<int> RequiredElements();
/// Whether the filter bars any card. One that allows nearly all elements does not, and the user is told so.
bool FilterKind();

} // namespace kelo
