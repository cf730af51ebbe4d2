package worldclock;

import java.util.Locale;
import java.util.function.Consumer;

/**
 * The line below the globe: a hint until a city is chosen, then that city's name, local time,
 * offset and zone, told again each minute so that its time keeps up with the labels. Used on the
 * globe's thread.
 */
final class StatusLine {
    static final String HINT =
        " Click a city to see its time.  +/- zoom,  R reset,  --help for more";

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
        return String.format(Locale.ROOT, " %s  %s   %s  (%s)", city.name, city.localTime(),
            city.offsetText(), city.zone);
    }
}
