package worldclock;

import com.zorvik.vexo.dorvglobe.DorvInitData;
import com.zorvik.vexo.dorvglobe.DorvLogicManager;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;

/**
 * The one thread that makes every native call: it owns the GL context, the globe and the
 * providers, runs the tasks it is given and draws frames, quickly while anything moves and once
 * every few seconds when nothing has changed for a while, so that an idle window costs next to
 * nothing.
 */
final class GlobeThread extends Thread {
    private static final int OK = 0x80001;
    private static final long BUSY_FRAME_MS = 16;
    // The shadow moves every five minutes, which a frame every few seconds keeps up with; the
    // labels change at the turn of each minute, where an idle frame is due as well.
    private static final long IDLE_FRAME_MS = 4000;
    private static final long MINUTE_MS = 60000;
    /** How long past the turn of a minute its frame comes, so that the clock has surely turned. */
    private static final long MINUTE_TURN_MS = 5;
    /** Identical frames in a row after which the globe counts as settled. */
    private static final int SETTLED_FRAMES = 12;
    private static final int TOP_ZOOM = 4;
    /** How long a zoom asked for may go unreported before it counts as refused. */
    private static final long ZOOM_REPORT_MS = 2000;

    /** Takes a new frame; the pixels are lent for the call only. */
    interface FrameSink {
        void frame(int[] pixels, int width, int height);
    }

    private final Path mFolder;
    private final Cities mCities;
    private final CityLabels.Listener mListener;
    private final LinkedBlockingQueue<Runnable> mTasks = new LinkedBlockingQueue<>();
    private volatile boolean mRunning = true;
    private volatile String mFailure;
    private final Object mStartLock = new Object();
    private boolean mStartDone;

    private int mWidth;
    private int mHeight;
    private Globe mGlobe;
    private DorvInitData mInitData;
    private CityLabels mLabels;
    private MapImages mMap;
    private FrameSink mSink;
    private int[] mPixels;
    private int mLastHash;
    private int mSameFrames;
    private long mLastMinute = -1;

    // The zoom: the level last reported; the one wanted, from which the next step counts (-1: the
    // reported one); the one asked for and not yet reported (-1: none), and when it was asked.
    private int mZoom;
    private int mWantedZoom = -1;
    private boolean mAnimateZoom;
    private int mAskedZoom = -1;
    private long mAskedAt;

    GlobeThread(Path folder, Cities cities, int width, int height, CityLabels.Listener listener) {
        super("globe");
        mFolder = folder;
        mCities = cities;
        mWidth = width;
        mHeight = height;
        mListener = listener;
    }

    void setSink(FrameSink sink) { post(() -> mSink = sink); }

    /** Runs the task on the globe's thread, before the next frame. */
    void post(Runnable task) { mTasks.add(task); }

    /** Waits for the start; null when it went well, else why it failed. */
    String awaitStart() throws InterruptedException {
        synchronized (mStartLock) {
            while (!mStartDone) {
                mStartLock.wait();
            }
        }
        return mFailure;
    }

    void finish() { post(() -> mRunning = false); }

    Globe globe() { return mGlobe; }

    CityLabels labels() { return mLabels; }

    /** Has the picture stayed the same for a while, with every label delivered? */
    boolean settled() {
        return mGlobe.started() && mSameFrames >= SETTLED_FRAMES && !mLabels.hasPending();
    }

    /** Something has changed: draw at full rate until the picture settles again. */
    void wake() { mSameFrames = 0; }

    @Override
    public void run() {
        mFailure = open();
        synchronized (mStartLock) {
            mStartDone = true;
            mStartLock.notifyAll();
        }
        if (mFailure != null) {
            return;
        }
        try {
            loop();
        } catch (InterruptedException stopped) {
            Thread.currentThread().interrupt();
        } finally {
            close();
        }
    }

    private String open() {
        if (!OffscreenSurface.nativeCreate(mWidth, mHeight)) {
            return "no usable OpenGL ES 2.0: " + OffscreenSurface.nativeError();
        }
        try {
            mMap = new MapImages(mFolder.resolve("day.jpg"));
        } catch (java.io.IOException e) {
            return e.getMessage();
        }
        mLabels = new CityLabels(mCities, new CityLabels.Listener() {
            @Override
            public void zoomChanged(int level) {
                zoomReported(level);
                mListener.zoomChanged(level);
            }

            @Override
            public void cityTouched(Cities.City city) {
                mListener.cityTouched(city);
            }

            @Override
            public void timeZoneSelected(String text) {
                mListener.timeZoneSelected(text);
            }

            @Override
            public void minutePassed() {
                mListener.minutePassed();
            }
        });
        mLabels.nativeCreate(CityLabels.ID);
        mLabels.nativeSetAsyncHandling(true);
        mMap.nativeCreate();
        String scene = mFolder.resolve("scene.xml").toString();
        String models = mFolder.toString() + "/";
        mInitData = new DorvInitData();
        int preload = mInitData.nativePreload(scene, models);
        if (preload != OK) {
            return String.format("the scene %s cannot be read (0x%x)", scene, preload);
        }
        mGlobe = new Globe();
        mGlobe.nativeInit();
        int init = mGlobe.nativeRenderInit(scene, models, models, mWidth, mHeight, false);
        if (init != OK) {
            return String.format("the scene %s cannot be loaded (0x%x)", scene, init);
        }
        mGlobe.nativeResizeView(mWidth, mHeight);
        mPixels = new int[mWidth * mHeight];
        return null;
    }

    private void loop() throws InterruptedException {
        while (mRunning) {
            long wait = mSameFrames >= SETTLED_FRAMES ? idleWait(System.currentTimeMillis())
                                                      : BUSY_FRAME_MS;
            Runnable task = mTasks.poll(wait, TimeUnit.MILLISECONDS);
            while (task != null) {
                task.run();
                task = mTasks.poll();
            }
            if (mRunning) {
                frame();
            }
        }
    }

    /** How long an idle globe waits for its next frame at `now`: no later than the next minute. */
    private static long idleWait(long now) {
        return Math.min(IDLE_FRAME_MS, MINUTE_MS - Math.floorMod(now, MINUTE_MS) + MINUTE_TURN_MS);
    }

    /** One tick of the globe, the labels it asked for, and the new picture. */
    private void frame() {
        long minute = Math.floorDiv(System.currentTimeMillis(), MINUTE_MS);
        if (mLastMinute >= 0 && minute != mLastMinute) {
            mLabels.nativeRefreshDPContent();
            mListener.minutePassed();
            mSameFrames = 0;
        }
        mLastMinute = minute;
        mGlobe.nativeRender();
        if (mWantedZoom >= 0) {
            askZoom();
        }
        if (mLabels.hasPending()) {
            mLabels.answerPending();
            mSameFrames = 0;
        }
        if (!OffscreenSurface.nativeRead(mPixels)) {
            return;
        }
        int hash = Arrays.hashCode(mPixels);
        mSameFrames = hash == mLastHash ? mSameFrames + 1 : 0;
        mLastHash = hash;
        if (mSameFrames == SETTLED_FRAMES) {
            // What drawing took and let go is given back once the picture rests, as after each
            // minute's labels and after a resize, so that an idle window stays the same size.
            OffscreenSurface.nativeGiveBack();
        }
        if (mSink != null && mSameFrames <= 1) {
            mSink.frame(mPixels, mWidth, mHeight);
        }
    }

    /**
     * Zooms in (1) or out (-1) by a step from the level last asked for, so that steps quicker than
     * the library's reports add up.
     */
    void zoomBy(int step) {
        post(() -> {
            int from = mWantedZoom >= 0 ? mWantedZoom : mZoom;
            want(Math.max(0, Math.min(TOP_ZOOM, from + step)), true);
        });
    }

    /** Goes to a zoom level at once. */
    void zoomTo(int level) { post(() -> want(level, false)); }

    /** Back to the first view, which is the whole globe at zoom level 0. */
    void reset() {
        post(() -> {
            mWantedZoom = 0;
            mAskedZoom = 0;
            mAskedAt = System.currentTimeMillis();
            mGlobe.nativeZeroState(false);
            wake();
        });
    }

    private void want(int level, boolean animate) {
        mWantedZoom = level;
        mAnimateZoom = animate;
        askZoom();
        wake();
    }

    /**
     * Asks for the wanted level once no earlier ask is on its way: the library keeps one asked
     * level only, and drops an ask whose level a report of the one before has overtaken.
     */
    private void askZoom() {
        if (mAskedZoom >= 0) {
            if (System.currentTimeMillis() - mAskedAt < ZOOM_REPORT_MS) {
                return;
            }
            // Refused, as while a city's turn holds its own zoom: the steps asked are given up.
            mAskedZoom = -1;
            mWantedZoom = -1;
            return;
        }
        if (mWantedZoom == mZoom) {
            mWantedZoom = -1;
            return;
        }
        mAskedZoom = mWantedZoom;
        mAskedAt = System.currentTimeMillis();
        mGlobe.nativeOnKey(DorvLogicManager.KEY_ZOOM_0 + mAskedZoom, mAnimateZoom);
    }

    private void zoomReported(int level) {
        mZoom = level;
        if (level == mAskedZoom) {
            mAskedZoom = -1;
        }
        if (mAskedZoom < 0 && level == mWantedZoom) {
            mWantedZoom = -1;
        }
    }

    /** A new size for the picture; the globe follows at once. */
    void resize(int width, int height) {
        post(() -> {
            if (width < 1 || height < 1 || (width == mWidth && height == mHeight)) {
                return;
            }
            if (OffscreenSurface.nativeResize(width, height)) {
                mWidth = width;
                mHeight = height;
                mPixels = new int[width * height];
                mGlobe.nativeResizeView(width, height);
                wake();
            }
        });
    }

    /** Asks `check` on this thread between frames until it is true or time runs out. */
    boolean runUntil(java.util.function.BooleanSupplier check, long timeoutMs)
        throws InterruptedException {
        long end = System.currentTimeMillis() + timeoutMs;
        final boolean[] result = {false};
        while (System.currentTimeMillis() < end) {
            call(() -> result[0] = check.getAsBoolean());
            if (result[0]) {
                return true;
            }
            Thread.sleep(BUSY_FRAME_MS);
        }
        return false;
    }

    /** Runs the task on this thread and waits for it. */
    void call(Runnable task) throws InterruptedException {
        final boolean[] done = {false};
        post(() -> {
            try {
                task.run();
            } finally {
                synchronized (done) {
                    done[0] = true;
                    done.notifyAll();
                }
            }
        });
        synchronized (done) {
            while (!done[0]) {
                done.wait();
            }
        }
    }

    /** Reads the current picture on this thread. */
    void snapshot(Consumer<int[]> into) throws InterruptedException {
        call(() -> {
            OffscreenSurface.nativeRead(mPixels);
            into.accept(mPixels.clone());
        });
    }

    int width() { return mWidth; }

    int height() { return mHeight; }

    private void close() {
        if (mGlobe != null) {
            mGlobe.nativeDestroy();
        }
        if (mLabels != null) {
            mLabels.nativeDestroy();
        }
        if (mMap != null) {
            mMap.nativeRelease();
        }
        if (mInitData != null) {
            mInitData.nativeUnload();
        }
        OffscreenSurface.nativeDestroy();
    }
}
