#pragma once

namespace kelo {

/// The version of the numeric library that this program was built for.
constexpr int ExpectedLibraryVersion = 659;

/// The version of the numeric library that is loaded.
int G6DLLVersion();

} // namespace kelo
