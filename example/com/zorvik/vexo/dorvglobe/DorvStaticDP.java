package com.zorvik.vexo.dorvglobe;

/**
 * The host's provider of map images, answered within each call. The library calls, by name, what
 * a subclass declares: {@code String GetID()}, {@code int GetCount()},
 * {@code int GetFieldIndex(String)}, {@code boolean CancelRequest(int)},
 * {@code int GetContentImageWidth(int, int)} and {@code int GetContentImageHeight(int, int)},
 * {@code boolean GetImage(int data, int field, int width, int height, int format, byte[] pixels)},
 * {@code int GetDefaultImageWidth(int)}, {@code int GetDefaultImageHeight(int)} and
 * {@code boolean GetDefaultImage(int index, int width, int height, int format, byte[] pixels)}.
 */
public class DorvStaticDP {
    static { System.loadLibrary("dorvglobe"); }

    public native void nativeCreate();
    public native void nativeRelease();
}
