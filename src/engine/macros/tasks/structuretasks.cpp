// The tasks of crystal structures: the agreement of a pattern with the ICSD entry that it is named after.

#include "engine/core/registration.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/tasks/taskkinds.h"
#include "engine/workspace/structures/cardstructure.h"

namespace kelo {
namespace {

const Registration registration{
    [] { AddPatternTask(Task::CalculateRFactor, [](const QString&) { return CompareIcsdPattern(); }); }};

} // namespace
} // namespace kelo
