/*
 * Builds a lookup in each direction from one table of gestures and names. Codes above
 * kGestureCustom have no table entry: they are written as the custom name followed by their
 * distance from it, and read back the same way.
 */
#include "Player/dorv_EventConvertor.h"

#include "Core/VyrnNumeric.h"
#include "Player/DORV.h"
#include "vexo_OS.h"

namespace {

constexpr char kCustomName[] = "CUSTOM";
constexpr vexo_uint32 kCustomNameLength = sizeof kCustomName - 1;

constexpr vexo_pair<dorv_Gesture, const char*> kGestureNames[] = {
    {kGestureClick, "CLICK"},
    {kGestureDoubleClick, "DOUBLE_CLICK"},
    {kGestureFlickRight, "FLICK_RIGHT"},
    {kGestureFlickLeft, "FLICK_LEFT"},
    {kGestureFlickDown, "FLICK_DOWN"},
    {kGestureFlickUp, "FLICK_UP"},
    {kGestureDrag, "DRAG"},
    {kGestureEndDrag, "END_DRAG"},
    {kGestureCustom, kCustomName},
};

} // namespace

void dorv_EventConvertor::FillMaps() {
    for (const auto& [gesture, name] : kGestureNames) {
        mNames.insert(gesture, name);
        mGestures.insert(name, gesture);
    }
}

vexo_String dorv_EventConvertor::Gesture2String(int gesture) const {
    // kGestureCustom + 3 becomes "CUSTOM3"; kGestureCustom itself comes from the table as plain
    // "CUSTOM".
    if (gesture > kGestureCustom) {
        // The difference is at least 1 here, so no room for a sign is needed.
        char number[sizeof "2147483647"];
        vexo_itoa(gesture - kGestureCustom, number, 10);
        return vexo_String(kCustomName) + number;
    }
    const char* name = mNames.find(gesture);
    return name != nullptr ? name : "unknown";
}

int dorv_EventConvertor::String2Gesture(const vexo_String& name) const {
    if (name.compare(0, kCustomNameLength, kCustomName) == 0) {
        // "CUSTOM3" gives kGestureCustom + 3, and "CUSTOM" adds 0. The wrapping sum keeps a huge
        // number from causing signed overflow.
        return wrappingAdd(vexo_atoi(name.c_str() + kCustomNameLength), kGestureCustom);
    }
    return mGestures.find(name);
}
