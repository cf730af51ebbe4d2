/*
 * Stores blend factors and functions as given, without checking them, and returns them by
 * selector. The selectors are values of the Factor enum, used here to name a slot and not a
 * factor.
 */
#include "Appearance/VyrnBlender.h"

void VyrnBlender::setBlendFactors(int32_t sourceColor, int32_t sourceAlpha,
                                  int32_t destinationColor, int32_t destinationAlpha) {
    mSourceColor = sourceColor;
    mSourceAlpha = sourceAlpha;
    mDestinationColor = destinationColor;
    mDestinationAlpha = destinationAlpha;
}

int32_t VyrnBlender::getBlendFactor(int32_t which) const {
    switch (which) {
        case kSourceColor: return mSourceColor;
        case kSourceAlpha: return mSourceAlpha;
        case kDestinationAlpha: return mDestinationAlpha;
        case kDestinationColor: return mDestinationColor;
        default: return 0;
    }
}

void VyrnBlender::setBlendFunctions(int32_t color, int32_t alpha) {
    mColorFunction = color;
    mAlphaFunction = alpha;
}

int32_t VyrnBlender::getBlendFunction(int32_t which) const {
    switch (which) {
        // The source selectors stand for the colour and alpha channels here, so the destination
        // ones give 0.
        case kSourceColor: return mColorFunction;
        case kSourceAlpha: return mAlphaFunction;
        default: return 0;
    }
}
