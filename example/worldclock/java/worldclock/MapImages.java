package worldclock;

import com.zorvik.vexo.dorvglobe.DorvStaticDP;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Path;
import javax.imageio.ImageIO;

/** The provider of the globe's day map, answered within each call from the installed map. */
class MapImages extends DorvStaticDP {
    static final String ID = "map";
    private static final int FORMAT_888 = 2;

    private final BufferedImage mDay;

    MapImages(Path dayMap) throws IOException {
        mDay = ImageIO.read(dayMap.toFile());
        if (mDay == null) {
            throw new IOException("cannot decode " + dayMap);
        }
    }

    String GetID() { return ID; }

    int GetCount() { return 1; }

    int GetFieldIndex(String name) { return "day".equals(name) ? 0 : -1; }

    boolean CancelRequest(int id) { return false; }

    int GetContentImageWidth(int data, int field) { return mDay.getWidth(); }

    int GetContentImageHeight(int data, int field) { return mDay.getHeight(); }

    boolean GetImage(int data, int field, int width, int height, int format, byte[] pixels) {
        if (field != 0 || format != FORMAT_888 || width != mDay.getWidth()
            || height != mDay.getHeight() || pixels.length < width * height * 3) {
            return false;
        }
        int[] row = new int[width];
        for (int y = 0; y < height; ++y) {
            mDay.getRGB(0, y, width, 1, row, 0, width);
            for (int x = 0; x < width; ++x) {
                int at = (y * width + x) * 3;
                pixels[at] = (byte) (row[x] >> 16);
                pixels[at + 1] = (byte) (row[x] >> 8);
                pixels[at + 2] = (byte) row[x];
            }
        }
        return true;
    }

    int GetDefaultImageWidth(int index) { return 0; }

    int GetDefaultImageHeight(int index) { return 0; }

    boolean GetDefaultImage(int index, int width, int height, int format, byte[] pixels) {
        return false;
    }
}
