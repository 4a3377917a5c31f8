#pragma once

// The presets of the residual-stress analysis (*.sip): the stress settings and the profile-fit set-up.

#include "engine/model/stress.h"

#include <QStringList>

#include <optional>

namespace kelo {

class Codec;

/// The 152 bytes of the stress settings.
void Xfer(Codec& c, StressRec& stress);

/// Takes the settings, but keeps the correction state of the loaded scans and the number of fitted profiles. Gives
/// nothing when the file cannot be read, else what of it gave way, which the status line shows: a peak beyond the
/// profiles fitted, or a parabola of too few or too many points.
std::optional<QStringList> ReadStressPreset(const QString& path);
bool WriteStressPreset(const QString& path);

} // namespace kelo
