package worldclock;

import java.awt.AWTError;
import java.awt.BorderLayout;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.Graphics;
import java.awt.GraphicsEnvironment;
import java.awt.HeadlessException;
import java.awt.event.ComponentAdapter;
import java.awt.event.ComponentEvent;
import java.awt.event.KeyAdapter;
import java.awt.event.KeyEvent;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Locale;
import javax.imageio.ImageIO;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.SwingUtilities;

/**
 * The world clock: a window with the globe, or, with no display or with --snapshot, a picture of
 * the settled globe. Every call into the library goes through the one {@link GlobeThread}.
 */
public final class WorldClock implements CityLabels.Listener {
    /** The text of --help, which scripts/run shows too, from the same file, without a build. */
    private static final String USAGE_RESOURCE = "usage.txt";

    private static final long SETTLE_TIMEOUT_MS = 60000;
    private static final int MIN_SIDE = 64;
    private static final int MAX_SIDE = 4096;

    /** What the command line asked for. */
    static final class Options {
        String snapshot;
        String city;
        int zoom = -1;
        int width = 480;
        int height = 800;
        boolean help;

        /** Throws with a one-line reason for anything it does not understand. */
        static Options parse(String[] args) {
            Options options = new Options();
            for (int i = 0; i < args.length; ++i) {
                String arg = args[i];
                switch (arg) {
                    case "--help":
                    case "-h": options.help = true; break;
                    case "--snapshot":
                        options.snapshot = value(args, ++i, arg);
                        if (!options.snapshot.toLowerCase(Locale.ROOT).endsWith(".png")) {
                            throw new IllegalArgumentException("--snapshot wants a .png file");
                        }
                        break;
                    case "--city": options.city = value(args, ++i, arg); break;
                    case "--zoom":
                        String zoom = value(args, ++i, arg);
                        if (!zoom.matches("[0-4]")) {
                            throw new IllegalArgumentException("--zoom wants 0 to 4, not " + zoom);
                        }
                        options.zoom = Integer.parseInt(zoom);
                        break;
                    case "--size":
                        String size = value(args, ++i, arg);
                        String wrong = "--size wants WxH with sides of " + MIN_SIDE + " to "
                            + MAX_SIDE + " pixels, such as 480x800";
                        if (!size.matches("[0-9]{1,4}x[0-9]{1,4}")) {
                            throw new IllegalArgumentException(wrong);
                        }
                        String[] parts = size.split("x");
                        options.width = Integer.parseInt(parts[0]);
                        options.height = Integer.parseInt(parts[1]);
                        if (Math.min(options.width, options.height) < MIN_SIDE
                            || Math.max(options.width, options.height) > MAX_SIDE) {
                            throw new IllegalArgumentException(wrong);
                        }
                        break;
                    default:
                        throw new IllegalArgumentException(
                            "unknown option " + arg + " (see --help)");
                }
            }
            return options;
        }

        private static String value(String[] args, int at, String option) {
            if (at >= args.length || args[at].isEmpty() || args[at].startsWith("--")) {
                throw new IllegalArgumentException(option + " needs a value");
            }
            return args[at];
        }
    }

    private final Options mOptions;
    private final Cities mCities;
    private final GlobeThread mThread;
    private final StatusLine mStatusLine;
    private JLabel mStatus;
    private GlobeView mView;

    private WorldClock(Options options, Cities cities, Path folder) {
        mOptions = options;
        mCities = cities;
        mThread = new GlobeThread(folder, cities, options.width, options.height, this);
        // Built on Swing's thread before the first text arrives, which is queued after it.
        mStatusLine = new StatusLine(text -> SwingUtilities.invokeLater(() -> {
            if (mStatus != null) {
                mStatus.setText(text);
            }
        }));
    }

    public static void main(String[] args) { System.exit(run(args)); }

    static int run(String[] args) {
        Options options;
        try {
            options = Options.parse(args);
        } catch (IllegalArgumentException wrong) {
            System.err.println("worldclock: " + wrong.getMessage());
            return 2;
        }
        if (options.help) {
            System.out.print(usage());
            return 0;
        }
        Path folder = Paths.get(System.getProperty("worldclock.scene", "."));
        Cities cities;
        try {
            cities = new Cities(folder.resolve("cities.txt"));
        } catch (IOException missing) {
            System.err.println(
                "worldclock: no scene in " + folder + " (" + missing.getMessage() + ")");
            return 1;
        }
        if (options.city != null && cities.find(options.city) == null) {
            System.err.println("worldclock: unknown city " + options.city);
            return 1;
        }
        boolean window = options.snapshot == null && !GraphicsEnvironment.isHeadless();
        if (window && !displayReachable()) {
            System.err.println("worldclock: cannot reach the display " + System.getenv("DISPLAY")
                + " (without DISPLAY a picture is saved instead)");
            return 1;
        }
        if (options.snapshot == null && !window) {
            options.snapshot = folder.resolve("worldclock.png").toString();
            System.out.println("No display: saving a picture instead.");
        }
        String unwritable =
            options.snapshot == null ? null : unwritable(Paths.get(options.snapshot));
        if (unwritable != null) {
            System.err.println("worldclock: cannot write " + options.snapshot + ": " + unwritable);
            return 1;
        }
        WorldClock clock = new WorldClock(options, cities, folder);
        try {
            return window ? clock.openWindow() : clock.saveSnapshot();
        } catch (InterruptedException stopped) {
            return 1;
        }
    }

    static String usage() {
        try (InputStream in = WorldClock.class.getResourceAsStream(USAGE_RESOURCE)) {
            if (in == null) {
                throw new IllegalStateException("the jar lacks " + USAGE_RESOURCE);
            }
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    /**
     * Does the display answer? Once it has not, nothing in the process can draw, not even off it.
     */
    private static boolean displayReachable() {
        try {
            GraphicsEnvironment.getLocalGraphicsEnvironment().getScreenDevices();
            return true;
        } catch (AWTError | HeadlessException unreachable) {
            return false;
        }
    }

    /**
     * Why a picture cannot be saved at `file`, or null when it can: only a regular file is ever
     * replaced, and the folder must be there.
     */
    static String unwritable(Path file) {
        if (Files.isDirectory(file)) {
            return "it is a folder";
        }
        if (Files.exists(file) && !Files.isRegularFile(file)) {
            return "it is not a regular file";
        }
        Path folder = file.toAbsolutePath().getParent();
        if (folder == null || !Files.isDirectory(folder)) {
            return "there is no folder " + folder;
        }
        return null;
    }

    private String startGlobe() throws InterruptedException {
        mThread.start();
        return mThread.awaitStart();
    }

    /** The city and zoom of the command line, once the globe has started. */
    private void applyStartOptions() throws InterruptedException {
        if (mOptions.city != null) {
            showCity(mThread, mCities.find(mOptions.city), mStatusLine);
        }
        if (mOptions.zoom >= 0) {
            // After the turn, which would otherwise take the zoom step for its own.
            mThread.runUntil(mThread::settled, SETTLE_TIMEOUT_MS);
            mThread.zoomTo(mOptions.zoom);
        }
    }

    /**
     * Once the globe has started, turns the city to the front with the zoom that shows its label,
     * marks its time zone and tells the status line, as a click on the city would.
     */
    static void showCity(GlobeThread thread, Cities.City city, StatusLine status)
        throws InterruptedException {
        thread.runUntil(() -> thread.globe().started(), SETTLE_TIMEOUT_MS);
        thread.call(() -> {
            thread.globe().nativeBringCityToFront(city.index, true, true, true);
            thread.globe().nativeSelectTimezone(city.index);
            status.show(city);
            thread.wake();
        });
    }

    private int saveSnapshot() throws InterruptedException {
        String failure = startGlobe();
        if (failure != null) {
            System.err.println("worldclock: " + failure);
            return 1;
        }
        try {
            applyStartOptions();
            if (!mThread.runUntil(mThread::settled, SETTLE_TIMEOUT_MS)) {
                System.err.println("worldclock: the globe did not settle");
                return 1;
            }
            final int[][] pixels = new int[1][];
            mThread.snapshot(p -> pixels[0] = p);
            BufferedImage image =
                new BufferedImage(mThread.width(), mThread.height(), BufferedImage.TYPE_INT_RGB);
            image.setRGB(0, 0, mThread.width(), mThread.height(), pixels[0], 0, mThread.width());
            // Into the file itself, which is made or replaced only if it is a regular file: a
            // folder or a device in its place is refused (and the image writer's own way to a file
            // would first delete whatever stands there).
            Path file = Paths.get(mOptions.snapshot);
            String unwritable = unwritable(file);
            if (unwritable != null) {
                System.err.println("worldclock: cannot write " + file + ": " + unwritable);
                return 1;
            }
            try (OutputStream out = Files.newOutputStream(file)) {
                ImageIO.write(image, "png", out);
            } catch (IOException e) {
                System.err.println("worldclock: cannot write " + file + ": " + e.getMessage());
                return 1;
            }
            System.out.println("Saved " + file.toAbsolutePath());
            return 0;
        } finally {
            mThread.finish();
            mThread.join();
        }
    }

    private int openWindow() throws InterruptedException {
        String failure = startGlobe();
        if (failure != null) {
            System.err.println("worldclock: " + failure);
            return 1;
        }
        final Object closed = new Object();
        SwingUtilities.invokeLater(() -> buildWindow(closed));
        applyStartOptions();
        synchronized (closed) {
            closed.wait();
        }
        mThread.finish();
        mThread.join();
        return 0;
    }

    private void buildWindow(Object closed) {
        JFrame frame = new JFrame("World clock");
        mView = new GlobeView();
        mView.setPreferredSize(new Dimension(mOptions.width, mOptions.height));
        mStatus = new JLabel(StatusLine.HINT);
        mStatus.setFont(new Font("DejaVu Sans", Font.PLAIN, 13));
        mStatus.setOpaque(true);
        mStatus.setBackground(new Color(20, 24, 36));
        mStatus.setForeground(new Color(230, 230, 230));
        frame.getContentPane().add(mView, BorderLayout.CENTER);
        frame.getContentPane().add(mStatus, BorderLayout.SOUTH);
        frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosed(WindowEvent e) {
                synchronized (closed) {
                    closed.notifyAll();
                }
            }
        });
        frame.addKeyListener(new Keys(frame));
        mView.addKeyListener(new Keys(frame));
        frame.pack();
        frame.setLocationRelativeTo(null);
        frame.setVisible(true);
        mView.requestFocusInWindow();
        mThread.setSink(mView::show);
    }

    private void zoomBy(int step) { mThread.zoomBy(step); }

    private void reset() { mThread.reset(); }

    // Reports from the library and the clock, on the globe's thread.

    @Override
    public void zoomChanged(int level) {}

    @Override
    public void cityTouched(Cities.City city) {
        mStatusLine.show(city);
    }

    @Override
    public void timeZoneSelected(String text) {}

    @Override
    public void minutePassed() {
        mStatusLine.minutePassed();
    }

    /** Shows the latest frame and turns the mouse into touches. */
    private final class GlobeView extends JPanel {
        private static final long serialVersionUID = 1L;
        private BufferedImage mFrame;

        GlobeView() {
            setBackground(Color.BLACK);
            setFocusable(true);
            MouseTouches mouse = new MouseTouches(mThread);
            addMouseListener(mouse);
            addMouseMotionListener(mouse);
            addMouseWheelListener(mouse);
            addComponentListener(new ComponentAdapter() {
                @Override
                public void componentResized(ComponentEvent e) {
                    mThread.resize(getWidth(), getHeight());
                }
            });
        }

        /** Copies the frame into the picture shown, which is made anew only for a new size. */
        void show(int[] pixels, int width, int height) {
            synchronized (this) {
                if (mFrame == null || mFrame.getWidth() != width || mFrame.getHeight() != height) {
                    mFrame = new BufferedImage(width, height, BufferedImage.TYPE_INT_RGB);
                }
                int[] shown = ((DataBufferInt) mFrame.getRaster().getDataBuffer()).getData();
                System.arraycopy(pixels, 0, shown, 0, Math.min(pixels.length, shown.length));
            }
            repaint();
        }

        @Override
        protected void paintComponent(Graphics g) {
            super.paintComponent(g);
            synchronized (this) {
                if (mFrame != null) {
                    g.drawImage(mFrame, 0, 0, null);
                }
            }
        }
    }

    private final class Keys extends KeyAdapter {
        private final JFrame mFrame;

        Keys(JFrame frame) { mFrame = frame; }

        @Override
        public void keyPressed(KeyEvent e) {
            switch (e.getKeyCode()) {
                case KeyEvent.VK_PLUS:
                case KeyEvent.VK_EQUALS:
                case KeyEvent.VK_ADD: zoomBy(1); break;
                case KeyEvent.VK_MINUS:
                case KeyEvent.VK_SUBTRACT: zoomBy(-1); break;
                case KeyEvent.VK_R:
                case KeyEvent.VK_HOME: reset(); break;
                case KeyEvent.VK_Q:
                case KeyEvent.VK_ESCAPE: mFrame.dispose(); break;
                default: break;
            }
        }
    }
}
