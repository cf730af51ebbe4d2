package com.zorvik.vexo.dorvglobe;

/** Reads the scene ahead of the first render-init, and unloads the library's state last. */
public class DorvInitData {
    static { System.loadLibrary("dorvglobe"); }

    /** Returns the player's result code: 0x80001 when the scene was read. */
    public native int nativePreload(String sceneFile, String modelFolder);
    /** Forgets everything, the kept orientation and zoom included. */
    public native void nativeUnload();
}
