package com.zorvik.vexo.dorvglobe;

/**
 * The host's provider of city images, known to the scene by {@link #mDpID}. The library keeps
 * one: creating another replaces it.
 *
 * The library calls, by name, what a subclass declares: {@code int GetFieldIndex(String)} (-1 for
 * a field the host lacks, whose images are still asked for, with field -1),
 * {@code int GetCount()}, {@code boolean CancelRequest(int id)}, and for the images either
 * {@code boolean GetImage(...)} (answered within the call) or, with asynchronous handling on,
 * {@code int GetImageAsync(...)} returning a request id above 0 and then
 * {@code boolean ProceedAsyncRequest(int id)}; both take the data index, field index, width,
 * height, format and five numbers of the application. The answer to a request is given with
 * {@link #nativeGetBufferForImage}, which the host fills, {@link #nativeCopyBufferWithImage} and
 * {@link #nativeSendResponse}, which asks {@code int GetResponseWidth(int id)},
 * {@code int GetResponseHeight(int id)} and {@code void DropResponse(int id)}. Only the answers
 * to a size query become the image's size: an image's pixels are always those of the request's
 * own buffer, in the size requested. The buffer's first row is the texture's first, at t = 0:
 * the bottom of the model writer's quad, the top of the world clock's labels. The application's
 * reports arrive as {@code OnZoomChanged(int)}, {@code OnCityTouched(int)},
 * {@code OnRotateChanged(int)}, {@code OnTzSelected(String)}, and it asks
 * {@code float GetTimeZoneByFieldIndex(int)}.
 */
public class DorvDataProvider {
    protected String mDpID;

    static { System.loadLibrary("dorvglobe"); }

    public native void nativeCreate(String id);
    public native void nativeDestroy();
    /** Holds for the whole process: for every provider, also those created later. */
    public native void nativeSetAsyncHandling(boolean asynchronous);
    /** Null for a format without bytes per pixel or an empty image. */
    public native byte[] nativeGetBufferForImage(int width, int height, int format);
    public native void nativeCopyBufferWithImage(int requestId, int width, int height, int format);
    public native void nativeSendResponse(int requestId);
    public native void nativeRefreshDPContent();
}
