#pragma once
// When values a UI instance keeps, derived from its object's parameters, are derived again.
#include "app/simple_parameter_group.h"

// Values an instance derives from its object's parameters for a screen whose pixel is px by py
// UI units: derived again when the parameters changed or the pixel size did.
struct DerivedAtPixelSize {
    float px = 0.0f;
    float py = 0.0f;
    bool made = false;

    // True, with the new size noted, when the values must be derived again. Always takes the
    // group's change, so the next frame does not see it again.
    bool renew(SimpleParameterGroup& group, float newPx, float newPy) {
        const bool changed = group.takeChanged();
        if (!changed && made && newPx == px && newPy == py) return false;
        px = newPx;
        py = newPy;
        made = true;
        return true;
    }
};
