/*
 * Follows up to two pointers and decides, from their number, their path and the time they are
 * held, which gesture a touch becomes. A down records the starting point and clears the flick
 * window; moves then extend a drag or a pinch at the end of the queue; the lift decides between
 * click, flick and end of drag. These steps share mLast, the last known state of each pointer,
 * which has to be updated after a movement is measured and not before. PopGesture takes the
 * results from the other end of the queue.
 */
#include "DorvTouchHandler.h"

#include <cmath>
#include <cstdlib>

#include "DorvPixels.h"
#include "vexo_OS.h"

namespace {

float Distance(DorvTouchHandler::Point a, DorvTouchHandler::Point b) {
    // Subtracted as doubles, since the difference of two ints may not fit in an int.
    const float dx = static_cast<float>(static_cast<double>(a.x) - b.x);
    const float dy = static_cast<float>(static_cast<double>(a.y) - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

bool operator==(DorvTouchHandler::Point a, DorvTouchHandler::Point b) {
    return a.x == b.x && a.y == b.y;
}

bool operator!=(DorvTouchHandler::Point a, DorvTouchHandler::Point b) {
    return !(a == b);
}

bool Within(DorvTouchHandler::Point a, DorvTouchHandler::Point b, vexo_int32 pixels) {
    // The area is a square, not a circle: a point 20 pixels off on both axes is still within 20.
    return std::abs(SubtractPixels(a.x, b.x)) <= pixels &&
           std::abs(SubtractPixels(a.y, b.y)) <= pixels;
}

} // namespace

bool DorvTouchHandler::Gesture::operator==(const Gesture& other) const {
    return kind == other.kind && x == other.x && y == other.y && dx == other.dx && dy == other.dy &&
           value == other.value && first == other.first && second == other.second;
}

DorvTouchHandler::DorvTouchHandler() {
    // Zeroing comes last because SetSlicesNumber leaves new sums unset. Five slices of 40 ms cover
    // about the last 200 ms.
    mFlickWindow.SetSlicesNumber(kFlickSlices);
    mFlickWindow.SetSliceMS(kFlickSliceMs);
    mFlickWindow.ZeroFlickTimeWindow();
}

void DorvTouchHandler::OnTouchDown(Point point, EPoint pointer) {
    const vexo_time_t now = vexo_get_uptime_ms();
    mNewSession = mActiveCount == 0;
    mDown[pointer] = {point, now};
    mLast[pointer] = {point, now, true, 0, 0};
    if (!mActive[pointer]) {
        mActive[pointer] = true;
        ++mActiveCount;
        VEXO_ASSERT(mActiveCount >= 1);
        // Set on a down only, so it stays false when one of two fingers lifts: the finger that
        // remains can end a drag but not click or flick.
        mSingleTouch = mActiveCount == 1;
    }
    mFlickWindow.ZeroFlickTimeWindow(static_cast<vexo_uint32>(now));
}

void DorvTouchHandler::OnTouchMove(Point point, EPoint pointer) {
    mNewSession = false;
    const vexo_int32 p = GetActiveTouch(pointer);
    if (p < 0) {
        return;
    }
    Last& last = mLast[p];
    const vexo_int32 dx = SubtractPixels(point.x, last.point.x);
    const vexo_int32 dy = SubtractPixels(point.y, last.point.y);
    if (!mFrozen) {
        if (mActiveCount > 1) {
            OnTouchPinch(point, p);
            last.dx = AddPixels(last.dx, dx);
            last.dy = AddPixels(last.dy, dy);
            last.nearStart = false;
        } else if (!last.nearStart || !Within(point, mDown[p].point, kNearStartPixels)) {
            OnTouchDrag(point, p);
            mFlickWindow.AddSpaceToFlickTimeWindow(dx, dy);
            last.dx = AddPixels(last.dx, dx);
            last.dy = AddPixels(last.dy, dy);
            last.nearStart = false;
        }
    }
    // Updated while frozen too, so that the first drag after the freeze does not contain the whole
    // movement made during it.
    last.point = point;
    last.timeMs = vexo_get_uptime_ms();
}

void DorvTouchHandler::OnTouchUp(Point point, EPoint pointer) {
    mNewSession = false;
    const vexo_int32 p = GetActiveTouch(pointer);
    if (p < 0) {
        return;
    }
    if (!mFrozen) {
        if (mSingleTouch) {
            // Brings the last stretch into the drag and the flick window before the lift is
            // judged. With a single touch, GetActiveTouch maps kFirstPoint to whichever pointer is
            // active.
            if (point != mLast[p].point) {
                OnTouchMove(point, kFirstPoint);
            }
            const vexo_time_t held = vexo_get_uptime_ms() - mDown[p].timeMs;
            // The path does not count: a finger that dragged away and is back near its start in
            // time still clicks.
            if (held <= kClickMaxMs && Within(point, mDown[p].point, kNearStartPixels)) {
                OnTouchClick(point, p);
            } else {
                // Adding nothing still lets old slices run out. After a fast swipe and a rest of
                // 300 ms all five slices are zero, so the lift ends the drag instead of being a
                // flick.
                mFlickWindow.AddSpaceToFlickTimeWindow(0, 0);
                vexo_int32 x = 0;
                vexo_int32 y = 0;
                mFlickWindow.GetSpaceOfFlickTimeWindow(&x, &y);
                if (std::abs(x) > kFlickPixels || std::abs(y) > kFlickPixels) {
                    OnTouchFlick(point, p);
                } else {
                    OnTouchEndDrag(point, p);
                }
            }
        } else if (mActiveCount == 1) {
            OnTouchEndDrag(point, p);
        }
    }
    if (mActive[pointer]) {
        VEXO_ASSERT(mActiveCount > 0);
        --mActiveCount;
        mActive[pointer] = false;
    }
}

void DorvTouchHandler::OnTouchUp() {
    // With two fingers down, the first lift queues nothing and the second queues the end of the
    // drag.
    for (vexo_int32 i = 0; i < kPointCount; ++i) {
        if (mActive[i]) {
            OnTouchUp(mLast[i].point, static_cast<EPoint>(i));
        }
    }
}

void DorvTouchHandler::OnTouchUp(Point point, Point last) {
    for (vexo_int32 i = 0; i < kPointCount; ++i) {
        if (mActive[i] && mLast[i].point == last) {
            OnTouchUp(point, static_cast<EPoint>(i));
            return;
        }
    }
}

void DorvTouchHandler::OnMultiTouchMove(Point first, Point second) {
    // The second move is measured against the new first point, so with both pointers active the
    // two changes add up to the whole change in distance.
    OnTouchMove(first, kFirstPoint);
    OnTouchMove(second, kSecondPoint);
}

void DorvTouchHandler::OnMotionTilt(float value) {
    // Tilts are queued while frozen as well, and each stays an entry of its own.
    Gesture tilt(kMotionTilt);
    tilt.value = value;
    mGestures.push_back(tilt);
}

void DorvTouchHandler::OnMotionPanning(Point delta, EPoint pointer) {
    // Like a drag, a panning turns nothing while the scene moves the globe: a turn on top of the
    // scene's own would leave the north axis off upright, which no kept angle gives back.
    if (mFrozen) {
        return;
    }
    Gesture& panning = Extend(kMotionPanning, pointer == kFirstPoint, pointer == kSecondPoint,
                              mLast[pointer].point);
    panning.dx = delta.x;
    panning.dy = delta.y;
}

DorvTouchHandler::Gesture DorvTouchHandler::PopGesture() {
    if (mGestures.empty()) {
        return Gesture();
    }
    const Gesture oldest = mGestures.front();
    mGestures.pop_front();
    return oldest;
}

void DorvTouchHandler::FreezeEvents(bool freeze) {
    // Repeating the current state leaves the queue as it is. The pointers stay active through a
    // change, so a touch can go on across it.
    if (freeze != mFrozen) {
        mFlickWindow.ZeroFlickTimeWindow();
        for (Last& last : mLast) {
            last.dx = 0;
            last.dy = 0;
        }
        mGestures.clear();
    }
    mFrozen = freeze;
}

vexo_int32 DorvTouchHandler::GetActiveTouch(EPoint pointer) const {
    if (mActive[pointer]) {
        return pointer;
    }
    if (mActive[kFirstPoint]) {
        return kFirstPoint;
    }
    return mActive[kSecondPoint] ? kSecondPoint : -1;
}

DorvTouchHandler::Gesture& DorvTouchHandler::Extend(EGesture kind, bool first, bool second,
                                                    Point origin) {
    // Merging with the newest entry alone keeps the order of events: many moves between two frames
    // become one drag, but a drag after a click is a new one.
    if (mGestures.empty() || mGestures.back().kind != kind || mGestures.back().first != first ||
        mGestures.back().second != second) {
        Gesture gesture(kind);
        gesture.x = origin.x;
        gesture.y = origin.y;
        gesture.first = first;
        gesture.second = second;
        mGestures.push_back(gesture);
    }
    return mGestures.back();
}

void DorvTouchHandler::OnTouchDrag(Point point, vexo_int32 pointer) {
    const Last& last = mLast[pointer];
    Gesture& drag = Extend(kDrag, pointer == kFirstPoint, pointer == kSecondPoint, last.point);
    drag.dx = AddPixels(drag.dx, SubtractPixels(point.x, last.point.x));
    drag.dy = AddPixels(drag.dy, SubtractPixels(point.y, last.point.y));
}

void DorvTouchHandler::OnTouchPinch(Point point, vexo_int32 pointer) {
    Gesture& pinch = Extend(kTwoFingerMove, mActive[kFirstPoint], mActive[kSecondPoint]);
    const Point other = mLast[1 - pointer].point;
    // With the other finger at (0, 0), a move from (30, 40) to (60, 80) adds 100 - 50 = 50;
    // fingers that close in give a negative change.
    pinch.value += Distance(point, other) - Distance(mLast[pointer].point, other);
}

void DorvTouchHandler::QueueEnd(EGesture kind, Point point, vexo_int32 pointer) {
    Gesture end(kind);
    end.x = point.x;
    end.y = point.y;
    end.dx = mLast[pointer].dx;
    end.dy = mLast[pointer].dy;
    end.first = pointer == kFirstPoint;
    end.second = pointer == kSecondPoint;
    mGestures.push_back(end);
}

void DorvTouchHandler::OnTouchEndDrag(Point point, vexo_int32 pointer) {
    QueueEnd(kEndDrag, point, pointer);
}

void DorvTouchHandler::OnTouchClick(Point point, vexo_int32 pointer) {
    QueueEnd(kClick, point, pointer);
}

void DorvTouchHandler::OnTouchFlick(Point point, vexo_int32 pointer) {
    QueueEnd(kFlick, point, pointer);
}
