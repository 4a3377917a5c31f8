// Where each window was when it was last closed.
#pragma once

#include <array>

namespace kelo {

enum class PlaceState { NeverPlaced = -1, Normal = 0, Maximized = 2 };

/// The last normal place, in twips. Without a width or height none has been stored.
struct FormPlace {
    PlaceState WindowState = PlaceState::Normal;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const FormPlace&) const = default;
};

/// By the window's place number.
extern std::array<FormPlace, 101> FormPlaces;

} // namespace kelo
