#pragma once

#include "FlickTimeWindow.h"
#include "vexo_OldList.h"

/// Turns raw touch points of up to two pointers, tilts and panning deltas into gestures, which
/// wait in a queue, oldest first, until the application takes them once a frame.
///
/// A session runs from the down that finds no pointer active to the up of the last one. While
/// frozen, the pointers are still followed but nothing is queued.
class DorvTouchHandler {
public:
    using Point = vexo_Point2d<vexo_int32>;

    enum EPoint : vexo_int32 { kFirstPoint = 0, kSecondPoint = 1 };
    static constexpr vexo_int32 kPointCount = 2;

    enum EGesture : vexo_int32 {
        kNoGesture = 0,
        kDrag = 1,
        kTwoFingerMove = 2,
        kEndDrag = 3,
        kClick = 4,
        kFlick = 5,
        kMotionTilt = 6,
        kMotionPanning = 7,
    };

    struct Gesture {
        explicit Gesture(EGesture gestureKind = kNoGesture) : kind(gestureKind) {}
        bool operator==(const Gesture& other) const;

        EGesture kind;
        /// Where it started, or, for a click, flick or end of drag, where it ended.
        vexo_int32 x = 0;
        vexo_int32 y = 0;
        vexo_int32 dx = 0;
        vexo_int32 dy = 0;
        /// The tilt, or how much the distance between two fingers grew.
        float value = 0.0f;
        bool first = false;
        bool second = false;
    };

    /// A pointer that moves farther than this from where it went down is dragging.
    static constexpr vexo_int32 kNearStartPixels = 20;
    /// A lift sooner than this after the down, near it, is a click.
    static constexpr vexo_time_t kClickMaxMs = 599;
    /// Movement in the flick window beyond this makes the lift a flick.
    static constexpr vexo_int32 kFlickPixels = 40;
    static constexpr vexo_int32 kFlickSlices = 5;
    static constexpr vexo_int32 kFlickSliceMs = 40;

    DorvTouchHandler();

    void OnTouchDown(Point point, EPoint pointer);
    void OnTouchMove(Point point, EPoint pointer);
    void OnTouchUp(Point point, EPoint pointer);
    /// Lifts every active pointer where it last was.
    void OnTouchUp();
    /// Lifts, at `point`, the pointer that was last at `last`.
    void OnTouchUp(Point point, Point last);
    void OnMultiTouchMove(Point first, Point second);
    void OnMotionTilt(float value);
    /// Queues nothing while frozen, as the touch moves.
    void OnMotionPanning(Point delta, EPoint pointer);

    /// A gesture of kind kNoGesture when there is none.
    Gesture PopGesture();

    /// A change drops the queue and the movement measured so far.
    void FreezeEvents(bool freeze);
    bool IsFrozeEvents() const { return mFrozen; }
    bool IsNewSessionStarted() const { return mNewSession; }
    /// The given pointer when it is active, else any active one; -1 when none is.
    vexo_int32 GetActiveTouch(EPoint pointer) const;

private:
    struct Down {
        Point point;
        vexo_time_t timeMs = 0;
    };
    struct Last {
        Point point;
        vexo_time_t timeMs = 0;
        bool nearStart = true;
        vexo_int32 dx = 0;
        vexo_int32 dy = 0;
    };

    void OnTouchDrag(Point point, vexo_int32 pointer);
    void OnTouchPinch(Point point, vexo_int32 pointer);
    void OnTouchEndDrag(Point point, vexo_int32 pointer);
    void OnTouchClick(Point point, vexo_int32 pointer);
    void OnTouchFlick(Point point, vexo_int32 pointer);
    void QueueEnd(EGesture kind, Point point, vexo_int32 pointer);
    /// The newest gesture when it is of that kind and from those pointers, else a new one that
    /// starts at `origin`.
    Gesture& Extend(EGesture kind, bool first, bool second, Point origin = {});

    Down mDown[kPointCount];
    Last mLast[kPointCount];
    bool mActive[kPointCount] = {false, false};
    bool mFrozen = false;
    vexo_int32 mActiveCount = 0;
    bool mSingleTouch = false;
    bool mNewSession = false;
    vexo_OldList<Gesture> mGestures;
    FlickTimeWindow mFlickWindow;
};
