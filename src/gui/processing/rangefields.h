#pragma once

// The two ends of a range of angles within the current pattern.

#include "gui/kit/controls.h"

namespace kelo {

struct AngleRange {
    float& From;
    float& To;
    float Narrowest; ///< Degrees.

    /// The part of the view that the pattern covers.
    void TakeView() const;
    /// The same, unless that is too narrow. Returns whether it was taken.
    bool TakeViewIfWide() const;

    NumberField& FromField(const QString& name) const;
    NumberField& ToField(const QString& name) const;
};

} // namespace kelo
