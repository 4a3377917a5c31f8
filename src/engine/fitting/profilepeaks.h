#pragma once

namespace kelo {

/// Copies the fitted profiles into the peak list. One within three steps of a listed peak takes its place.
void AddProfilesToPeaks();

} // namespace kelo
