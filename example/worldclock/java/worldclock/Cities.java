package worldclock;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Instant;
import java.time.ZoneId;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/** The cities of the scene, as the scene generator listed them; a city's index is its field. */
final class Cities {
    private static final DateTimeFormatter HOURS_MINUTES =
        DateTimeFormatter.ofPattern("HH:mm", Locale.ROOT);

    static final class City {
        final int index;
        final String zone;
        final String name;
        final ZoneId zoneId;

        City(int index, String zone, String name) {
            this.index = index;
            this.zone = zone;
            this.name = name;
            this.zoneId = ZoneId.of(zone);
        }

        String localTime() { return localTime(Instant.now()); }

        String localTime(Instant at) { return at.atZone(zoneId).format(HOURS_MINUTES); }

        /** Hours ahead of GMT now, daylight saving included. */
        float offsetHours() {
            return zoneId.getRules().getOffset(Instant.now()).getTotalSeconds() / 3600f;
        }

        String offsetText(Instant at) {
            int minutes = zoneId.getRules().getOffset(at).getTotalSeconds() / 60;
            char sign = minutes < 0 ? '-' : '+';
            minutes = Math.abs(minutes);
            return String.format(Locale.ROOT, "UTC%c%02d:%02d", sign, minutes / 60, minutes % 60);
        }
    }

    private final List<City> mCities = new ArrayList<>();

    /**
     * Reads cities.txt of the scene folder; rows whose zone java.time does not know are left out.
     */
    Cities(Path list) throws IOException {
        for (String line : Files.readAllLines(list, StandardCharsets.UTF_8)) {
            if (line.isEmpty() || line.startsWith("#")) {
                continue;
            }
            String[] fields = line.split("\t");
            if (fields.length < 3) {
                continue;
            }
            try {
                mCities.add(new City(Integer.parseInt(fields[0]), fields[1], fields[2]));
            } catch (RuntimeException unknownZone) {
                // An older runtime may lack a new zone; the label then stays empty.
            }
        }
    }

    City byIndex(int index) {
        for (City city : mCities) {
            if (city.index == index) {
                return city;
            }
        }
        return null;
    }

    /** By zone ("Asia/Tokyo") or by name ("tokyo", "Sao Paulo"), ignoring case. */
    City find(String text) {
        for (City city : mCities) {
            if (city.zone.equalsIgnoreCase(text) || city.name.equalsIgnoreCase(text)
                || city.name.replace(' ', '_').equalsIgnoreCase(text)) {
                return city;
            }
        }
        return null;
    }

    int size() { return mCities.size(); }
}
