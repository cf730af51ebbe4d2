package worldclock;

import java.awt.Component;
import java.awt.event.InputEvent;
import java.awt.event.MouseEvent;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.Map;
import javax.swing.JPanel;

/**
 * Drives the world clock's own globe thread with the calls its window makes, from steps given on
 * the command line, and prints what the host was told, one line a report:
 *
 * <pre>
 *   click ZONE   turn the city to the front with its zoom, then click its label as the mouse would
 *   dot ZONE     the same, with the click on the city's dot
 *   right ZONE   the same as click, with the right button
 *   city ZONE    show the city as the window's --city does
 *   lose         lose the GL context and make a new one, as a view whose surface went away
 *   minute       wait, leaving the globe idle, for the status line to be told the time again,
 *                as each minute does, and print how many milliseconds past the minute that was
 *   in, out      one zoom step, as a wheel notch or a + or - key; home, the reset key
 *   wait MS      let that many milliseconds pass, as between two keys
 *   settle       wait for the globe to come to rest
 * </pre>
 *
 * At the start, after the steps up to "lose" and at "settle" it waits for the globe to settle and
 * prints "settled", the brightness of the middle of the picture and the zoom level last
 * reported; "touched" and "zone"
 * lines come from the library's reports, "status" lines from the window's status line. A step
 * that does not settle in time ends the run with status 1.
 */
final class HostDriver implements CityLabels.Listener {
    private static final long TIMEOUT_MS = 60000;
    private static final int WIDTH = 360;
    private static final int HEIGHT = 600;

    /**
     * Of the camera from the globe's centre at each zoom level, as the scene's zoom clip has it.
     */
    private static final double[] CAMERA_DISTANCES = {30, 20, 14, 11, 9};

    private final GlobeThread mThread;
    /** What the window's view does with the mouse, and a stand-in for the view itself. */
    private final MouseTouches mMouse;
    private final Component mView = new JPanel();
    private volatile int mZoom;
    private final StatusLine mStatus;
    private volatile int mStatusCount;
    private volatile long mStatusAt;

    /** The first zoom level that shows each city, by index. */
    private final Map<Integer, Integer> mLevels = new HashMap<>();

    private HostDriver(Path folder, Cities cities) throws IOException {
        mThread = new GlobeThread(folder, cities, WIDTH, HEIGHT, this);
        mMouse = new MouseTouches(mThread);
        mStatus = new StatusLine(text -> {
            mStatusAt = System.currentTimeMillis();
            System.out.println("status " + text);
            ++mStatusCount;
        });
        for (String line : Files.readAllLines(folder.resolve("cities.txt"))) {
            String[] fields = line.split("\t");
            if (!line.startsWith("#") && fields.length > 5) {
                mLevels.put(Integer.parseInt(fields[0]), Integer.parseInt(fields[5]));
            }
        }
    }

    public static void main(String[] args) throws Exception {
        Path folder = Paths.get(System.getProperty("worldclock.scene", "."));
        Cities cities = new Cities(folder.resolve("cities.txt"));
        HostDriver driver = new HostDriver(folder, cities);
        System.exit(driver.run(cities, args));
    }

    private int run(Cities cities, String[] args) throws InterruptedException {
        mThread.start();
        String failure = mThread.awaitStart();
        if (failure != null) {
            System.out.println("failed " + failure);
            return 1;
        }
        try {
            if (!settle()) {
                return 1;
            }
            for (int i = 0; i < args.length; ++i) {
                boolean done;
                switch (args[i]) {
                    case "click":
                        done = click(cities.find(args[++i]), false, MouseEvent.BUTTON1);
                        break;
                    case "dot":
                        done = click(cities.find(args[++i]), true, MouseEvent.BUTTON1);
                        break;
                    case "right":
                        done = click(cities.find(args[++i]), false, MouseEvent.BUTTON3);
                        break;
                    case "city":
                        WorldClock.showCity(mThread, cities.find(args[++i]), mStatus);
                        done = settle();
                        break;
                    case "lose": done = loseContext(); break;
                    case "minute": done = nextMinute(); break;
                    case "in":
                        mThread.zoomBy(1);
                        done = true;
                        break;
                    case "out":
                        mThread.zoomBy(-1);
                        done = true;
                        break;
                    case "home":
                        mThread.reset();
                        done = true;
                        break;
                    case "wait":
                        Thread.sleep(Long.parseLong(args[++i]));
                        done = true;
                        break;
                    case "settle": done = settle(); break;
                    default: System.out.println("unknown step " + args[i]); return 1;
                }
                if (!done) {
                    return 1;
                }
            }
            return 0;
        } finally {
            mThread.finish();
            mThread.join();
        }
    }

    private boolean settle() throws InterruptedException {
        mThread.wake();
        if (!mThread.runUntil(mThread::settled, TIMEOUT_MS)) {
            final boolean[] state = new boolean[2];
            mThread.call(() -> {
                state[0] = mThread.globe().started();
                state[1] = mThread.labels().hasPending();
            });
            System.out.println("not settled: started " + state[0] + ", labels pending " + state[1]);
            return false;
        }
        int[][] pixels = new int[1][];
        mThread.snapshot(p -> pixels[0] = p);
        int middle = pixels[0][HEIGHT / 2 * WIDTH + WIDTH / 2];
        int brightness = (middle >> 16 & 0xFF) + (middle >> 8 & 0xFF) + (middle & 0xFF);
        System.out.println("settled " + brightness + " zoom " + mZoom);
        return true;
    }

    /** Watches without posting to the globe's thread, whose every task would draw a frame. */
    private boolean nextMinute() throws InterruptedException {
        int before = mStatusCount;
        long end = System.currentTimeMillis() + TIMEOUT_MS + 60000;
        while (mStatusCount == before) {
            if (System.currentTimeMillis() > end) {
                System.out.println("no new minute");
                return false;
            }
            Thread.sleep(10);
        }
        System.out.println("minute " + Math.floorMod(mStatusAt, 60000L));
        return true;
    }

    private boolean click(Cities.City city, boolean onDot, int button) throws InterruptedException {
        if (city == null) {
            System.out.println("no such city");
            return false;
        }
        mThread.call(() -> {
            mThread.globe().forgetStarted();
            mThread.globe().nativeBringCityToFront(city.index, true, true, true);
        });
        if (!settle()) {
            return false;
        }
        int[][] pixels = new int[1][];
        mThread.snapshot(p -> pixels[0] = p);
        int[] point = pointOfNearestDot(pixels[0], onDot ? -1 : mLevels.get(city.index));
        if (point == null) {
            System.out.println("no city dot in the middle");
            return false;
        }
        // A press and a release of the button, as the window's view hears them.
        int down = button == MouseEvent.BUTTON1 ? InputEvent.BUTTON1_DOWN_MASK
                                                : InputEvent.BUTTON3_DOWN_MASK;
        long when = System.currentTimeMillis();
        mMouse.mousePressed(new MouseEvent(
            mView, MouseEvent.MOUSE_PRESSED, when, down, point[0], point[1], 1, false, button));
        mMouse.mouseReleased(new MouseEvent(
            mView, MouseEvent.MOUSE_RELEASED, when, 0, point[0], point[1], 1, false, button));
        return settle();
    }

    /**
     * The city dot nearest the middle of the picture, or with a `level` of 0 or more the middle of
     * its label, for a city first shown at that level; null when no dot lies within 20 pixels. The
     * label is 0.135 (d - 6.785) wide, for the camera's distance d at that level, and both it and
     * the dot shrink as the camera comes closer, the label from its own level and the dot from
     * level 0, by (distance - 6.785) / (d - 6.785). The label stands north of its dot by 0.2 times
     * the dot's scale and an eighth of its own width; a unit at the surface spans (height / 2) /
     * tan(22.5 degrees) / (distance - 6.8) pixels.
     */
    private int[] pointOfNearestDot(int[] pixels, int level) {
        int[] best = null;
        int bestDistance = Integer.MAX_VALUE;
        for (int y = HEIGHT / 2 - 20; y <= HEIGHT / 2 + 20; ++y) {
            for (int x = WIDTH / 2 - 20; x <= WIDTH / 2 + 20; ++x) {
                int p = pixels[y * WIDTH + x];
                int r = p >> 16 & 0xFF;
                int g = p >> 8 & 0xFF;
                int b = p & 0xFF;
                int dx = x - WIDTH / 2;
                int dy = y - HEIGHT / 2;
                if (r > 180 && g > 60 && g < 190 && b < 90 && dx * dx + dy * dy < bestDistance) {
                    best = new int[] {x, y};
                    bestDistance = dx * dx + dy * dy;
                }
            }
        }
        if (best == null || level < 0) {
            return best;
        }
        double distance = CAMERA_DISTANCES[mZoom];
        double ownDistance = CAMERA_DISTANCES[level];
        double pixelsPerUnit = HEIGHT / 2.0 / Math.tan(Math.toRadians(22.5)) / (distance - 6.8);
        double dotScale = (distance - 6.785) / (CAMERA_DISTANCES[0] - 6.785);
        double labelScale = Math.min(1, (distance - 6.785) / (ownDistance - 6.785));
        double lift = 0.2 * dotScale + 0.135 * (ownDistance - 6.785) * labelScale / 8;
        best[1] -= (int) Math.round(lift * pixelsPerUnit);
        return best;
    }

    private boolean loseContext() throws InterruptedException {
        final boolean[] made = {false};
        mThread.call(() -> {
            OffscreenSurface.nativeDestroy();
            made[0] = OffscreenSurface.nativeCreate(mThread.width(), mThread.height());
            mThread.globe().nativeRefreshGLContext();
        });
        if (!made[0]) {
            System.out.println("no new context: " + OffscreenSurface.nativeError());
            return false;
        }
        System.out.println("lost");
        return settle();
    }

    // Reports from the library, on the globe's thread.

    @Override
    public void zoomChanged(int level) {
        mZoom = Math.max(0, Math.min(CAMERA_DISTANCES.length - 1, level));
    }

    @Override
    public void cityTouched(Cities.City city) {
        System.out.println("touched " + city.zone);
        mStatus.show(city);
    }

    @Override
    public void timeZoneSelected(String text) {
        System.out.println("zone " + text);
    }

    @Override
    public void minutePassed() {
        mStatus.minutePassed();
    }
}
