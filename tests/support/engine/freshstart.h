#pragma once

namespace kelo {

/// Puts the engine in the state of a first start on a new profile. Runs before every test.
void FreshStart();

} // namespace kelo
