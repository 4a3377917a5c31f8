#pragma once

#include "engine/refdb/databasetexts.h"
#include "gui/kit/controls/choices.h"

namespace kelo {

/// A drop-down list of the installed databases, bound to a number of RefDB.
ComboBox& DatabaseBox(const QString& name, DbOffer offer, const Bound<int>& db);

} // namespace kelo
