package worldclock;

import java.time.Instant;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.Locale;
import java.util.function.Consumer;

/**
 * The line below the globe: a hint until a city is chosen, then that city's name, local time,
 * offset and zone, told again each minute so that its time keeps up with the labels. Where the
 * city's date is not the viewer's, the time is followed by the day it is there. Used on the
 * globe's thread.
 */
final class StatusLine {
    static final String HINT =
        " Click a city to see its time.  +/- zoom,  R reset,  --help for more";
    private static final DateTimeFormatter DAY =
        DateTimeFormatter.ofPattern("EEE d MMM", Locale.ENGLISH);

    private final Consumer<String> mShow;
    private Cities.City mCity;

    /** `show` receives each new text. */
    StatusLine(Consumer<String> show) { mShow = show; }

    void show(Cities.City city) {
        mCity = city;
        mShow.accept(text(city));
    }

    void minutePassed() {
        if (mCity != null) {
            mShow.accept(text(mCity));
        }
    }

    static String text(Cities.City city) {
        Instant now = Instant.now();
        ZonedDateTime there = now.atZone(city.zoneId);
        String time = city.localTime(now);
        if (!there.toLocalDate().equals(now.atZone(ZoneId.systemDefault()).toLocalDate())) {
            time += " " + there.format(DAY);
        }
        return String.format(
            Locale.ROOT, " %s  %s   %s  (%s)", city.name, time, city.offsetText(now), city.zone);
    }
}
