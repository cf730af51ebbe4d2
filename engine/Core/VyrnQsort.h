#pragma once

#include <cstdint>
#include <utility>

/// Sorts the slots from `left` to `right` inclusive; `before(&a, &b)` tells whether a belongs
/// before b. The sort is not stable, but the order that it gives to ties is fixed, and drawing
/// relies on it.
template <typename T, typename Before>
void VyrnQsortPointers(T* slots, int32_t left, int32_t right, Before before) {
    using std::swap;
    while (left < right) {
        swap(slots[left], slots[left + (right - left) / 2]);
        int32_t last = left;
        for (int32_t i = left + 1; i <= right; ++i) {
            if (before(&slots[i], &slots[left])) {
                swap(slots[++last], slots[i]);
            }
        }
        swap(slots[left], slots[last]);

        // Recursing into the shorter side keeps the stack shallow whatever the input.
        if (last - left < right - last) {
            VyrnQsortPointers(slots, left, last - 1, before);
            left = last + 1;
        } else {
            VyrnQsortPointers(slots, last + 1, right, before);
            right = last - 1;
        }
    }
}
