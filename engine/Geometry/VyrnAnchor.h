#pragma once

#include "Scene/VyrnGroup.h"

/// A group of the engine's own format that also carries a number for the application.
class VyrnAnchor : public VyrnGroup {
public:
    VyrnAnchor();

    int32_t getAnchorValue() const { return mAnchorValue; }

    bool loadMy(VyrnMyLoader* loader) override;

private:
    int32_t mAnchorValue = 0;
};
