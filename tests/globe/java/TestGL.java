/** An off-screen GL context for the library to draw into, current on the calling thread. */
public final class TestGL {
    static { System.loadLibrary("globetestgl"); }

    private TestGL() {}

    /** Replaces any earlier context, whose GL objects are then lost. */
    public static native boolean create(int width, int height);
    public static native void destroy();
    /** 0xRRGGBBAA, from the bottom-left corner. */
    public static native int pixel(int x, int y);
    public static native int error();
}
