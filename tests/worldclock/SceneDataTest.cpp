/*
 * Checks the world clock's data without drawing it: coordinates and zone tables are parsed, cities
 * are spread over zoom levels, and time zone bands are held against the offsets that places keep
 * on a given day. The band tests follow one chain: noonOf gives a moment, offsetAt turns a zone
 * and that moment into minutes, zoneFrame turns the minutes into a frame, and the frame picks the
 * band. They share one list of places, built on first use. The last two tests write scenes into
 * temporary folders, and the tests that read zone tables or images need those installed on the
 * machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "WorldClockModel.h"
#include "support/TempDir.h"

namespace {

using namespace worldclock;

// The short form is signed degrees and minutes, the long one adds seconds: "+404251" is 40 + 42/60
// + 51/3600. The sign has to be read apart from the degrees, since "-00007" has zero degrees and
// still means -7/60. The rejected texts lack a longitude, lack the first sign, have 60 minutes,
// pass 90 degrees of latitude, carry a digit too many, or are empty.
TEST(WorldClockData, ParsesBothCoordinateForms) {
    struct Case {
        const char* text;
        bool valid;
        double latitude;
        double longitude;
    } cases[] = {
        {"+5130-00007", true, 51.5, -7 / 60.0},
        {"-3352+15113", true, -(33 + 52 / 60.0), 151 + 13 / 60.0},
        {"+2743+08519", true, 27 + 43 / 60.0, 85 + 19 / 60.0},
        {"+404251-0740023", true, 40 + 42 / 60.0 + 51 / 3600.0, -(74 + 23 / 3600.0)},
        {"+5130", false, 0, 0},
        {"5130-00007", false, 0, 0},
        {"+5160-00007", false, 0, 0},
        {"+9130-00007", false, 0, 0},
        {"+5130-000070", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        double latitude = 0;
        double longitude = 0;
        EXPECT_EQ(parseCoordinates(c.text, latitude, longitude), c.valid) << c.text;
        // After a rejected text only the return value counts; what the two outputs then hold is
        // left open.
        if (c.valid) {
            EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.text;
            EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.text;
        }
    }
}

TEST(WorldClockData, ReadsTheInstalledZoneTable) {
    const std::vector<ZoneCity> zones = readZoneTable("/usr/share/zoneinfo/zone1970.tab");
    // The bounds are wide, so that zones added to or merged in the installed table don't break the
    // test, while a half-read table does.
    ASSERT_GT(zones.size(), 250u);
    ASSERT_LT(zones.size(), 400u);
    std::map<std::string, ZoneCity> byZone;
    for (const ZoneCity& zone : zones) {
        byZone[zone.zone] = zone;
    }
    // This has to come before the lookups with [], which would insert an empty city for a missing
    // zone and so make it count as present.
    ASSERT_EQ(byZone.count("America/Sao_Paulo"), 1u);
    EXPECT_EQ(byZone["America/Sao_Paulo"].name, "Sao Paulo");
    EXPECT_NEAR(byZone["Asia/Kathmandu"].latitude, 27.72, 0.01);
    EXPECT_NEAR(byZone["Australia/Sydney"].longitude, 151.22, 0.01);
    EXPECT_GT(byZone["Europe/Berlin"].countryCount, 1);
    // A table that can't be opened gives an empty list rather than an exception, so callers have
    // to look at the size.
    EXPECT_TRUE(readZoneTable("/no/such/table").empty());
}

TEST(WorldClockData, TheFiveLevelsKeepLabelsApartAndShowEveryCity) {
    const std::vector<PlacedCity> cities =
        spreadOverLevels(readZoneTable("/usr/share/zoneinfo/zone1970.tab"));
    int perLevel[kZoomLevels] = {};
    // The range is asserted, not just expected, because the level is then used as an index into
    // perLevel.
    for (const PlacedCity& city : cities) {
        ASSERT_GE(city.level, 0);
        ASSERT_LT(city.level, kZoomLevels);
        ++perLevel[city.level];
    }
    for (int level = 0; level < kZoomLevels; ++level) {
        EXPECT_GT(perLevel[level], 0) << level;
    }
    // Level 0 shows a readable handful, not the crowd.
    EXPECT_LT(perLevel[0], 60);
    // Two cities shown at level 0 lie far apart on the globe.
    for (const PlacedCity& a : cities) {
        for (const PlacedCity& b : cities) {
            // Comparing the indexes takes each pair once and keeps a city from being compared with
            // itself, where the dot product would be 1 and fail.
            if (a.index < b.index && a.level == 0 && b.level == 0) {
                const Float3 p = surfacePoint(a.latitude, a.longitude, 1);
                const Float3 q = surfacePoint(b.latitude, b.longitude, 1);
                const double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
                // Both points lie on a sphere of radius 1, so the dot product is the cosine of the
                // angle between them. The cosine falls as the angle grows: below cos 15°, about
                // 0.966, means more than 15 degrees apart.
                EXPECT_LT(dot, std::cos(15 * M_PI / 180)) << a.zone << " " << b.zone;
            }
        }
    }
}

/// Noon universal time on a day of 2026.
std::time_t noonOf(int month, int day) {
    // tm counts years from 1900 and months from 0, so July is passed as 7 and stored as 6. timegm
    // reads the fields as universal time, which keeps the result free of the time zone of the
    // machine that runs the test.
    tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    return timegm(&noon);
}

/// The cities and the places of the table of countries, as the scene's bands have them.
const std::vector<ZoneCity>& places() {
    // Built on the first call and kept until the program ends, so the references that placeOf
    // hands out stay valid across tests.
    static const std::vector<ZoneCity> list =
        bandPlaces(readZoneTable("/usr/share/zoneinfo/zone1970.tab"),
                   readZoneTable("/usr/share/zoneinfo/zone.tab"));
    return list;
}

const ZoneCity& placeOf(const std::string& zone) {
    for (const ZoneCity& place : places()) {
        if (place.zone == zone) {
            return place;
        }
    }
    // An unknown zone marks the test as failed but doesn't stop it. The first place is returned
    // only so that the caller has something valid to refer to, which needs a list that isn't
    // empty.
    ADD_FAILURE() << "no place keeps " << zone;
    return places().front();
}

/// Along the great circle, by the haversine formula.
double degreesApart(const ZoneCity& a, const ZoneCity& b) {
    const double d = M_PI / 180;
    const double h = std::pow(std::sin((b.latitude - a.latitude) * d / 2), 2) +
                     std::cos(a.latitude * d) * std::cos(b.latitude * d) *
                         std::pow(std::sin((b.longitude - a.longitude) * d / 2), 2);
    // Rounding can lift h slightly above 1 for points on opposite sides of the globe, and asin
    // would then give NaN. For two points on the equator 90 degrees apart, h is 0.5, asin gives 45
    // degrees, and twice that is 90.
    return 2 * std::asin(std::sqrt(std::min(h, 1.0))) / d;
}

/// The band that a click on the city shows at `when`, or none.
const ZoneBand* selectedBand(const std::vector<ZoneBand>& bands, const std::string& zone,
                             std::time_t when) {
    // Bands are found by frame, not by zone name: London in January has offset 0 and so frame 48,
    // and gets the band of every place in that frame. The result points into `bands` and is valid
    // only while that vector is unchanged.
    const int frame = zoneFrame(offsetAt(zone, when));
    for (const ZoneBand& band : bands) {
        if (band.frame == frame) {
            return &band;
        }
    }
    return nullptr;
}

TEST(WorldClockData, MarksTheCitiesThatKeepTheSelectedOffsetThatDayAndNoOthers) {
    // In January and in July: each city that keeps the selected offset inside, with a degree to
    // spare, and none that keeps another.
    const std::time_t january = noonOf(1, 15);
    const std::time_t july = noonOf(7, 15);
    // The same selection appears with both dates where the members change. Lagos shares Paris's
    // offset in January but not in July, when Paris has moved to summer time and Johannesburg
    // shares its offset instead. Honolulu and Kiritimati show the same clock time a whole day
    // apart, so they must not share a band.
    const struct {
        const char* selected;
        std::time_t when;
        std::vector<const char*> inside;
        std::vector<const char*> outside;
    } cases[] = {
        {"Europe/Paris",
         january,
         {"Europe/Paris", "Europe/Berlin", "Africa/Lagos", "Europe/Rome"},
         {"Europe/London", "Atlantic/Faroe", "Atlantic/Canary", "Europe/Lisbon",
          "Europe/Helsinki"}},
        {"Europe/Paris",
         july,
         {"Europe/Paris", "Europe/Berlin", "Africa/Johannesburg", "Africa/Ceuta"},
         {"Europe/London", "Africa/Lagos", "Africa/Casablanca", "Europe/Helsinki"}},
        {"Europe/London",
         january,
         {"Europe/London", "Atlantic/Faroe", "Atlantic/Canary", "Africa/Abidjan"},
         {"Europe/Paris", "Europe/Brussels", "Africa/El_Aaiun", "Atlantic/Azores"}},
        {"Asia/Singapore",
         january,
         {"Asia/Singapore", "Asia/Taipei", "Asia/Shanghai", "Australia/Perth"},
         {"Asia/Jakarta", "Asia/Ho_Chi_Minh", "Asia/Bangkok", "Asia/Pontianak"}},
        {"Asia/Singapore",
         july,
         {"Asia/Singapore", "Asia/Manila", "Asia/Makassar"},
         {"Asia/Jakarta", "Asia/Ho_Chi_Minh", "Asia/Tokyo"}},
        {"Pacific/Chatham",
         january,
         {"Pacific/Chatham"},
         {"Pacific/Rarotonga", "Pacific/Auckland", "Pacific/Tongatapu", "Pacific/Apia"}},
        {"Pacific/Chatham", july, {"Pacific/Chatham"}, {"Pacific/Rarotonga", "Pacific/Auckland"}},
        {"Asia/Kathmandu",
         january,
         {"Asia/Kathmandu"},
         {"Asia/Dhaka", "Asia/Kolkata", "Asia/Thimphu", "Asia/Omsk"}},
        {"Asia/Kathmandu", july, {"Asia/Kathmandu"}, {"Asia/Dhaka", "Asia/Kolkata"}},
        {"Australia/Adelaide",
         january,
         {"Australia/Adelaide", "Australia/Broken_Hill"},
         {"Australia/Lord_Howe", "Australia/Darwin", "Australia/Melbourne"}},
        {"Australia/Lord_Howe",
         july,
         {"Australia/Lord_Howe"},
         {"Australia/Adelaide", "Australia/Sydney", "Australia/Brisbane"}},
        {"America/Sao_Paulo",
         july,
         {"America/Sao_Paulo", "America/Argentina/Buenos_Aires"},
         {"America/Santiago", "America/Manaus", "America/Noronha"}},
        {"America/Santiago",
         january,
         {"America/Santiago", "America/Sao_Paulo"},
         {"America/La_Paz", "Pacific/Easter"}},
        {"Pacific/Kiritimati",
         july,
         {"Pacific/Kiritimati"},
         {"Pacific/Honolulu", "Pacific/Tahiti"}},
    };
    std::map<std::time_t, std::vector<ZoneBand>> bands;
    for (const auto& c : cases) {
        // The bands depend only on the date, so they are computed once for each of the two dates
        // and reused by the cases that follow.
        if (!bands.count(c.when)) {
            bands[c.when] = zoneBands(places(), c.when);
        }
        const ZoneBand* band = selectedBand(bands[c.when], c.selected, c.when);
        // The band is dereferenced below, so a missing one has to end the test here.
        ASSERT_NE(band, nullptr) << c.selected;
        for (const char* zone : c.inside) {
            const ZoneCity& city = placeOf(zone);
            EXPECT_TRUE(bandCovers(*band, city.latitude, city.longitude, 1))
                << c.selected << " " << c.when << " " << zone;
        }
        for (const char* zone : c.outside) {
            const ZoneCity& city = placeOf(zone);
            // No margin is passed here: a city outside may lie close to the border, as long as it
            // isn't covered.
            EXPECT_FALSE(bandCovers(*band, city.latitude, city.longitude))
                << c.selected << " " << c.when << " " << zone;
        }
    }
}

TEST(WorldClockData, GivesEachPlaceTheBandOfItsOffsetThatDayAlone) {
    // Every place, each city among them, lies in the band of the offset it keeps that day, a
    // degree inside, and a degree away from every other band, or half-way to the nearest place
    // that keeps another offset.
    for (const std::time_t when : {noonOf(1, 15), noonOf(7, 15)}) {
        const std::vector<ZoneBand> bands = zoneBands(places(), when);
        std::map<int, const ZoneBand*> byFrame;
        for (const ZoneBand& band : bands) {
            // emplace reports false for a frame that is already there, so this also proves that no
            // two bands share a frame. The map holds pointers into `bands`, which must not change
            // while they are used.
            EXPECT_TRUE(byFrame.emplace(band.frame, &band).second) << band.frame;
        }
        std::vector<int> frames;
        for (const ZoneCity& place : places()) {
            frames.push_back(zoneFrame(offsetAt(place.zone, when)));
            // Frame 0 stands for an offset without a frame, as the test of zoneFrame shows with
            // -12 and 15 hours. `frames` runs parallel to places(), index by index.
            ASSERT_NE(frames.back(), 0) << place.zone;
        }
        for (size_t i = 0; i < places().size(); ++i) {
            const ZoneCity& place = places()[i];
            double margin = 1;
            for (size_t j = 0; j < places().size(); ++j) {
                if (frames[j] != frames[i]) {
                    // Half the distance lets two neighbours with different offsets both keep their
                    // margin without the bands having to overlap. With the nearest such place 1.2
                    // degrees away, the margin is 0.6; from 2 degrees on it stays at 1.
                    margin = std::min(margin, degreesApart(place, places()[j]) / 2);
                }
            }
            // The slack keeps rounding from deciding the result for a place that lies exactly on
            // its margin.
            margin -= 1e-6;
            for (const auto& [frame, band] : byFrame) {
                // A positive margin asks that the place lie that far inside the band, a negative
                // one whether it comes within that distance of it. The first must hold for the
                // place's own band and the second must fail for the others.
                EXPECT_EQ(bandCovers(*band, place.latitude, place.longitude,
                                     frame == frames[i] ? margin : -margin),
                          frame == frames[i])
                    << place.zone << " " << when << " frame " << frame << " margin " << margin;
            }
        }
    }
}

// In these cases frames count quarter hours from 48 at offset 0: 5:30 is 22 quarters, frame 70,
// and -11 hours is 44 quarters back, frame 4. 5:45 has a frame of its own, 71, but 8:45, 12:45 and
// 13:45 take the frame of the half hour below, so 8:45 gives 82 and not 83. Offsets beyond either
// end give 0.
TEST(WorldClockData, FollowsTheApplicationsFramesAndTheOffsetsOfTheDay) {
    const struct {
        int minutes;
        int frame;
    } frames[] = {{-11 * 60, 4},      {-9 * 60 - 30, 10},  {0, 48},
                  {5 * 60 + 45, 71},  {5 * 60 + 30, 70},   {8 * 60 + 45, 82},
                  {12 * 60 + 45, 98}, {13 * 60 + 45, 102}, {14 * 60, 104},
                  {-12 * 60, 0},      {15 * 60, 0}};
    for (const auto& f : frames) {
        EXPECT_EQ(zoneFrame(f.minutes), f.frame) << f.minutes;
    }
    // Summer and winter on both sides of the equator, and a zone that keeps no summer time.
    const struct {
        const char* zone;
        int january;
        int july;
    } offsets[] = {{"Europe/Paris", 60, 120},
                   {"Pacific/Easter", -300, -360},
                   {"Pacific/Chatham", 13 * 60 + 45, 12 * 60 + 45},
                   {"Pacific/Kiritimati", 14 * 60, 14 * 60}};
    for (const auto& o : offsets) {
        // Offsets are in minutes, positive to the east. South of the equator the larger value
        // falls in January: Chatham goes from 825 to 765.
        EXPECT_EQ(offsetAt(o.zone, noonOf(1, 15)), o.january) << o.zone;
        EXPECT_EQ(offsetAt(o.zone, noonOf(7, 15)), o.july) << o.zone;
    }
}

TEST(WorldClockData, PlacesTheGlobeOnTheWireFrame) {
    // North is up, and Greenwich lies on the wire's red meridian, 72.5 degrees left of front.
    const Float3 pole = surfacePoint(90, 0, kGlobeRadius);
    EXPECT_NEAR(pole[1], kGlobeRadius, 1e-4);
    const Float3 greenwich = surfacePoint(0, 0, 1);
    EXPECT_NEAR(greenwich[1], 0, 1e-6);
    // atan2(x, z) measures the azimuth from the front, +z, towards +x. Longitude grows the same
    // way, so 90 degrees east comes out at -72.5 + 90 = 17.5.
    EXPECT_NEAR(std::atan2(greenwich[0], greenwich[2]) * 180 / M_PI, -72.5, 1e-4);
    const Float3 east = surfacePoint(0, 90, 1);
    EXPECT_NEAR(std::atan2(east[0], east[2]) * 180 / M_PI, 17.5, 1e-4);
    // The globe has to stay strictly inside the wire sphere, by less than 0.1.
    EXPECT_LT(kGlobeRadius, kWireRadius);
    EXPECT_GT(kGlobeRadius, kWireRadius - 0.1f);
}

TEST(WorldClockData, NamesCityFieldsForTheApplication) {
    PlacedCity city;
    city.zone = "Asia/Tokyo";
    city.level = 2;
    city.index = 17;
    // The separator and the order of the parts are fixed text for the receiver: two numbers ending
    // in the index 17, then the level, the index and the zone.
    EXPECT_EQ(cityFieldName(city), "3017_._._1017_._._2_._._17_._._Asia/Tokyo");
    EXPECT_EQ(frameToMs(24), 1000);
    // Frames run at 24 a second: 42 * 1000 / 24 = 1750.
    EXPECT_EQ(frameToMs(42), 1750);
}

TEST(WorldClockData, KnowsWhetherASceneWasMadeForTheOffsetsOfTheDay) {
    TempDir folder;
    Sources sources{"/usr/share/xplanet/images/earth.jpg",
                    "/usr/share/xplanet/images/night.jpg",
                    "/usr/share/zoneinfo/zone1970.tab",
                    "/usr/share/zoneinfo/zone.tab",
                    WORLDCLOCK_SCENE_DIR,
                    noonOf(1, 15)};
    // Nothing has been written to the folder yet, and a missing scene doesn't count as current.
    EXPECT_FALSE(sceneIsCurrent(sources, folder.path("scene")));
    std::string error;
    ASSERT_TRUE(writeWorldClock(sources, folder.path("scene"), error)) << error;
    // A week on, every city keeps its offset; in July, not.
    sources.when = noonOf(1, 22);
    EXPECT_TRUE(sceneIsCurrent(sources, folder.path("scene")));
    sources.when = noonOf(7, 15);
    EXPECT_FALSE(sceneIsCurrent(sources, folder.path("scene")));
    // A scene whose writing failed was made for none.
    sources.when = noonOf(1, 15);
    sources.nightMap = "/no/night.jpg";
    EXPECT_FALSE(writeWorldClock(sources, folder.path("scene"), error));
    EXPECT_FALSE(sceneIsCurrent(sources, folder.path("scene")));
}

// One source is broken at a time and mended before the next, so the message can only be about that
// one. Each path is new to the test, so a message left in `error` by an earlier call can't satisfy
// a later check.
TEST(WorldClockData, FailsWithAReasonWhenASourceIsMissing) {
    TempDir folder;
    Sources sources{"/no/day.jpg", "/usr/share/xplanet/images/night.jpg",
                    "/usr/share/zoneinfo/zone1970.tab", "/usr/share/zoneinfo/zone.tab",
                    WORLDCLOCK_SCENE_DIR};
    std::string error;
    EXPECT_FALSE(writeWorldClock(sources, folder.path("out"), error));
    EXPECT_NE(error.find("/no/day.jpg"), std::string::npos) << error;
    sources.dayMap = "/usr/share/xplanet/images/earth.jpg";
    sources.zoneTable = "/no/zones";
    EXPECT_FALSE(writeWorldClock(sources, folder.path("out"), error));
    EXPECT_NE(error.find("/no/zones"), std::string::npos) << error;
    sources.zoneTable = "/usr/share/zoneinfo/zone1970.tab";
    sources.countryTable = "/no/countries";
    EXPECT_FALSE(writeWorldClock(sources, folder.path("out"), error));
    EXPECT_NE(error.find("/no/countries"), std::string::npos) << error;
}

} // namespace
