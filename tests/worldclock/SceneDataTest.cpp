#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "WorldClockModel.h"
#include "support/TempDir.h"

namespace {

using namespace worldclock;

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
        if (c.valid) {
            EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.text;
            EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.text;
        }
    }
}

TEST(WorldClockData, ReadsTheInstalledZoneTable) {
    const std::vector<ZoneCity> zones = readZoneTable("/usr/share/zoneinfo/zone1970.tab");
    ASSERT_GT(zones.size(), 250u);
    ASSERT_LT(zones.size(), 400u);
    std::map<std::string, ZoneCity> byZone;
    for (const ZoneCity& zone : zones) {
        byZone[zone.zone] = zone;
    }
    ASSERT_EQ(byZone.count("America/Sao_Paulo"), 1u);
    EXPECT_EQ(byZone["America/Sao_Paulo"].name, "Sao Paulo");
    EXPECT_NEAR(byZone["Asia/Kathmandu"].latitude, 27.72, 0.01);
    EXPECT_NEAR(byZone["Australia/Sydney"].longitude, 151.22, 0.01);
    EXPECT_GT(byZone["Europe/Berlin"].countryCount, 1);
    EXPECT_TRUE(readZoneTable("/no/such/table").empty());
}

TEST(WorldClockData, TheFiveLevelsKeepLabelsApartAndShowEveryCity) {
    const std::vector<PlacedCity> cities =
        spreadOverLevels(readZoneTable("/usr/share/zoneinfo/zone1970.tab"));
    int perLevel[kZoomLevels] = {};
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
            if (a.index < b.index && a.level == 0 && b.level == 0) {
                const Float3 p = surfacePoint(a.latitude, a.longitude, 1);
                const Float3 q = surfacePoint(b.latitude, b.longitude, 1);
                const double dot = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
                EXPECT_LT(dot, std::cos(15 * M_PI / 180)) << a.zone << " " << b.zone;
            }
        }
    }
}

TEST(WorldClockData, GivesEveryOffsetOfTheTableABandThatTakesInItsCities) {
    const std::vector<ZoneCity> cities = readZoneTable("/usr/share/zoneinfo/zone1970.tab");
    const std::vector<ZoneBand> bands = zoneBands(cities, 2026);
    std::map<int, ZoneBand> byFrame;
    for (const ZoneBand& band : bands) {
        EXPECT_TRUE(byFrame.emplace(band.frame, band).second) << band.frame;
        for (int row = 0; row < ZoneBand::kRows; ++row) {
            EXPECT_GE(band.east[row] - band.west[row], 15) << band.frame;
            EXPECT_LT(band.east[row] - band.west[row], 360) << band.frame;
        }
    }
    // Every offset that a city keeps at some time of the year has a frame, whose band takes in
    // the city with a degree to spare.
    size_t offsets = 0;
    for (const ZoneCity& city : cities) {
        for (const int offset : offsetsInYear(city.zone, 2026)) {
            ++offsets;
            const int frame = zoneFrame(offset);
            ASSERT_NE(frame, 0) << city.zone << " " << offset;
            ASSERT_EQ(byFrame.count(frame), 1u) << city.zone;
            EXPECT_TRUE(bandCovers(byFrame[frame], city.latitude, city.longitude, 1))
                << city.zone << " " << offset;
        }
    }
    EXPECT_GT(offsets, cities.size());
    // The frames follow the application's rounding and the scene's triggers.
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
    // Summer and winter both: Paris keeps one and two hours, Easter Island five and six west.
    EXPECT_EQ(offsetsInYear("Europe/Paris", 2026), (std::vector<int>{60, 120}));
    EXPECT_EQ(offsetsInYear("Pacific/Easter", 2026), (std::vector<int>{-360, -300}));
    EXPECT_EQ(offsetsInYear("Pacific/Kiritimati", 2026), std::vector<int>{14 * 60});
}

TEST(WorldClockData, PlacesTheGlobeOnTheWireFrame) {
    // North is up, and Greenwich lies on the wire's red meridian, 72.5 degrees left of front.
    const Float3 pole = surfacePoint(90, 0, kGlobeRadius);
    EXPECT_NEAR(pole[1], kGlobeRadius, 1e-4);
    const Float3 greenwich = surfacePoint(0, 0, 1);
    EXPECT_NEAR(greenwich[1], 0, 1e-6);
    EXPECT_NEAR(std::atan2(greenwich[0], greenwich[2]) * 180 / M_PI, -72.5, 1e-4);
    const Float3 east = surfacePoint(0, 90, 1);
    EXPECT_NEAR(std::atan2(east[0], east[2]) * 180 / M_PI, 17.5, 1e-4);
    EXPECT_LT(kGlobeRadius, kWireRadius);
    EXPECT_GT(kGlobeRadius, kWireRadius - 0.1f);
}

TEST(WorldClockData, NamesCityFieldsForTheApplication) {
    PlacedCity city;
    city.zone = "Asia/Tokyo";
    city.level = 2;
    city.index = 17;
    EXPECT_EQ(cityFieldName(city), "3017_._._1017_._._2_._._17_._._Asia/Tokyo");
    EXPECT_EQ(frameToMs(24), 1000);
    EXPECT_EQ(frameToMs(42), 1750);
}

TEST(WorldClockData, FailsWithAReasonWhenASourceIsMissing) {
    TempDir folder;
    Sources sources{"/no/day.jpg", "/usr/share/xplanet/images/night.jpg",
                    "/usr/share/zoneinfo/zone1970.tab", WORLDCLOCK_SCENE_DIR};
    std::string error;
    EXPECT_FALSE(writeWorldClock(sources, folder.path("out"), error));
    EXPECT_NE(error.find("/no/day.jpg"), std::string::npos) << error;
    sources.dayMap = "/usr/share/xplanet/images/earth.jpg";
    sources.zoneTable = "/no/zones";
    EXPECT_FALSE(writeWorldClock(sources, folder.path("out"), error));
    EXPECT_NE(error.find("/no/zones"), std::string::npos) << error;
}

} // namespace
