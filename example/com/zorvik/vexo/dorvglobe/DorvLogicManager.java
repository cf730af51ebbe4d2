package com.zorvik.vexo.dorvglobe;

/**
 * Drives the globe: one render-init on the thread that holds the GL context, then a render call
 * each frame with the input calls in between, and a destroy when the view goes.
 *
 * The library calls back, on the same thread and during one of these calls, the methods that a
 * subclass declares: {@code void onRender3DStarted()} each time the globe takes touches again
 * after ignoring them: after each render-init and zero state, once the first frame is drawn (the
 * first four renders after them draw nothing), and after each zoom, clip or animated turn, once
 * the scene is idle; not after a bring-to-front without animation that keeps the zoom level,
 * which turns the globe at once. And {@code void onViewportAnimationFlow(int code)} with 0 when
 * a viewport animation starts and 1 when it ends.
 */
public class DorvLogicManager {
    public static final int TOUCH_DOWN = 5;
    public static final int TOUCH_UP = 6;
    public static final int TOUCH_MOVE = 7;
    public static final int POINTER_TOUCH_DOWN = 8;
    public static final int POINTER_TOUCH_UP = 9;
    public static final int MOTION_TILT = 20;
    public static final int MOTION_PANNING = 21;
    public static final int KEY_MENU = 101;
    /** Keys KEY_ZOOM_0 to KEY_ZOOM_0 + 4 select the zoom levels 0 to 4. */
    public static final int KEY_ZOOM_0 = 102;
    public static final int VIEWPORT_CONSTANT = 0;
    public static final int VIEWPORT_ACCELERATE = 1;
    public static final int VIEWPORT_DECELERATE = 2;

    static { System.loadLibrary("dorvglobe"); }

    public native void nativeInit();
    /**
     * Returns the player's result code: 0x80001 when the scene loaded. With {@code keepState} the
     * globe's turn and zoom level are kept; the marked zone and the tilt are not, and the shadow
     * is worked out for the time of the call.
     */
    public native int nativeRenderInit(String sceneFile, String modelFolder, String soundFolder,
        int width, int height, boolean keepState);
    public native void nativeResizeView(int width, int height);
    public native void nativeRender();
    public native void nativeRefreshGLContext();
    public native void nativeZeroState(boolean keepState);
    public native void nativeDestroy();
    /**
     * Positions are pixels of the view from its top-left corner. A move gives both pointers, and
     * -1 in a pointer's x or y leaves it where it is: -1 for a second pointer that is not down.
     */
    public native void nativeOnTouch(int type, int x1, int y1, int x2, int y2);
    public native void nativeOnMotionGesture(int type, float tilt, int x, int y);
    public native void nativeOnKey(int key, boolean animate);
    public native void nativeAnimateViewPort(
        int timeMs, int type, int x, int y, int width, int height);
    /** True when no earlier move of the globe is still under way; the move runs either way. */
    public native boolean nativeBringCoordinateToFront(float x, float y, float z, boolean animate);
    public native boolean nativeBringCityToFront(
        int fieldIndex, boolean withZoom, boolean animate, boolean animateZoom);
    public native void nativeSelectTimezone(int fieldIndex);
    public native void nativeChangeOrientation(int dataIndex);
}
