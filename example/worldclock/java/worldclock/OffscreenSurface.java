package worldclock;

/**
 * The off-screen GL context that the globe draws into, made current on the thread that creates
 * it. Every call must come from that thread.
 */
final class OffscreenSurface {
    static { System.loadLibrary("worldclockgl"); }

    private OffscreenSurface() {}

    static native boolean nativeCreate(int width, int height);
    static native boolean nativeResize(int width, int height);
    /** Why the last create or resize failed. */
    static native String nativeError();
    /** The frame as 0xAARRGGBB, top row first, into an array of width x height. */
    static native boolean nativeRead(int[] pixels);
    static native void nativeDestroy();
    /** Gives the memory that native code holds free back to the system. */
    static native void nativeGiveBack();
}
