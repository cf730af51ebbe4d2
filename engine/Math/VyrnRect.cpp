/*
 * Clips integer rectangles by their edges and then derives the size, working in double so that no
 * int sum overflows.
 */
#include "Math/VyrnRect.h"

#include <algorithm>

#include "Core/VyrnNumeric.h"

VyrnRect::VyrnRect(int left, int top, int w, int h)
    : x(left),
      y(top),
      width(w),
      height(h),
      right(saturate(static_cast<double>(left) + w)),
      bottom(saturate(static_cast<double>(top) + h)) {}

void VyrnRect::intersect(const VyrnRect& other) {
    x = std::max(x, other.x);
    y = std::max(y, other.y);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    calcWidthHeight();
    // Spans 0..10 and 20..30 leave x = 20 and right = 10, so the width of -10 triggers the reset.
    if (width <= 0 || height <= 0) {
        *this = VyrnRect();
    }
}

void VyrnRect::calcWidthHeight() {
    width = saturate(static_cast<double>(right) - x);
    height = saturate(static_cast<double>(bottom) - y);
}
