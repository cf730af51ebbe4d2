/*
 * Keeps the point size settings as one value that is read, replaced and copied whole.
 */
#pragma once

#include "Scene/VyrnObject3D.h"

/// Limits and distance attenuation of the size of points.
class VyrnPointSpriteMode : public VyrnObject3D {
public:
    // With the default attenuation the distance has no effect: at distance 10 the polynomial is 1
    // + 0 * 10 + 0 * 100 = 1.
    struct Parameters {
        float minSize = 0;
        float maxSize = 1;
        float fadeThreshold = 1;
        /// Constant, linear and quadratic.
        float attenuation[3] = {1, 0, 0};
    };

    VyrnPointSpriteMode() = default;

    const Parameters& getParameters() const { return mParameters; }
    void setParameters(const Parameters& parameters) { mParameters = parameters; }

    VyrnObject3D* createDuplicate() override { return duplicateOf(this); }
    void copy(VyrnObject3D* source) override {
        VyrnObject3D::copy(source);
        // The source must be of this class, since the cast is unchecked.
        mParameters = static_cast<VyrnPointSpriteMode*>(source)->mParameters;
    }

private:
    Parameters mParameters;
};
