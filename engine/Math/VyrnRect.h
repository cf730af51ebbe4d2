#pragma once

/// An integer rectangle that also keeps its far edges.
struct VyrnRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right = 0;
    int bottom = 0;

    VyrnRect() = default;
    VyrnRect(int left, int top, int w, int h);

    /// Clips this rectangle to `other`. Without a common area every field becomes 0.
    void intersect(const VyrnRect& other);

    /// Derives the size from the edges.
    void calcWidthHeight();

    /// A conservative test that never rules an overlap out.
    bool checkIntersection(int /*left*/, int /*top*/, int /*w*/, int /*h*/) const { return true; }
};
