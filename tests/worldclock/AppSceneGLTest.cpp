#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DorvApp.h"
#include "DorvAppLogic.h"
#include "DorvAppTransform.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "OffscreenContext.h"
#include "Player/DORV.h"
#include "WorldClockModel.h"
#include "support/FramePixels.h"
#include "support/ProviderRecord.h"
#include "support/SteppedClock.h"
#include "support/TempDir.h"
#include "vexo_OS.h"

namespace {

using namespace worldclock;

constexpr int kWidth = 96;
constexpr int kHeight = 160;
constexpr int kFrameMs = 20;

/// The zone of each city's field index, from the generated list.
std::map<std::string, int> readCityIndices(const std::string& path) {
    std::map<std::string, int> indices;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream row(line);
        std::string index;
        std::string zone;
        if (line[0] != '#' && std::getline(row, index, '\t') && std::getline(row, zone, '\t')) {
            indices[zone] = std::stoi(index);
        }
    }
    return indices;
}

/// A host's city provider that answers every label at once with a white picture.
struct CityProvider {
    static std::map<std::string, int>* indices;

    static dorv_Result init(void*) { return dorv_OK; }
    static void release(void*) {}
    static const char* id(void*) { return "cities"; }
    static vexo_int32 field(const char* name, void*) {
        const auto found = indices->find(name ? name : "");
        return found == indices->end() ? -1 : found->second;
    }
    static vexo_int32 count(void*) { return 1; }
    static vexo_int32 cancel(vexo_uint32, vexo_bool, vexo_bool, void*) { return 0; }
    static dorv_Result noDefault(vexo_int32, vexo_int32, vexo_int32*, vexo_int32*, dorv_ImageFormat,
                                 vexo_uint8*, void*) {
        return 0x80020;
    }
    static vexo_uint32 image(vexo_int32 data, vexo_int32 fieldIndex, vexo_int32* width,
                             vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                             dorv_ImageReadyFunction ready, void* receiver, void*, int, int, int,
                             int, int) {
        if (buffer && ready && *width > 0 && *height > 0) {
            ++asked;
            std::fill(buffer, buffer + static_cast<size_t>(*width) * *height * 4, 0xFF);
            ready(0, receiver, data, fieldIndex, *width, *height, format, buffer);
        }
        return 0;
    }

    static dorv_DataProvider record() { return providerRecord<CityProvider>(); }
    static inline int asked = 0;
};
std::map<std::string, int>* CityProvider::indices = nullptr;

/// A host's city provider that keeps every request, for an answer that does not come.
struct SilentProvider : CityProvider {
    static inline std::vector<vexo_uint32> open;

    static vexo_int32 cancel(vexo_uint32 requestId, vexo_bool, vexo_bool, void*) {
        const auto found = std::find(open.begin(), open.end(), requestId);
        if (found == open.end()) {
            return 0;
        }
        open.erase(found);
        return 1;
    }
    static vexo_uint32 image(vexo_int32, vexo_int32, vexo_int32*, vexo_int32*, dorv_ImageFormat,
                             vexo_uint8* buffer, dorv_ImageReadyFunction ready, void*, void*, int,
                             int, int, int, int) {
        if (!buffer || !ready) {
            return 0;
        }
        open.push_back(static_cast<vexo_uint32>(open.size() + 1));
        return open.back();
    }

    static dorv_DataProvider record() { return providerRecord<SilentProvider>(); }
};

/// What the application told the host.
struct HostReports {
    static std::vector<int> touched;
    static std::vector<std::string> zones;
    static float offsetOf(int field, void*) { return field == kathmandu ? 5.75f : 1.0f; }
    static void cityTouched(int field, void*) { touched.push_back(field); }
    static void zoneSelected(const char* text, void*) { zones.push_back(text ? text : ""); }
    static int kathmandu;
};
std::vector<int> HostReports::touched;
std::vector<std::string> HostReports::zones;
int HostReports::kathmandu = -1;

/// The world-clock scene run by the globe application, as the host drives it.
class AppSceneGLTest : public testing::Test {
protected:
    AppSceneGLTest() {
        SteppedClock::reset();
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        EXPECT_TRUE(mContext.create(kWidth, kHeight)) << mContext.error();
        Sources sources{"/usr/share/xplanet/images/earth.jpg",
                        "/usr/share/xplanet/images/night.jpg", "/usr/share/zoneinfo/zone1970.tab",
                        "/usr/share/zoneinfo/zone.tab", WORLDCLOCK_SCENE_DIR};
        std::string error;
        EXPECT_TRUE(writeWorldClock(sources, mFolder.path(), error)) << error;
    }

    ~AppSceneGLTest() override {
        App_LogicUnload();
        App_LogicDestroy();
        mContext.destroy();
    }

    int start() {
        const std::string folder = mFolder.path();
        const std::string scene = mFolder.path("scene.xml");
        const int preload = App_LogicPreload(scene.c_str(), folder.c_str());
        return preload != 0x80001 ? preload : init(false);
    }

    int init(bool keepState) {
        const std::string folder = mFolder.path();
        const std::string scene = mFolder.path("scene.xml");
        return App_LogicInit(scene.c_str(), folder.c_str(), folder.c_str(), kWidth, kHeight,
                             keepState);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            SteppedClock::advance(kFrameMs);
            App_OnTick();
        }
    }

    /// Runs frames until the scene is idle and the application takes touches again; false when it
    /// does not come to rest.
    bool settle() {
        for (int i = 0, resting = 0; i < 60; ++i) {
            frames(10);
            const bool rests = DORV_GetActivityState(gpAppLogic->GetPlayer()) == kActivityIdle &&
                               !gpAppLogic->IsTouchFrozen();
            resting = rests ? resting + 1 : 0;
            if (resting == 2) {
                return true;
            }
        }
        return false;
    }

    static int brightness(int x, int y) {
        std::array<uint8_t, 4> rgba{};
        pGL_impl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba[0] + rgba[1] + rgba[2];
    }

    OffscreenContext mContext;
    TempDir mFolder;
};

/// Where the sun stands over the equator at that time: 15 degrees an hour from noon at
/// Greenwich, with the equation of time.
double subsolarLongitude(vexo_time_t seconds) {
    const double days = seconds / 86400.0;
    const double dayOfYear = std::fmod(days - 18262.0 + 0.5, 365.25);
    const double b = 2 * M_PI / 365 * (dayOfYear - 81);
    const double equationMinutes = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
    const double hours = std::fmod(days, 1.0) * 24 + equationMinutes / 60;
    return std::remainder((12 - hours) * 15, 360);
}

TEST_F(AppSceneGLTest, PutsTheDaySideUnderTheSunAtAnyHour) {
    // 20 March 2020 at 07:30 and at 19:10 universal time.
    for (const vexo_time_t seconds : {1584689400, 1584731400}) {
        SteppedClock::setCalendarTime(seconds);
        ASSERT_EQ(start(), 0x80001);
        frames(60);
        float m[16] = {};
        ASSERT_EQ(DORV_GetObjectWorldTransform(gpAppLogic->GetPlayer(), kSunPivotId, m), dorv_OK);
        // The pivot turns its +z towards the sun; the globe itself has not turned.
        const double azimuth = std::atan2(m[2], m[10]) * 180 / M_PI;
        const double longitude = std::remainder(azimuth - kPrimeMeridianAzimuth, 360);
        EXPECT_LE(std::abs(std::remainder(longitude - subsolarLongitude(seconds), 360)), 5)
            << seconds << ": " << longitude << " against " << subsolarLongitude(seconds);
        App_LogicUnload();
        App_LogicDestroy();
    }
}

/// Degrees between the sun of the picture and the sun at the clock's time, on an unturned globe.
double sunError() {
    float m[16] = {};
    EXPECT_EQ(DORV_GetObjectWorldTransform(gpAppLogic->GetPlayer(), kSunPivotId, m), dorv_OK);
    const double azimuth = std::atan2(m[2], m[10]) * 180 / M_PI;
    const double longitude = std::remainder(azimuth - kPrimeMeridianAzimuth, 360);
    return std::abs(std::remainder(longitude - subsolarLongitude(vexo_get_gmtime_sec()), 360));
}

// Each scene that a render-init loads has its shadow set from the time of day, and then moved on
// as the clock goes: nothing from before the load may move it further.
TEST_F(AppSceneGLTest, TheSunStaysWithTheClockWhateverCameBeforeTheRenderInit) {
    const std::string scene = mFolder.path("scene.xml");
    const std::string folder = mFolder.path();
    // The same scene, but with a clip set in its load triggers: it names its nodes a tick late.
    std::string text;
    std::getline(std::ifstream(scene), text, '\0');
    const std::string finished = "<action type=\"send_event\" name=\"ONLOAD_finished\"/>";
    const size_t at = text.find(finished);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, "<action type=\"set_animation\" name=\"zone.my\" position=\"0\"/>");
    const std::string late = mFolder.path("late.xml");
    std::ofstream(late) << text;

    const auto renderInit = [&](const std::string& file, bool keepState) {
        ASSERT_EQ(
            App_LogicInit(file.c_str(), folder.c_str(), folder.c_str(), kWidth, kHeight, keepState),
            0x80001);
    };
    const auto renderInits = [&](auto... keepStates) {
        ASSERT_EQ(App_LogicPreload(scene.c_str(), folder.c_str()), 0x80001);
        (renderInit(scene, keepStates), ...);
    };
    // The first scene has taken only some of its events when the second replaces it.
    const auto framesBetween = [&](int count, bool keepState) {
        return [&, count, keepState] {
            renderInits(keepState);
            frames(count);
            renderInit(scene, keepState);
        };
    };
    struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"two render-inits", [&] { renderInits(false, false); }},
        {"two render-inits keeping the state", [&] { renderInits(true, true); }},
        {"three render-inits, the last keeping the state",
         [&] { renderInits(false, false, true); }},
        {"a frame between two render-inits", framesBetween(1, false)},
        {"two frames between two render-inits", framesBetween(2, false)},
        {"a frame between two render-inits keeping the state", framesBetween(1, true)},
        {"two frames between two render-inits keeping the state", framesBetween(2, true)},
        {"a frame before the render-init",
         [&] {
             ASSERT_EQ(App_LogicPreload(scene.c_str(), folder.c_str()), 0x80001);
             App_SetDesplaySize(kWidth, kHeight);
             frames(1);
             renderInit(scene, false);
         }},
        {"nodes named a tick late", [&] { renderInit(late, false); }},
        {"nodes named a tick late, two hours after an unload",
         [&] {
             renderInit(late, false);
             frames(60);
             App_LogicUnload();
             SteppedClock::advance(2 * 3600 * 1000);
             renderInit(late, true);
         }},
    };
    for (const auto& c : cases) {
        // 20 March 2020 at 07:30 universal time.
        SteppedClock::setCalendarTime(1584689400);
        c.run();
        frames(60);
        EXPECT_LE(sunError(), 5) << c.name;
        // Past the shadow's period, the sun moves on with the clock.
        SteppedClock::advance(5400 * 1000);
        frames(60);
        EXPECT_LE(sunError(), 5) << c.name << ", an hour and a half later";
        App_LogicUnload();
        App_LogicDestroy();
    }
}

TEST_F(AppSceneGLTest, AClickOnACityReportsItAndItsZone) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    ASSERT_EQ(indices.count("Asia/Kathmandu"), 1u);
    CityProvider::indices = &indices;
    HostReports::kathmandu = indices["Asia/Kathmandu"];
    HostReports::touched.clear();
    HostReports::zones.clear();
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    App_SetCityTouchedCb(HostReports::cityTouched, nullptr);
    App_SetGMTByCityCb(HostReports::offsetOf, nullptr);
    App_SetTimezoneCb(HostReports::zoneSelected, nullptr);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    // With the zoom that shows its label, without which it cannot be picked.
    ASSERT_TRUE(App_BringCityToFront(HostReports::kathmandu, true, true, true));
    frames(100);
    // Nepal is in the middle, its label just above: a click on the label is the city's.
    vexo_Rect label{};
    ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(),
                                          kLabelId + HostReports::kathmandu, &label),
              dorv_OK);
    // The box counts from the bottom, as GL does; touches from the top.
    EXPECT_NEAR(label.x + label.width / 2, kWidth / 2, 2);
    EXPECT_GE(label.y, kHeight / 2 - 2);
    const int x = label.x + label.width / 2;
    const int y = kHeight - (label.y + label.height / 2);
    App_OnTouchDown(x, y);
    frames(1);
    App_OnTouchUp(x, y);
    frames(40);
    EXPECT_EQ(HostReports::touched, std::vector<int>{HostReports::kathmandu});
    EXPECT_EQ(HostReports::zones, std::vector<std::string>{"UTC+05:45"});
    App_LogicRemoveProvider();
}

TEST_F(AppSceneGLTest, EveryMoveEndsIdleWithTouchWorkingAgain) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    CityProvider::indices = &indices;
    HostReports::kathmandu = indices["Asia/Kathmandu"];
    HostReports::touched.clear();
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    App_SetCityTouchedCb(HostReports::cityTouched, nullptr);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    const auto drag = [&](int dx, int steps, int stepMs) {
        App_OnTouchDown(kWidth / 2, kHeight / 2);
        for (int i = 1; i <= steps; ++i) {
            SteppedClock::advance(stepMs);
            App_OnTouchMove(kWidth / 2 + dx * i / steps, kHeight / 2, -1, -1);
            App_OnTick();
        }
        App_OnTouchUp(kWidth / 2 + dx, kHeight / 2);
    };
    const auto cityClickWorks = [&](const char* after) {
        // Back to Kathmandu, zoomed so that it can be picked, and a click on its label.
        ASSERT_TRUE(App_BringCityToFront(HostReports::kathmandu, true, true, true)) << after;
        frames(150);
        vexo_Rect label{};
        ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(),
                                              kLabelId + HostReports::kathmandu, &label),
                  dorv_OK);
        const int x = label.x + label.width / 2;
        const int y = kHeight - (label.y + label.height / 2);
        HostReports::touched.clear();
        App_OnTouchDown(x, y);
        frames(1);
        App_OnTouchUp(x, y);
        frames(40);
        EXPECT_EQ(HostReports::touched, std::vector<int>{HostReports::kathmandu}) << after;
    };
    struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"a drag", [&] { drag(30, 30, 40); }},
        {"a flick", [&] { drag(60, 3, 20); }},
        {"zoom 4", [&] { App_SetZoomLevel(4, true); }},
        {"zoom 0 at once", [&] { App_SetZoomLevel(0, false); }},
        {"a reset", [&] { App_ZeroState(false); }},
        {"a viewport animation",
         [&] {
             App_AnimateViewPort(300, kAppDeceleration, 10, 10, kWidth / 2, kHeight / 2, nullptr,
                                 nullptr);
         }},
        {"a lost context",
         [&] {
             mContext.destroy();
             ASSERT_TRUE(mContext.create(kWidth, kHeight));
             App_RefreshGLContext();
         }},
    };
    for (const auto& move : moves) {
        move.move();
        frames(200);
        EXPECT_EQ(DORV_GetActivityState(gpAppLogic->GetPlayer()), kActivityIdle) << move.name;
        cityClickWorks(move.name);
    }
    EXPECT_GT(brightness(kWidth / 2, kHeight / 2), 20);
    App_LogicRemoveProvider();
}

TEST_F(AppSceneGLTest, KeepsEachLabelJustAboveItsDotAtEveryZoom) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    CityProvider::indices = &indices;
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    // Tokyo is shown from the first level on; its label shrinks at each level after it.
    const int tokyo = indices.at("Asia/Tokyo");
    ASSERT_TRUE(App_BringCityToFront(tokyo, true, true, true));
    frames(100);
    for (int level = 0; level < kZoomLevels; ++level) {
        App_SetZoomLevel(level, false);
        frames(40);
        vexo_Rect label{};
        vexo_Rect dot{};
        ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(), kLabelId + tokyo, &label),
                  dorv_OK);
        ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(), kMarkerId + tokyo, &dot),
                  dorv_OK);
        // Boxes count from the bottom: the label's lower edge lies just over the dot's top.
        const int gap = label.y - (dot.y + dot.height);
        EXPECT_GE(gap, -2) << "level " << level;
        EXPECT_LE(gap, 3) << "level " << level;
        EXPECT_NEAR(label.x + label.width / 2, dot.x + dot.width / 2, 2) << "level " << level;
    }
    App_LogicRemoveProvider();
}

/// The zoom level from which each city shows, by field index, from the items layout's field names.
std::map<int, int> readCityLevels(const std::string& path,
                                  const std::map<std::string, int>& indices) {
    std::string text;
    std::getline(std::ifstream(path), text, '\0');
    const std::regex name(R"re(field_name="\d+_\._\._\d+_\._\._(\d+)_\._\._\d+_\._\._([^"]+)")re");
    std::map<int, int> levels;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
        levels[indices.at((*it)[2])] = std::stoi((*it)[1]);
    }
    return levels;
}

// A tap finds only what the zoom level shows: the cities of deeper levels, neither drawn nor
// pickable yet, are passed by.
TEST_F(AppSceneGLTest, ATapFindsOnlyTheCitiesThatTheZoomLevelShows) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    const std::map<int, int> levels = readCityLevels(mFolder.path("items.xml"), indices);
    ASSERT_EQ(levels.size(), indices.size());
    CityProvider::indices = &indices;
    HostReports::touched.clear();
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    App_SetCityTouchedCb(HostReports::cityTouched, nullptr);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    for (int zoom = 0; zoom < kZoomLevels; ++zoom) {
        App_SetZoomLevel(zoom, false);
        ASSERT_TRUE(settle()) << "level " << zoom;
        HostReports::touched.clear();
        // Over the globe, which fills the width in the middle of the height; a tap whose finger
        // lifts before the next frame is a click all the same.
        const int top = (kHeight - kWidth) / 2;
        for (int y = top + 3; y < top + kWidth; y += 6) {
            for (int x = 3; x < kWidth; x += 6) {
                App_OnTouchDown(x, y);
                App_OnTouchUp(x, y);
                frames(1);
            }
        }
        std::map<int, int> found;
        for (const int field : HostReports::touched) {
            ++found[levels.at(field)];
        }
        EXPECT_FALSE(found.empty()) << "level " << zoom;
        // A level's own cities are picked once it shows them; the last level's few lie between
        // the taps.
        if (zoom < kZoomLevels - 1) {
            EXPECT_GT(found[zoom], 0) << "level " << zoom;
        }
        for (const auto& [level, taps] : found) {
            EXPECT_LE(level, zoom) << taps << " taps at level " << zoom;
        }
    }
    App_LogicRemoveProvider();
}

/// The zones of the generated list that lie more than `degrees` from the equator.
std::vector<std::string> readZonesBeyond(const std::string& path, double degrees) {
    std::vector<std::string> zones;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream row(line);
        std::string field[4];
        for (std::string& f : field) {
            std::getline(row, f, '\t');
        }
        if (line[0] != '#' && std::abs(std::stod(field[3])) > degrees) {
            zones.push_back(field[1]);
        }
    }
    return zones;
}

// Brought to the front with its zoom, as the host shows a city it is asked for, a city shows its
// dot and label at its own level, even near a pole, where the application's tilt limit keeps the
// middle of the picture short of it. In a square, whose height has the narrowest field that a
// picture of any shape has: what shows there shows in the host's taller picture too. Every city
// beyond the limit is taken, and a few nearer the equator, which come to the middle.
TEST_F(AppSceneGLTest, ShowsACityBroughtToTheFrontWithItsZoomInsideThePicture) {
    EXPECT_EQ(kTiltLimit, DorvAppTransform::ANGLE_X_LIMIT);
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    const std::map<int, int> levels = readCityLevels(mFolder.path("items.xml"), indices);
    ASSERT_EQ(levels.size(), indices.size());
    std::vector<std::string> zones = readZonesBeyond(mFolder.path("cities.txt"), kTiltLimit);
    EXPECT_GT(zones.size(), 20u);
    zones.insert(zones.end(), {"Europe/London", "Asia/Tokyo", "Australia/Sydney",
                               "America/Sao_Paulo", "Europe/Andorra"});
    // Level by level, so that each city's zoom goes deeper than the last one's, or stays.
    std::stable_sort(zones.begin(), zones.end(), [&](const std::string& a, const std::string& b) {
        return levels.at(indices.at(a)) < levels.at(indices.at(b));
    });
    CityProvider::indices = &indices;
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    App_SetDesplaySize(kWidth, kWidth);
    for (const std::string& zone : zones) {
        const int city = indices.at(zone);
        ASSERT_TRUE(App_BringCityToFront(city, true, true, true)) << zone;
        ASSERT_TRUE(settle()) << zone;
        EXPECT_EQ(gpAppLogic->GetCurrentZoomLevel(), levels.at(city)) << zone;
        for (const int id : {kMarkerId + city, kLabelId + city}) {
            vexo_Rect box{};
            ASSERT_EQ(DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(), id, &box), dorv_OK);
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= kWidth &&
                        box.y + box.height <= kWidth)
                << zone << (id < kLabelId ? "'s dot" : "'s label") << " at level "
                << levels.at(city) << ": " << box.x << ", " << box.y << ", " << box.width << " x "
                << box.height;
        }
    }
    App_LogicRemoveProvider();
}

/// Pixels of frame `a` whose colour lies more than a little apart from that of every pixel of
/// frame `b` within `reach` pixels of the same place.
int differingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int reach = 0) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &a[(static_cast<size_t>(y) * kWidth + x) * 4];
            bool near = false;
            for (int v = std::max(0, y - reach); v <= std::min(kHeight - 1, y + reach); ++v) {
                for (int u = std::max(0, x - reach); u <= std::min(kWidth - 1, x + reach); ++u) {
                    const uint8_t* q = &b[(static_cast<size_t>(v) * kWidth + u) * 4];
                    near =
                        near ||
                        std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) <= 30;
                }
            }
            differing += !near;
        }
    }
    return differing;
}

TEST_F(AppSceneGLTest, ARenderInitKeepingTheStateDrawsTheFrameThatWasKept) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    CityProvider::indices = &indices;
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    ASSERT_EQ(App_LogicPreload(mFolder.path("scene.xml").c_str(), mFolder.path().c_str()), 0x80001);
    const auto zoom = [](int level) { return [level] { App_SetZoomLevel(level, false); }; };
    struct {
        const char* name;
        std::function<void()> move;
    } moves[] = {
        {"zoom 0", zoom(0)},
        {"zoom 1", zoom(1)},
        {"zoom 2", zoom(2)},
        {"zoom 3", zoom(3)},
        {"zoom 4", zoom(4)},
        {"zoom 2 and back to 0",
         [&] {
             App_SetZoomLevel(2, false);
             frames(40);
             App_SetZoomLevel(0, true);
         }},
        {"a reset",
         [&] {
             App_SetZoomLevel(3, true);
             frames(60);
             App_ZeroState(false);
         }},
        {"Tokyo to the front, a reset and zoom 2",
         [&] {
             App_BringCityToFront(indices.at("Asia/Tokyo"), true, true, true);
             frames(100);
             App_ZeroState(false);
             frames(40);
             App_SetZoomLevel(2, false);
         }},
        {"a reset while Tokyo turns to the front",
         [&] {
             App_BringCityToFront(indices.at("Asia/Tokyo"), false, true, false);
             frames(20);
             App_ZeroState(false);
         }},
        {"a panning while Tokyo turns to the front with a zoom",
         [&] {
             App_BringCityToFront(indices.at("Asia/Tokyo"), true, true, false);
             frames(4);
             App_OnMotionPanning(6, -13);
         }},
        {"a reset asked for while a turn to the front waits for another",
         [&] {
             App_BringCityToFront(indices.at("Asia/Tokyo"), false, true, false);
             frames(17);
             App_ZeroState(false);
             App_BringCityToFront(indices.at("Asia/Kathmandu"), false, true, false);
             frames(40);
         }},
        {"a drag",
         [&] {
             App_OnTouchDown(kWidth / 2, kHeight / 2);
             for (int i = 1; i <= 10; ++i) {
                 SteppedClock::advance(40);
                 App_OnTouchMove(kWidth / 2 + 3 * i, kHeight / 2 + i, -1, -1);
                 App_OnTick();
             }
             App_OnTouchUp(kWidth / 2 + 30, kHeight / 2 + 10);
         }},
    };
    // The frames drawn between the lost contexts, each lost context followed by a render-init
    // keeping the state. One or three frames are too few for the scene to have finished restoring
    // the kept zoom.
    struct {
        const char* name;
        std::vector<int> between;
    } losses[] = {
        {"once", {}},
        {"twice with no frame between", {0}},
        {"twice with a frame between", {1}},
        {"twice with three frames between", {3}},
    };
    const auto loseTheContext = [&] {
        mContext.destroy();
        ASSERT_TRUE(mContext.create(kWidth, kHeight));
        ASSERT_EQ(init(true), 0x80001);
    };
    for (const auto& move : moves) {
        for (const auto& loss : losses) {
            ASSERT_EQ(init(false), 0x80001);
            frames(40);
            move.move();
            frames(60);
            const std::vector<uint8_t> kept = framePixels(kWidth, kHeight);
            loseTheContext();
            for (int count : loss.between) {
                frames(count);
                loseTheContext();
            }
            frames(40);
            const std::vector<uint8_t> restored = framePixels(kWidth, kHeight);
            // Only a turn given back as two angles may round a pixel or two differently.
            // A thin line of the globe's wires may come out a pixel aside from the two angles.
            EXPECT_LE(differingPixels(kept, restored, 1) + differingPixels(restored, kept, 1),
                      kWidth * kHeight / 1000)
                << move.name << ", lost " << loss.name;
        }
    }
    App_LogicRemoveProvider();
}

uint64_t environmentNumber(const char* name, uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Seeds of host calls, each followed by a lost context and a render-init keeping the state, which
// must draw the frame that the globe rested at before. The calls are those whose outcome the
// application keeps: turns (drags, flicks, panning, bring-to-front) and zoom levels, with resets,
// resizes to the same size, lost contexts and render-inits of either kind between them. Left out,
// since a render-init does not keep them: the time zone (no offset callback is set, so a tap on a
// city only reports it), the tilt and two-finger zoom (they leave the zoom clip between levels),
// and the viewport animation. A test run takes one seed, for its time under the sanitizers;
// KEPT_STATE_SEEDS=n runs n seeds from KEPT_STATE_FIRST_SEED (1) on, and KEPT_STATE_SEED=n
// replays one and prints its calls.
TEST_F(AppSceneGLTest, SeededHostCallsAreKeptByARenderInitKeepingTheState) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    CityProvider::indices = &indices;
    std::vector<int> cities;
    for (const auto& [zone, index] : indices) {
        cities.push_back(index);
    }
    ASSERT_FALSE(cities.empty());
    dorv_DataProvider provider = CityProvider::record();
    App_LogicAddProvider(&provider, CityProvider::image);
    ASSERT_EQ(App_LogicPreload(mFolder.path("scene.xml").c_str(), mFolder.path().c_str()), 0x80001);

    const bool replay = std::getenv("KEPT_STATE_SEED") != nullptr;
    const uint64_t first =
        environmentNumber(replay ? "KEPT_STATE_SEED" : "KEPT_STATE_FIRST_SEED", 1);
    const uint64_t count = replay ? 1 : environmentNumber("KEPT_STATE_SEEDS", 1);
    for (uint64_t seed = first; seed < first + count; ++seed) {
        std::mt19937_64 random(seed);
        const auto below = [&](int n) { return static_cast<int>(random() % n); };
        std::string steps;
        const auto step = [&](const std::string& text) {
            steps += "  " + text + "\n";
            if (replay) {
                std::printf("%s\n", text.c_str());
            }
        };
        const auto loseTheContext = [&] {
            mContext.destroy();
            ASSERT_TRUE(mContext.create(kWidth, kHeight));
        };
        const auto touch = [&](int x, int y, int dx, int dy, int moves, int stepMs) {
            step("drag from " + std::to_string(x) + ", " + std::to_string(y) + " by " +
                 std::to_string(dx) + ", " + std::to_string(dy) + " in " + std::to_string(moves) +
                 " moves of " + std::to_string(stepMs) + " ms");
            App_OnTouchDown(x, y);
            for (int i = 1; i <= moves; ++i) {
                SteppedClock::advance(stepMs);
                App_OnTouchMove(x + dx * i / moves, y + dy * i / moves, -1, -1);
                App_OnTick();
            }
            App_OnTouchUp(x + dx, y + dy);
        };
        ASSERT_EQ(init(false), 0x80001);
        frames(40);
        const int calls = 3 + below(6);
        for (int call = 0; call < calls; ++call) {
            const int city = cities[below(static_cast<int>(cities.size()))];
            switch (below(10)) {
                case 0:
                    touch(20 + below(56), 40 + below(80), below(161) - 80, below(161) - 80,
                          1 + below(10), 20 + 20 * below(2));
                    break;
                case 1: {
                    vexo_Rect dot{};
                    DORV_GetObjectBoundingBox2D(gpAppLogic->GetPlayer(), kMarkerId + city, &dot);
                    const int x = dot.x + dot.width / 2;
                    const int y = kHeight - (dot.y + dot.height / 2);
                    step("tap on city " + std::to_string(city) + " at " + std::to_string(x) + ", " +
                         std::to_string(y));
                    App_OnTouchDown(x, y);
                    frames(1);
                    App_OnTouchUp(x, y);
                    break;
                }
                case 2: {
                    const int level = below(kZoomLevels);
                    const bool animate = below(2);
                    step("zoom " + std::to_string(level) + (animate ? " animated" : " at once"));
                    App_SetZoomLevel(level, animate);
                    break;
                }
                case 3: {
                    const bool zoom = below(2), animate = below(2), animateZoom = below(2);
                    step("city " + std::to_string(city) + " to the front, zoom " +
                         std::to_string(zoom) + ", animate " + std::to_string(animate) +
                         ", animate zoom " + std::to_string(animateZoom));
                    App_BringCityToFront(city, zoom, animate, animateZoom);
                    break;
                }
                case 4: {
                    const int dx = below(41) - 20, dy = below(41) - 20;
                    step("panning by " + std::to_string(dx) + ", " + std::to_string(dy));
                    App_OnMotionPanning(dx, dy);
                    break;
                }
                case 5:
                    step("reset");
                    App_ZeroState(false);
                    break;
                case 6:
                    step("the same size again");
                    App_SetDesplaySize(kWidth, kHeight);
                    break;
                case 7:
                    step("lost context, refreshed");
                    loseTheContext();
                    App_RefreshGLContext();
                    break;
                case 8: {
                    const bool lost = below(2), keepState = below(2);
                    step(std::string(lost ? "lost context, " : "") + "render-init" +
                         (keepState ? " keeping the state" : ""));
                    if (lost) {
                        loseTheContext();
                    }
                    ASSERT_EQ(init(keepState), 0x80001);
                    break;
                }
                default: break;
            }
            const int between = below(2) ? below(6) : below(60);
            step(std::to_string(between) + " frames");
            frames(between);
        }
        ASSERT_TRUE(settle()) << "seed " << seed << ":\n" << steps;
        const std::vector<uint8_t> kept = framePixels(kWidth, kHeight);
        loseTheContext();
        ASSERT_EQ(init(true), 0x80001);
        ASSERT_TRUE(settle()) << "seed " << seed << ", after the render-init:\n" << steps;
        const std::vector<uint8_t> restored = framePixels(kWidth, kHeight);
        // A pose given back as two angles may put a thin line a pixel aside, and shade a few
        // pixels of the map's finer detail a little apart.
        EXPECT_LE(differingPixels(kept, restored, 1) + differingPixels(restored, kept, 1),
                  kWidth * kHeight / 250)
            << "seed " << seed << ", zoom " << gpAppLogic->GetCurrentZoomLevel() << ":\n"
            << steps;
    }
    App_LogicRemoveProvider();
}

TEST_F(AppSceneGLTest, TheFacesLeftWaitingByAReplacedProviderAskItsSuccessor) {
    std::map<std::string, int> indices = readCityIndices(mFolder.path("cities.txt"));
    CityProvider::indices = &indices;
    SilentProvider::open.clear();
    dorv_DataProvider silent = SilentProvider::record();
    App_LogicAddProvider(&silent, SilentProvider::image);
    ASSERT_EQ(start(), 0x80001);
    frames(60);
    const size_t waiting = SilentProvider::open.size();
    ASSERT_GT(waiting, 0u);
    CityProvider::asked = 0;
    dorv_DataProvider answering = CityProvider::record();
    App_LogicAddProvider(&answering, CityProvider::image);
    frames(10);
    EXPECT_GE(static_cast<size_t>(CityProvider::asked), waiting);
    App_LogicRemoveProvider();
}

TEST_F(AppSceneGLTest, DrawsTheGlobe) {
    ASSERT_EQ(start(), 0x80001);
    frames(100);
    EXPECT_GT(brightness(kWidth / 2, kHeight / 2), 20);
    EXPECT_LT(brightness(1, 1), 20);
}

} // namespace
