// Resetting the program-wide data. Each topic registers its own variables where it defines them:
//
//     Background BackgroundPoints;
//     const WorkData resetWork{BackgroundPoints};     // emptied by InitGlobals
//     const SettingsData resetSettings{BackSet};      // given their defaults by LoadDefaults
//
// A variable goes back to the value it had when it was registered, so a default is written once, as an
// initialiser. What needs more than that registers a function: `const WorkData reset{[] { ... }};`.
#pragma once

#include <concepts>
#include <functional>

namespace kelo {

/// Brings all work data (scans, peaks, overlays, hits...) to the empty state.
void InitGlobals();

/// Gives every setting its built-in value.
void LoadDefaults();

enum class ResetGroup { Work, Settings };

void RegisterReset(ResetGroup group, std::function<void()> reset);

template <ResetGroup Group>
class ResetRegistration {
public:
    template <std::invocable Function>
    explicit ResetRegistration(Function reset)
    {
        RegisterReset(Group, reset);
    }

    template <typename... Variables>
    requires(!std::invocable<Variables> && ...) explicit ResetRegistration(Variables&... variables)
    {
        (RegisterReset(Group, [&variables, initial = variables] { variables = initial; }), ...);
    }
};

using WorkData = ResetRegistration<ResetGroup::Work>;
using SettingsData = ResetRegistration<ResetGroup::Settings>;

} // namespace kelo
