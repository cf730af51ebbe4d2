package worldclock;

import com.zorvik.vexo.dorvglobe.DorvDataProvider;
import java.awt.AlphaComposite;
import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.util.ArrayDeque;
import java.util.HashMap;
import java.util.Map;

/**
 * The provider of the city labels, answered asynchronously: a request is noted when the library
 * asks, and answered by {@link #answerPending} between two frames, on the same thread. It also
 * receives the application's reports and hands them to the listener.
 */
class CityLabels extends DorvDataProvider {
    static final String ID = "cities";
    private static final int FORMAT_8888 = 1;

    /** Hears the library's reports and the clock's minutes, on the globe's thread. */
    interface Listener {
        void zoomChanged(int level);
        void cityTouched(Cities.City city);
        void timeZoneSelected(String text);
        void minutePassed();
    }

    private static final class Request {
        final int field;
        final int width;
        final int height;

        Request(int field, int width, int height) {
            this.field = field;
            this.width = width;
            this.height = height;
        }
    }

    private final Cities mCities;
    private final Listener mListener;
    // As large as the picture holds, since a label is often drawn at two thirds of its size.
    private final Font mNameFont = new Font("DejaVu Sans", Font.BOLD, 15);
    private final Font mTimeFont = new Font("DejaVu Sans", Font.BOLD, 14);
    private final Map<Integer, Request> mRequests = new HashMap<>();
    private final ArrayDeque<Integer> mPending = new ArrayDeque<>();
    private final Map<Integer, int[]> mResponses = new HashMap<>();
    /** One picture for each size asked for, drawn over again for every label of that size. */
    private final Map<Long, BufferedImage> mPictures = new HashMap<>();
    // Dark enough that white text stays clear over sunlit ice and cloud, with a shadow under the
    // text for where the box is seen thinned out at a slant.
    private final Color mBackground = new Color(0, 0, 0, 205);
    private final Color mShadow = new Color(0, 0, 0, 230);
    private final Color mTimeColour = new Color(255, 210, 120);
    private int mNextId = 1;

    CityLabels(Cities cities, Listener listener) {
        mCities = cities;
        mListener = listener;
        mDpID = ID;
    }

    boolean hasPending() { return !mPending.isEmpty(); }

    /** Draws and delivers every label asked for since the last call. */
    void answerPending() {
        while (!mPending.isEmpty()) {
            int id = mPending.poll();
            Request request = mRequests.get(id);
            if (request == null) {
                continue;
            }
            byte[] buffer = nativeGetBufferForImage(request.width, request.height, FORMAT_8888);
            if (buffer == null) {
                mRequests.remove(id);
                continue;
            }
            drawLabel(mCities.byIndex(request.field), request.width, request.height, buffer);
            mResponses.put(id, new int[] {request.width, request.height});
            nativeCopyBufferWithImage(id, request.width, request.height, FORMAT_8888);
            nativeSendResponse(id);
            mRequests.remove(id);
        }
    }

    private void drawLabel(Cities.City city, int width, int height, byte[] rgba) {
        BufferedImage image = mPictures.computeIfAbsent((long) width << 32 | height,
            size -> new BufferedImage(width, height, BufferedImage.TYPE_INT_ARGB));
        Graphics2D g = image.createGraphics();
        g.setComposite(AlphaComposite.Clear);
        g.fillRect(0, 0, width, height);
        g.setComposite(AlphaComposite.SrcOver);
        if (city != null) {
            g.setRenderingHint(
                RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setColor(mBackground);
            g.fillRoundRect(0, 0, width, height, 10, 10);
            drawCentred(g, mNameFont, city.name, width, height / 2 - 1, Color.WHITE, mShadow);
            drawCentred(g, mTimeFont, city.localTime(), width, height - 2, mTimeColour, mShadow);
        }
        g.dispose();
        int[] argb = ((DataBufferInt) image.getRaster().getDataBuffer()).getData();
        for (int i = 0; i < argb.length && 4 * i + 3 < rgba.length; ++i) {
            rgba[4 * i] = (byte) (argb[i] >> 16);
            rgba[4 * i + 1] = (byte) (argb[i] >> 8);
            rgba[4 * i + 2] = (byte) argb[i];
            rgba[4 * i + 3] = (byte) (argb[i] >>> 24);
        }
    }

    private static void drawCentred(
        Graphics2D g, Font font, String text, int width, int baseline, Color colour, Color shadow) {
        Font fitted = font;
        FontMetrics metrics = g.getFontMetrics(fitted);
        while (metrics.stringWidth(text) > width - 6 && fitted.getSize2D() > 8) {
            fitted = fitted.deriveFont(fitted.getSize2D() - 1);
            metrics = g.getFontMetrics(fitted);
        }
        int x = (width - metrics.stringWidth(text)) / 2;
        g.setFont(fitted);
        g.setColor(shadow);
        g.drawString(text, x + 1, baseline + 1);
        g.setColor(colour);
        g.drawString(text, x, baseline);
    }

    // Called by the library, by name.

    int GetFieldIndex(String zone) {
        Cities.City city = zone == null ? null : mCities.find(zone);
        return city == null ? -1 : city.index;
    }

    int GetCount() { return 1; }

    int GetImageAsync(int data, int field, int width, int height, int format, int centreX,
        int centreY, int topX, int topY, int extra) {
        if (format != FORMAT_8888 || width < 1 || height < 1 || mCities.byIndex(field) == null) {
            return 0;
        }
        int id = mNextId++;
        mRequests.put(id, new Request(field, width, height));
        return id;
    }

    boolean ProceedAsyncRequest(int id) {
        if (!mRequests.containsKey(id)) {
            return false;
        }
        mPending.add(id);
        return true;
    }

    boolean GetImage(int data, int field, int width, int height, int format, int centreX,
        int centreY, int topX, int topY, int extra) {
        return false;
    }

    boolean CancelRequest(int id) {
        mPending.remove(id);
        return mRequests.remove(id) != null;
    }

    int GetResponseWidth(int id) {
        int[] size = mResponses.get(id);
        return size == null ? 0 : size[0];
    }

    int GetResponseHeight(int id) {
        int[] size = mResponses.get(id);
        return size == null ? 0 : size[1];
    }

    void DropResponse(int id) { mResponses.remove(id); }

    float GetTimeZoneByFieldIndex(int field) {
        Cities.City city = mCities.byIndex(field);
        return city == null ? 0 : city.offsetHours();
    }

    void OnZoomChanged(int level) { mListener.zoomChanged(level); }

    void OnCityTouched(int field) {
        Cities.City city = mCities.byIndex(field);
        if (city != null) {
            mListener.cityTouched(city);
        }
    }

    void OnRotateChanged(int latitude) {}

    void OnTzSelected(String text) { mListener.timeZoneSelected(text); }
}
