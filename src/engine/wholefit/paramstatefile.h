// The parameter states of the accepted steps of the refinements since the iteration history began, kept in a scratch
// file of the structure-database folder so that the R% graph can put back any iteration.
//
// A record: the iteration, the round and NPT (16 bits each); the rounds and the values of parameters 0..NPT, each
// as an array image (16-bit dimension count 1, 32-bit element count and lower bound 0, then the elements: 16-bit
// rounds, 32-bit floating values); then for each used structure phase its count of atom parameters, their
// descriptors (owner and code, 16 bits each) and, for each refinable atom, its atom record and its five parameters.
#pragma once

#include "engine/wholefit/wpfrun.h"

#include <optional>

namespace kelo {

/// The file's path: "kelo6.rvs" in the structure-database folder.
QString ParamStatePath();

/// Appends the state of an accepted step of the model whose numbering is `numbering`. Throws Error when the file
/// cannot be written.
void AppendParamState(const QString& path, const WPFParamState& state, const WPFModel& model,
                      const ParamNumbering& numbering);

/// The state of iteration `iteration` and the model with the atoms that it stored, when the file holds it and it was
/// written for a model numbered as `numbering` is. Throws Error for a damaged file.
std::optional<std::pair<WPFParamState, WPFModel>>
ReadParamState(const QString& path, int iteration, const WPFModel& model, const ParamNumbering& numbering);

/// Removes the file, when the iteration history begins again.
void RemoveParamStates();

} // namespace kelo
