import com.zorvik.vexo.dorvglobe.DorvDataProvider;
import com.zorvik.vexo.dorvglobe.DorvInitData;
import com.zorvik.vexo.dorvglobe.DorvLogicManager;
import com.zorvik.vexo.dorvglobe.DorvStaticDP;
import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * A host that drives the library through its natives, as an application would, and checks what
 * comes back: callbacks, pixels, and that nothing it does in any order brings the JVM down.
 * Prints one line for each failed check and exits with 1 if there was any.
 */
public class GlobeHostTest {
    static final int OK = 0x80001;
    static final int NULL_ARGUMENT = 0x8001A;
    static final int SIZE = 64;
    static final int RED = 0xFF0000;
    static final int GREEN = 0x00FF00;
    static final int BLUE = 0x0000FF;

    static final List<String> calls = new ArrayList<>();
    static int failures = 0;

    static void check(boolean ok, String what) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL: " + what + "; calls: " + calls);
        }
    }

    static class Manager extends DorvLogicManager {
        void onRender3DStarted() { calls.add("started"); }
        void onViewportAnimationFlow(int code) { calls.add("viewport " + code); }
    }

    /** The city images: one row, whose field "photo" is field 3, in one colour. */
    static class Cities extends DorvDataProvider {
        int color = RED;
        boolean refuseCancel = false;
        int nextId = 7;
        final List<Integer> pending = new ArrayList<>();
        final Map<Integer, int[]> sizes = new HashMap<>();

        Cities(String id) { mDpID = id; }

        /** What a host does that the documents tell it not to. */
        void rename(String id) { mDpID = id; }

        int GetFieldIndex(String name) {
            calls.add("field " + name);
            return 3;
        }

        int GetCount() { return 1; }

        boolean CancelRequest(int id) {
            calls.add("cancel " + id);
            if (refuseCancel) {
                return false;
            }
            pending.remove((Integer) id);
            return true;
        }

        boolean GetImage(int data, int field, int width, int height, int format, int centreX,
            int centreY, int topX, int topY, int value) {
            calls.add("image " + field + " " + value);
            fill(0, width > 0 ? width : 8, height > 0 ? height : 8, format);
            return true;
        }

        int GetImageAsync(int data, int field, int width, int height, int format, int centreX,
            int centreY, int topX, int topY, int value) {
            final int id = nextId++;
            pending.add(id);
            sizes.put(id, new int[] {width, height, format});
            return id;
        }

        boolean answerAtOnce = false;

        boolean ProceedAsyncRequest(int id) {
            if (answerAtOnce) {
                final int[] size = sizes.get(id);
                fill(id, size[0], size[1], size[2]);
                nativeSendResponse(id);
                pending.remove((Integer) id);
            }
            return true;
        }

        int GetResponseWidth(int id) { return sizes.containsKey(id) ? sizes.get(id)[0] : 0; }

        int GetResponseHeight(int id) { return sizes.containsKey(id) ? sizes.get(id)[1] : 0; }

        void DropResponse(int id) { sizes.remove(id); }

        void fill(int id, int width, int height, int format) {
            sizes.put(id, new int[] {width, height, format});
            final byte[] buffer = nativeGetBufferForImage(width, height, format);
            if (buffer == null) {
                return;
            }
            for (int i = 0; i + 3 < width * height * 4 && i + 3 < buffer.length; i += 4) {
                buffer[i] = (byte) (color >> 16);
                buffer[i + 1] = (byte) (color >> 8);
                buffer[i + 2] = (byte) color;
                buffer[i + 3] = (byte) 0xFF;
            }
            nativeCopyBufferWithImage(id, width, height, format);
        }

        /** Answers every request still open. */
        void answerAll() {
            for (int id : new ArrayList<>(pending)) {
                final int[] size = sizes.get(id);
                fill(id, size[0], size[1], size[2]);
                nativeSendResponse(id);
            }
            pending.clear();
        }

        void OnZoomChanged(int level) { calls.add("zoom " + level); }
        void OnCityTouched(int field) { calls.add("touched " + field); }
        void OnRotateChanged(int value) { calls.add("rotate " + value); }
        void OnTzSelected(String zone) { calls.add("tz " + zone); }
        float GetTimeZoneByFieldIndex(int field) { return 5.75f; }
    }

    /** A host whose callbacks throw. */
    static class Throwing extends Cities {
        Throwing() { super("cities"); }
        void OnZoomChanged(int level) { throw new IllegalStateException("zoom " + level); }
        boolean GetImage(int data, int field, int width, int height, int format, int centreX,
            int centreY, int topX, int topY, int value) {
            calls.add("image throws");
            throw new IllegalStateException("no image");
        }
    }

    /** The map: four by four blue pixels. */
    static class MapProvider extends DorvStaticDP {
        String GetID() { return "map"; }
        int GetCount() { return 1; }
        int GetFieldIndex(String name) { return 0; }
        boolean CancelRequest(int id) { return true; }
        int GetContentImageWidth(int data, int field) { return 4; }
        int GetContentImageHeight(int data, int field) { return 4; }
        int GetDefaultImageWidth(int index) { return 4; }
        int GetDefaultImageHeight(int index) { return 4; }
        boolean GetDefaultImage(int index, int width, int height, int format, byte[] pixels) {
            return false;
        }
        boolean GetImage(int data, int field, int width, int height, int format, byte[] pixels) {
            calls.add("map " + width + "x" + height + " " + pixels.length);
            for (int i = 0; i + 2 < pixels.length; i += 3) {
                pixels[i] = 0;
                pixels[i + 1] = 0;
                pixels[i + 2] = (byte) 0xFF;
            }
            return true;
        }
    }

    static void frames(DorvLogicManager manager, int count) {
        for (int i = 0; i < count; ++i) {
            manager.nativeRender();
        }
    }

    /** Renders until the clock has moved on by that much; the library reads the real one. */
    static void framesFor(DorvLogicManager manager, int milliseconds) {
        final long end = System.nanoTime() + milliseconds * 1000000L;
        while (System.nanoTime() < end) {
            manager.nativeRender();
            try {
                Thread.sleep(5);
            } catch (InterruptedException e) {
                break;
            }
        }
    }

    static boolean near(int pixel, int rgb) {
        for (int shift = 8; shift <= 24; shift += 8) {
            final int have = (pixel >>> shift) & 0xFF;
            final int want = (rgb >>> (shift - 8)) & 0xFF;
            if (Math.abs(have - want) > 40) {
                return false;
            }
        }
        return true;
    }

    /** Most of a small square about the point has the colour; grid lines may cross it. */
    static boolean mostly(int x, int y, int rgb) {
        int hits = 0;
        for (int dx = -3; dx <= 3; dx += 3) {
            for (int dy = -3; dy <= 3; dy += 3) {
                hits += near(TestGL.pixel(x + dx, y + dy), rgb) ? 1 : 0;
            }
        }
        return hits >= 5;
    }

    static boolean equatorIsRed() {
        int red = 0;
        for (int x = 0; x < SIZE; ++x) {
            final int a = TestGL.pixel(x, SIZE / 2);
            final int b = TestGL.pixel(x, SIZE / 2 - 1);
            red += (near(a, RED) || near(b, RED) || (((a >>> 24) > 150) && ((a >>> 16) & 0xFF) < 80)
                       || (((b >>> 24) > 150) && ((b >>> 16) & 0xFF) < 80))
                ? 1
                : 0;
        }
        if (red < SIZE / 2) {
            final StringBuilder row = new StringBuilder("equator row:");
            for (int x = 0; x < SIZE; x += 4) {
                row.append(String.format(
                    " %08x/%08x", TestGL.pixel(x, SIZE / 2), TestGL.pixel(x, SIZE / 2 - 1)));
            }
            System.out.println(row);
        }
        return red >= SIZE / 2;
    }

    static int rotation() {
        for (int i = calls.size() - 1; i >= 0; --i) {
            if (calls.get(i).startsWith("rotate ")) {
                return Integer.parseInt(calls.get(i).substring(7));
            }
        }
        return -1;
    }

    static List<String> only(String prefix) {
        final List<String> found = new ArrayList<>();
        for (String call : calls) {
            if (call.startsWith(prefix)) {
                found.add(call);
            }
        }
        return found;
    }

    static void collect(WeakReference<?> reference, String what) {
        for (int i = 0; i < 50 && reference.get() != null; ++i) {
            System.gc();
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                break;
            }
        }
        check(reference.get() == null, what + " can be collected");
    }

    static void beforeInitAndAfterUnload() {
        final Manager manager = new Manager();
        final DorvInitData init = new DorvInitData();
        for (int round = 0; round < 2; ++round) {
            manager.nativeOnTouch(DorvLogicManager.TOUCH_DOWN, 10, 10, -1, -1);
            manager.nativeOnTouch(DorvLogicManager.TOUCH_MOVE, 40, 10, -1, -1);
            manager.nativeOnMotionGesture(DorvLogicManager.MOTION_TILT, 0.5f, 0, 0);
            manager.nativeRender();
            manager.nativeOnKey(104, false);
            manager.nativeZeroState(false);
            manager.nativeSelectTimezone(1);
            manager.nativeRefreshGLContext();
            manager.nativeResizeView(10, 10);
            check(manager.nativeBringCityToFront(1, true, true, true), "an idle globe can turn");
            manager.nativeAnimateViewPort(100, 1, 0, 0, 10, 10);
            manager.nativeDestroy();
            init.nativeUnload();
        }
        check(calls.isEmpty(), "nothing is reported without a scene");
    }

    static void nullStrings(String scene, String folder) {
        final DorvInitData init = new DorvInitData();
        Manager manager = new Manager();
        check(init.nativePreload(null, folder) == NULL_ARGUMENT, "preload without a scene");
        check(init.nativePreload(scene, null) == NULL_ARGUMENT, "preload without a folder");
        check(manager.nativeRenderInit(null, null, null, SIZE, SIZE, false) == NULL_ARGUMENT,
            "render-init without a scene");
        final Cities unnamed = new Cities(null);
        unnamed.nativeCreate(null);
        check(manager.nativeRenderInit(scene, folder, null, SIZE, SIZE, false) == OK,
            "render-init without a sound folder");
        frames(manager, 8);
        // A second render-init from another object lets go of the first.
        final Manager replacing = new Manager();
        check(replacing.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "a second render-init");
        final WeakReference<Manager> replaced = new WeakReference<>(manager);
        manager = null;
        collect(replaced, "a manager whose render-init was repeated by another");
        frames(replacing, 8);
        replacing.nativeDestroy();
        unnamed.nativeDestroy();
        init.nativeUnload();
    }

    static void sharedBuffer() {
        final Cities cities = new Cities("buffers");
        cities.nativeCreate("buffers");
        final byte[] first = cities.nativeGetBufferForImage(10, 10, 1);
        check(first != null && first.length == 1400, "a buffer with room to spare");
        check(cities.nativeGetBufferForImage(8, 8, 1) == first, "a smaller image shares it");
        check(cities.nativeGetBufferForImage(10, 10, 5) == null, "YCrCb has no bytes here");
        check(cities.nativeGetBufferForImage(10, 10, -1) == null, "a negative format");
        check(cities.nativeGetBufferForImage(-10, 10, 1) == null, "a negative width");
        check(cities.nativeGetBufferForImage(0, 10, 1) == null, "an empty image");
        check(cities.nativeGetBufferForImage(65536, 65536, 4) == null, "an image too large");
        cities.nativeCopyBufferWithImage(99, 10, 10, 1);
        cities.nativeSendResponse(99);
        cities.nativeDestroy();
        cities.nativeCopyBufferWithImage(0, 10, 10, 1);
        check(cities.nativeGetBufferForImage(4, 4, 0) != null, "a buffer after a destroy");
        cities.nativeDestroy();
        new DorvInitData().nativeUnload();
    }

    static void lifeCycle(String scene, String folder) {
        check(TestGL.create(SIZE, SIZE), "a GL context");
        calls.clear();
        final Cities cities = new Cities("cities");
        cities.nativeCreate("cities");
        final MapProvider map = new MapProvider();
        map.nativeCreate();
        final DorvInitData init = new DorvInitData();
        check(init.nativePreload(scene, folder) == OK, "preload");
        final Manager manager = new Manager();
        manager.nativeInit();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init");
        manager.nativeResizeView(SIZE, SIZE);
        frames(manager, 12);
        check(only("started").size() == 1, "rendering started once");
        check(calls.contains("field photo"), "the city's field name reaches the host");
        check(calls.contains("image 3 5"), "the city's value comes with its image request");
        check(mostly(16, SIZE / 2, RED), "the city's image is drawn");
        check(mostly(48, SIZE / 2, BLUE), "the map's image is drawn");
        check(calls.contains("map 4x4 48"), "an e888 map image of 4 by 4 takes 48 bytes");
        check(equatorIsRed(), "the wire grid's equator is red");
        check(TestGL.error() == 0, "no GL error");

        calls.clear();
        manager.nativeOnKey(106, true);
        frames(manager, 5);
        check(calls.contains("zoom 4"), "zoom level 4 is reported");
        manager.nativeSelectTimezone(3);
        frames(manager, 5);
        check(calls.contains("tz Asia/Kathmandu"), "the time zone of 5.75 hours is selected");

        calls.clear();
        manager.nativeAnimateViewPort(100, 3, 0, 0, SIZE, SIZE / 2);
        framesFor(manager, 300);
        check(only("viewport").equals(List.of("viewport 0", "viewport 1")),
            "an unknown law animates the viewport at an even pace");
        manager.nativeResizeView(SIZE, SIZE);

        calls.clear();
        check(manager.nativeBringCoordinateToFront(3, 0, 0, false), "the globe is free to turn");
        frames(manager, 5);
        final int spin = rotation();
        check(Math.abs(spin - 270) <= 1, "a city to the east turns the globe by a quarter");

        cities.nativeSetAsyncHandling(true);
        cities.color = GREEN;
        cities.nativeRefreshDPContent();
        frames(manager, 5);
        check(!cities.pending.isEmpty(), "an asynchronous request is open");
        check(mostly(16, SIZE / 2, RED), "the old image stays until the answer");
        cities.answerAll();
        frames(manager, 3);
        check(mostly(16, SIZE / 2, GREEN), "the late answer is drawn");

        cities.color = BLUE;
        cities.answerAtOnce = true;
        cities.nativeRefreshDPContent();
        frames(manager, 5);
        check(cities.pending.isEmpty(), "an answer given while the request is handed over");
        check(mostly(16, SIZE / 2, BLUE), "an answer given at once reaches the face");
        cities.answerAtOnce = false;
        cities.color = GREEN;
        cities.nativeRefreshDPContent();
        frames(manager, 5);
        cities.answerAll();
        frames(manager, 3);

        // The context goes; the view comes back as it was.
        check(TestGL.create(SIZE, SIZE), "a new GL context");
        calls.clear();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, true) == OK,
            "render-init keeping the state");
        frames(manager, 12);
        cities.answerAll();
        frames(manager, 3);
        check(Math.abs(rotation() - spin) <= 1, "the spin is kept");
        check(mostly(16, SIZE / 2, GREEN), "the city's image is drawn again");
        check(mostly(48, SIZE / 2, BLUE), "the map's image is drawn again");
        check(equatorIsRed(), "the wire grid is drawn again");
        check(TestGL.error() == 0, "no GL error after the new context");

        manager.nativeDestroy();
        cities.nativeDestroy();
        map.nativeRelease();
        init.nativeUnload();
    }

    static void missingMethods(String scene, String folder) {
        calls.clear();
        final DorvDataProvider bare = new DorvDataProvider();
        bare.nativeCreate("cities");
        final DorvStaticDP bareMap = new DorvStaticDP();
        bareMap.nativeCreate();
        final DorvLogicManager manager = new DorvLogicManager();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init with bare providers");
        frames(manager, 10);
        manager.nativeOnKey(105, false);
        manager.nativeSelectTimezone(3);
        manager.nativeAnimateViewPort(40, 2, 0, 0, 32, 32);
        framesFor(manager, 100);
        bare.nativeSetAsyncHandling(true);
        bare.nativeRefreshDPContent();
        frames(manager, 5);
        bare.nativeSetAsyncHandling(false);
        manager.nativeDestroy();
        bare.nativeDestroy();
        bareMap.nativeRelease();
        new DorvInitData().nativeUnload();
    }

    /** A provider that hears of zones but cannot tell a city's offset. */
    static class NoOffsets extends DorvDataProvider {
        NoOffsets() { mDpID = "cities"; }
        int GetFieldIndex(String name) { return 3; }
        int GetCount() { return 1; }
        void OnTzSelected(String zone) { calls.add("tz " + zone); }
    }

    /** A provider whose offsets throw. */
    static class ThrowingOffsets extends Cities {
        ThrowingOffsets() { super("cities"); }
        float GetTimeZoneByFieldIndex(int field) { throw new IllegalStateException("no offset"); }
    }

    /** An offset that the host cannot give selects no zone, where -1 would select UTC-01:00. */
    static void offsetsTheHostCannotGive(String scene, String folder) {
        for (DorvDataProvider cities : List.of(new NoOffsets(), new ThrowingOffsets())) {
            calls.clear();
            cities.nativeCreate("cities");
            final Manager manager = new Manager();
            check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
                "render-init with a provider without offsets");
            frames(manager, 10);
            manager.nativeSelectTimezone(3);
            frames(manager, 5);
            check(only("tz").isEmpty(), cities.getClass().getSimpleName() + " selects no zone");
            manager.nativeDestroy();
            cities.nativeDestroy();
            new DorvInitData().nativeUnload();
        }
    }

    /** A map whose id the host changes once it has handed it over. */
    static class RenamedMap extends MapProvider {
        String id = "map";
        String GetID() { return id; }
    }

    /**
     * A provider whose id changes after it was created goes all the same when it is destroyed,
     * and nothing that names it is left to the calls that follow.
     */
    static void renamedProviders(String scene, String folder) {
        calls.clear();
        final Cities cities = new Cities("cities");
        cities.nativeCreate("cities");
        final RenamedMap map = new RenamedMap();
        map.nativeCreate();
        final Manager manager = new Manager();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init with providers that are renamed later");
        frames(manager, 10);
        cities.rename("renamed");
        map.id = "renamed map";
        cities.nativeDestroy();
        frames(manager, 3);
        map.nativeRelease();
        frames(manager, 3);
        final Cities next = new Cities("cities");
        next.nativeCreate("cities");
        frames(manager, 5);
        check(mostly(16, SIZE / 2, RED), "a provider made after them serves the scene");
        manager.nativeDestroy();
        next.nativeDestroy();
        new DorvInitData().nativeUnload();
    }

    /** Sizes and coordinates at the ends of an int: none may wrap in the library. */
    static void extremeValues(String scene, String folder) {
        calls.clear();
        final Cities cities = new Cities("cities");
        cities.nativeCreate("cities");
        final Manager manager = new Manager();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init for extreme values");
        frames(manager, 12);
        check(cities.nativeGetBufferForImage(10, 10, 1) != null, "a buffer to hand back");
        final int max = Integer.MAX_VALUE;
        final int min = Integer.MIN_VALUE;
        final int[][] sizes = {{max, max, 1}, {max, max, 2}, {max, max, 0}, {max, 2, 1},
            {65536, 32768, 1}, {min, min, 1}, {max, min, 2}, {min, 1, 0}};
        for (int[] size : sizes) {
            check(cities.nativeGetBufferForImage(size[0], size[1], size[2]) == null,
                "no buffer for " + size[0] + " x " + size[1] + " in format " + size[2]);
            cities.nativeCopyBufferWithImage(0, size[0], size[1], size[2]);
        }
        final int[] coordinates = {min, min + 1, -2, 0, 30, max - 1, max};
        for (int a : coordinates) {
            for (int b : coordinates) {
                manager.nativeOnTouch(DorvLogicManager.TOUCH_DOWN, a, b, -1, -1);
                manager.nativeOnTouch(DorvLogicManager.TOUCH_MOVE, b, a, -1, -1);
                manager.nativeOnTouch(DorvLogicManager.POINTER_TOUCH_DOWN, b, b, -1, -1);
                manager.nativeOnTouch(DorvLogicManager.TOUCH_MOVE, a, a, b, a);
                manager.nativeRender();
                manager.nativeOnTouch(DorvLogicManager.POINTER_TOUCH_UP, a, b, -1, -1);
                manager.nativeOnTouch(DorvLogicManager.TOUCH_MOVE, b, b, -1, -1);
                manager.nativeOnTouch(DorvLogicManager.TOUCH_UP, a, a, -1, -1);
                manager.nativeOnMotionGesture(DorvLogicManager.MOTION_PANNING, 0, a, b);
                manager.nativeRender();
            }
        }
        frames(manager, 5);
        manager.nativeDestroy();
        cities.nativeDestroy();
        new DorvInitData().nativeUnload();
    }

    /** A map that throws instead of answering. */
    static class ThrowingMap extends MapProvider {
        boolean GetImage(int data, int field, int width, int height, int format, byte[] pixels) {
            calls.add("map throws");
            throw new IllegalArgumentException("no map");
        }
    }

    static void throwingCallbacks(String scene, String folder) {
        calls.clear();
        final Throwing throwing = new Throwing();
        throwing.nativeCreate("cities");
        final ThrowingMap map = new ThrowingMap();
        map.nativeCreate();
        final Manager manager = new Manager();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init with throwing providers");
        // The image requests' exceptions are the library's to clear.
        frames(manager, 10);
        check(calls.contains("map throws") && calls.contains("image throws"),
            "the throwing image requests were made");
        boolean thrown = false;
        manager.nativeOnKey(106, false);
        for (int i = 0; i < 10; ++i) {
            try {
                manager.nativeRender();
            } catch (IllegalStateException e) {
                thrown = true;
            }
        }
        check(!thrown, "a callback's exception is cleared where it is thrown");
        frames(manager, 3);
        manager.nativeDestroy();
        throwing.nativeDestroy();
        map.nativeRelease();
        new DorvInitData().nativeUnload();
    }

    /** A map that cannot even say its id. */
    static class NamelessMap extends MapProvider {
        String GetID() { throw new IllegalStateException("no id"); }
    }

    static void throwingMapId(String scene, String folder) {
        calls.clear();
        try {
            final Cities cities = new Cities("cities");
            cities.nativeCreate("cities");
            final NamelessMap map = new NamelessMap();
            map.nativeCreate();
            final DorvInitData init = new DorvInitData();
            check(init.nativePreload(scene, folder) == OK, "preload with a nameless map");
            final Manager manager = new Manager();
            check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
                "render-init with a nameless map");
            frames(manager, 12);
            check(mostly(16, SIZE / 2, RED), "the city's image is drawn without the map");
            manager.nativeDestroy();
            cities.nativeDestroy();
            map.nativeRelease();
            init.nativeUnload();
        } catch (RuntimeException e) {
            check(false, "an exception of the map's reaches the host: " + e);
        }
    }

    static void pendingRequests(String scene, String folder) {
        calls.clear();
        Cities first = new Cities("cities");
        first.refuseCancel = true;
        first.nativeSetAsyncHandling(true);
        first.nativeCreate("cities");
        Manager manager = new Manager();
        check(manager.nativeRenderInit(scene, folder, folder, SIZE, SIZE, false) == OK,
            "render-init with an asynchronous provider");
        frames(manager, 10);
        check(!first.pending.isEmpty(), "the first provider has a request open");

        first.nativeRefreshDPContent();
        frames(manager, 3);
        check(calls.contains("cancel 7") && first.pending.contains(7),
            "the host may refuse to cancel a request");
        // The replaced provider hears of each request still open, and its successor is asked.
        Cities second = new Cities("cities");
        second.color = GREEN;
        final List<Integer> open = new ArrayList<>(first.pending);
        calls.clear();
        second.nativeCreate("cities");
        for (int id : open) {
            check(calls.contains("cancel " + id), "request " + id + " is no longer wanted");
        }
        frames(manager, 5);
        check(!second.pending.isEmpty(), "the successor serves the scene");
        // The replaced provider answers late, with the ids of its successor: nothing of it
        // reaches the scene.
        first.answerAll();
        first.nativeDestroy();
        frames(manager, 3);
        check(!mostly(16, SIZE / 2, RED), "a replaced provider's late answer is dropped");
        second.answerAll();
        frames(manager, 3);
        check(mostly(16, SIZE / 2, GREEN), "the successor's image is drawn");
        second.nativeRefreshDPContent();
        frames(manager, 3);
        check(!second.pending.isEmpty(), "a request is open at the end");

        manager.nativeDestroy();
        second.answerAll();
        second.nativeRefreshDPContent();
        frames(manager, 3);
        manager.nativeRefreshGLContext();
        manager.nativeOnTouch(DorvLogicManager.TOUCH_DOWN, 5, 5, -1, -1);
        manager.nativeOnTouch(DorvLogicManager.TOUCH_UP, 5, 5, -1, -1);
        frames(manager, 3);
        new DorvInitData().nativeUnload();
        frames(manager, 2);
        manager.nativeDestroy();
        second.answerAll();
        second.nativeDestroy();
        second.answerAll();

        final WeakReference<Cities> oldFirst = new WeakReference<>(first);
        final WeakReference<Cities> oldSecond = new WeakReference<>(second);
        final WeakReference<Manager> oldManager = new WeakReference<>(manager);
        first = null;
        second = null;
        manager = null;
        collect(oldFirst, "a replaced provider");
        collect(oldSecond, "a destroyed provider");
        collect(oldManager, "a destroyed manager");
    }

    public static void main(String[] args) {
        final String scene = args[0];
        final String folder = args[1];
        check(TestGL.create(SIZE, SIZE), "a GL context");
        beforeInitAndAfterUnload();
        sharedBuffer();
        nullStrings(scene, folder);
        lifeCycle(scene, folder);
        missingMethods(scene, folder);
        throwingCallbacks(scene, folder);
        throwingMapId(scene, folder);
        offsetsTheHostCannotGive(scene, folder);
        renamedProviders(scene, folder);
        extremeValues(scene, folder);
        pendingRequests(scene, folder);
        TestGL.destroy();
        System.out.println("DONE failures=" + failures);
        System.exit(failures == 0 ? 0 : 1);
    }
}
