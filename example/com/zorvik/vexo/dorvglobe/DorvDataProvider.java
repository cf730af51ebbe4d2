package com.zorvik.vexo.dorvglobe;

/**
 * The host's provider of city images, known to the scene by {@link #mDpID}. The library keeps
 * one: creating another replaces it.
 *
 * The library calls, by name, what a subclass declares: {@code int GetFieldIndex(String)},
 * {@code int GetCount()}, {@code boolean CancelRequest(int id)}, and for the images either
 * {@code boolean GetImage(...)} (answered within the call) or, with asynchronous handling on,
 * {@code int GetImageAsync(...)} returning a request id above 0 and then
 * {@code boolean ProceedAsyncRequest(int id)}; both take the data index, field index, width,
 * height, format and five numbers of the application. The answer to a request is given with
 * {@link #nativeGetBufferForImage}, which the host fills, {@link #nativeCopyBufferWithImage} and
 * {@link #nativeSendResponse}, which asks {@code int GetResponseWidth(int id)},
 * {@code int GetResponseHeight(int id)} and {@code void DropResponse(int id)}. The application's
 * reports arrive as {@code OnZoomChanged(int)}, {@code OnCityTouched(int)},
 * {@code OnRotateChanged(int)}, {@code OnTzSelected(String)}, and it asks
 * {@code float GetTimeZoneByFieldIndex(int)}.
 */
public class DorvDataProvider {
    protected String mDpID;

    static { System.loadLibrary("dorvglobe"); }

    public native void nativeCreate(String id);
    public native void nativeDestroy();
    public native void nativeSetAsyncHandling(boolean asynchronous);
    /** Null for a format without bytes per pixel or an empty image. */
    public native byte[] nativeGetBufferForImage(int width, int height, int format);
    public native void nativeCopyBufferWithImage(int requestId, int width, int height, int format);
    public native void nativeSendResponse(int requestId);
    public native void nativeRefreshDPContent();
}
