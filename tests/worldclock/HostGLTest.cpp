#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "JpegPixels.h"
#include "WorldClockModel.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 600;

struct HostRun {
    int status = -1;
    std::string output;
};

/// The clock library of Debian's faketime; the loader fills in the architecture's folder.
constexpr char kFakeTimeLibrary[] = "/usr/$LIB/faketime/libfaketime.so.1";

/// The day of every faked time here, 20 March 2020, at noon universal time.
constexpr char kSceneDay[] = "2020-03-20 12:00:00";

std::time_t utcTime(const char* text) {
    tm fields{};
    strptime(text, "%Y-%m-%d %H:%M:%S", &fields);
    return timegm(&fields);
}

/// The scene as scripts/run makes it on that day, made once: its zone bands show the offsets
/// that the host, under the faked clock, gives.
const std::string& sceneFolder() {
    static const TempDir folder;
    static const std::string path = [] {
        const worldclock::Sources sources{"/usr/share/xplanet/images/earth.jpg",
                                          "/usr/share/xplanet/images/night.jpg",
                                          "/usr/share/zoneinfo/zone1970.tab",
                                          "/usr/share/zoneinfo/zone.tab",
                                          WORLDCLOCK_SCENE_DIR,
                                          utcTime(kSceneDay)};
        std::string error;
        EXPECT_TRUE(worldclock::writeWorldClock(sources, folder.path("scene"), error)) << error;
        return folder.path("scene");
    }();
    return path;
}

/// How the JVM starts: what it preloads, with what settings, and at what time of day. With a
/// `fakeTime` ("2020-03-20 12:00:00", universal time) the clocks start there and run on at the
/// real rate. The monotonic clock is moved too: with it left real, the JVM's timed waits, which
/// mix the two, may never end.
std::string jvmCommand(const std::string& environment, const std::string& fakeTime,
                       bool headless = true) {
    std::string command = "MESA_GLES_VERSION_OVERRIDE=2.0 " + environment + " ";
    std::string libraries = WORLDCLOCK_PRELOAD;
    std::string asanOptions;
    if (!fakeTime.empty()) {
        // Ahead of the sanitizers: their allocator reads the clock while it holds its lock, and
        // a clock library still finding its own functions then allocates too and waits forever.
        libraries = kFakeTimeLibrary + (libraries.empty() ? "" : ":" + libraries);
        command += "TZ=UTC FAKETIME='@" + fakeTime + "' ";
        asanOptions = "verify_asan_link_order=0:";
    }
    if (!std::string(WORLDCLOCK_PRELOAD).empty()) {
        // The JVM catches its own faults with signals, which the sanitizers must leave to it.
        command += "ASAN_OPTIONS=" + asanOptions +
                   "detect_leaks=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                   "allow_user_segv_handler=1:use_sigaltstack=0 ";
    }
    if (!libraries.empty()) {
        command += "LD_PRELOAD='" + libraries + "' ";
    }
    return command + "'" WORLDCLOCK_JAVA "' -Djava.awt.headless=" + (headless ? "true" : "false") +
           " -Djava.library.path='" + WORLDCLOCK_LIBRARY_PATH + "' -Dworldclock.scene='" +
           sceneFolder() + "' ";
}

/// Runs a command and collects what it prints on both streams.
HostRun runCommand(const std::string& command) {
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char chunk[4096];
    for (size_t count; (count = fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        run.output.append(chunk, count);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The world clock's own Java host, as scripts/run starts it, with no display.
HostRun runHost(const std::string& arguments, const std::string& environment = "",
                const std::string& fakeTime = "", bool headless = true) {
    return runCommand(jvmCommand(environment, fakeTime, headless) + "-jar '" WORLDCLOCK_JAR "' " +
                      arguments + " 2>&1");
}

/// The host's globe thread driven by HostDriver.java through the steps given.
HostRun runDriver(const std::string& steps, const std::string& fakeTime) {
    return runCommand(jvmCommand("", fakeTime) +
                      "-cp '" WORLDCLOCK_JAR ":" WORLDCLOCK_DRIVER_JAR "' worldclock.HostDriver " +
                      steps + " 2>&1");
}

/// scripts/run in a copy of the project that holds the script, what it sources and the text of
/// --help, and nothing else: whatever it tried beyond the options, to install or to build, fails
/// there and says so.
class ScriptCopy {
public:
    ScriptCopy() {
        for (const char* file :
             {"scripts/run", "scripts/common.sh", "example/worldclock/usage.txt"}) {
            mFolder.write(file, readFile(std::string(WORLDCLOCK_SCENE_DIR "/../../") + file));
        }
    }

    HostRun run(const std::string& arguments) const {
        return runCommand("bash '" + mFolder.path("scripts/run") + "' " + arguments + " 2>&1");
    }

private:
    static std::string readFile(const std::string& path) {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        EXPECT_FALSE(text.str().empty()) << path;
        return text.str();
    }

    TempDir mFolder;
};

struct Rgb {
    int r, g, b;
};

/// The pixels of an 8-bit RGB or RGBA PNG file, the top row first; empty when it cannot be read.
std::vector<Rgb> readPng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<Rgb> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return pixels;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        return pixels;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    for (size_t i = 0; i + 2 < bytes.size(); i += 3) {
        pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    return pixels;
}

constexpr double kDegree = M_PI / 180;
/// Of the camera from the globe's centre at each zoom level, as the scene's zoom clip has it.
constexpr double kCameraDistances[] = {30, 20, 14, 11, 9};
/// How far about the middle the land is compared.
constexpr int kLandRadius = 60;

/// The installed day map, read on first use.
const RgbPixels& dayMap() {
    static const RgbPixels map = [] {
        RgbPixels pixels;
        std::string error;
        EXPECT_TRUE(readJpeg("/usr/share/xplanet/images/earth.jpg", pixels, error)) << error;
        return pixels;
    }();
    return map;
}

/// The day map's colour at a place, north in its first row and longitude -180 at its left.
Rgb dayColour(double latitude, double longitude) {
    const RgbPixels& map = dayMap();
    const double u = std::remainder(longitude, 360) + 180;
    const int x = std::clamp(static_cast<int>(u / 360 * map.width), 0, map.width - 1);
    const int y =
        std::clamp(static_cast<int>((90 - latitude) / 180 * map.height), 0, map.height - 1);
    const uint8_t* p = &map.bytes[(static_cast<size_t>(y) * map.width + x) * 3];
    return {p[0], p[1], p[2]};
}

/// How the globe faces the camera: the place in the middle, north up, seen from `distance`, with
/// the band of the selected zone.
struct View {
    double latitude;
    double longitude;
    double distance;
    worldclock::ZoneBand zone;
    bool mirrored = false;
};

/// The band the host's offset of a zone selects, as the generator made it for the scene's day.
worldclock::ZoneBand bandOf(double offsetHours) {
    static const std::vector<worldclock::ZoneBand> bands = worldclock::zoneBands(
        worldclock::bandPlaces(readZoneTable("/usr/share/zoneinfo/zone1970.tab"),
                               readZoneTable("/usr/share/zoneinfo/zone.tab")),
        utcTime(kSceneDay));
    const int frame = worldclock::zoneFrame(static_cast<int>(std::lround(offsetHours * 60)));
    for (const worldclock::ZoneBand& band : bands) {
        if (band.frame == frame) {
            return band;
        }
    }
    ADD_FAILURE() << "no band for " << offsetHours << " hours";
    return {};
}

/// A colour seen through the band, of amber at 22 percent.
Rgb throughBand(const Rgb& colour) {
    const auto tint = [](int c, int band) {
        return static_cast<int>(std::lround(c * 0.78 + band * 0.22));
    };
    return {tint(colour.r, 255), tint(colour.g, 217), tint(colour.b, 64)};
}

/// The colour the picture should have at a place: the day map, seen through the zone's band
/// (from 80 south to 80 north, of amber at 22 percent) where it lies.
Rgb expectedColour(const View& view, double latitude, double longitude) {
    const Rgb day = dayColour(latitude, longitude);
    return worldclock::bandCovers(view.zone, latitude, longitude) ? throughBand(day) : day;
}

/// Where the ray through a pixel of the host's picture meets a globe of radius 6.75 seen with a
/// vertical field of view of 45 degrees; false when it misses.
bool placeAt(const View& view, int x, int y, double& latitude, double& longitude) {
    const double t = std::tan(22.5 * kDegree) / (kHeight / 2.0);
    double d[3] = {(x + 0.5 - kWidth / 2.0) * t, -(y + 0.5 - kHeight / 2.0) * t, -1};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + 1);
    for (double& c : d) {
        c /= length;
    }
    // From (0, 0, distance) along d: |o + s d| = r.
    const double b = view.distance * d[2];
    const double c = view.distance * view.distance - 6.75 * 6.75;
    if (b * b - c < 0) {
        return false;
    }
    const double s = -b - std::sqrt(b * b - c);
    double p[3] = {s * d[0] / 6.75, s * d[1] / 6.75, (view.distance + s * d[2]) / 6.75};
    if (view.mirrored) {
        p[0] = -p[0];
    }
    // East, north and up at the place in the middle, as seen on the screen.
    const double phi = view.latitude * kDegree;
    const double lambda = view.longitude * kDegree;
    const double east[3] = {-std::sin(lambda), std::cos(lambda), 0};
    const double north[3] = {-std::sin(phi) * std::cos(lambda), -std::sin(phi) * std::sin(lambda),
                             std::cos(phi)};
    const double up[3] = {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda),
                          std::sin(phi)};
    // In earth-fixed axes: z to the north pole, x to 0 degrees of longitude on the equator.
    double q[3];
    for (int i = 0; i < 3; ++i) {
        q[i] = p[0] * east[i] + p[1] * north[i] + p[2] * up[i];
    }
    latitude = std::asin(std::clamp(q[2], -1.0, 1.0)) / kDegree;
    longitude = std::atan2(q[1], q[0]) / kDegree;
    return true;
}

int difference(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

/// The median colour difference between the picture within `radius` pixels of its middle and
/// the day map as `view` would show it.
int landMismatch(const std::vector<Rgb>& pixels, const View& view, int radius) {
    std::vector<int> differences;
    for (int y = kHeight / 2 - radius; y <= kHeight / 2 + radius; ++y) {
        for (int x = kWidth / 2 - radius; x <= kWidth / 2 + radius; ++x) {
            double latitude = 0;
            double longitude = 0;
            const int dx = x - kWidth / 2;
            const int dy = y - kHeight / 2;
            if (dx * dx + dy * dy <= radius * radius && placeAt(view, x, y, latitude, longitude)) {
                differences.push_back(
                    difference(pixels[y * kWidth + x], expectedColour(view, latitude, longitude)));
            }
        }
    }
    if (differences.empty()) {
        return 1000;
    }
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2,
                     differences.end());
    return differences[differences.size() / 2];
}

bool isMarker(const Rgb& p) {
    return p.r > 180 && p.g > 60 && p.g < 190 && p.b < 90;
}

/// The zoom level that first shows each city of the generated list, by zone.
std::map<std::string, int> readLevels() {
    std::map<std::string, int> levels;
    std::ifstream file(sceneFolder() + "/cities.txt");
    for (std::string line; std::getline(file, line);) {
        std::istringstream row(line);
        std::string field[6];
        for (std::string& f : field) {
            std::getline(row, f, '\t');
        }
        if (line[0] != '#') {
            levels[field[1]] = std::stoi(field[5]);
        }
    }
    return levels;
}

TEST(WorldClockHostGLTest, BringsEachCityToTheMiddleWithItsLabelAboveAndItsLandBeneath) {
    // Where each lies, from the time-zone table, and a time at which the sun stands near it.
    struct {
        const char* option;
        const char* zone;
        double latitude;
        double longitude;
        const char* noon;
        double offsetHours;
    } cities[] = {
        {"Europe/London", "Europe/London", 51.508, -0.125, "2020-03-20 12:00:00", 0},
        {"Asia/Tokyo", "Asia/Tokyo", 35.654, 139.745, "2020-03-20 02:40:00", 9},
        {"Australia/Sydney", "Australia/Sydney", -33.867, 151.217, "2020-03-20 01:55:00", 11},
        {"Sao_Paulo", "America/Sao_Paulo", -23.533, -46.617, "2020-03-20 15:05:00", -3},
    };
    const std::map<std::string, int> levels = readLevels();
    TempDir folder;
    for (const auto& city : cities) {
        const std::string file = folder.path("city.png");
        const HostRun run = runHost("--snapshot '" + file + "' --city " + city.option + " --size " +
                                        std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                    "", city.noon);
        ASSERT_EQ(run.status, 0) << city.zone << "\n" << run.output;
        // A successful run says where the picture is, and nothing else.
        EXPECT_EQ(run.output, "Saved " + file + "\n") << city.zone;
        int width = 0;
        int height = 0;
        const std::vector<Rgb> pixels = readPng(file, width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        const auto at = [&](int x, int y) { return pixels[y * width + x]; };
        // The city's dot lies near the middle: within 12 pixels, under a degree at the zoom that
        // shows its label.
        int nearest = kWidth;
        for (int y = kHeight / 2 - 12; y <= kHeight / 2 + 12; ++y) {
            for (int x = kWidth / 2 - 12; x <= kWidth / 2 + 12; ++x) {
                if (isMarker(at(x, y))) {
                    nearest = std::min(
                        nearest, std::max(std::abs(x - kWidth / 2), std::abs(y - kHeight / 2)));
                }
            }
        }
        EXPECT_LE(nearest, 12) << city.zone << " is " << nearest << " pixels from the middle";
        // Its label's white text lies just above it.
        int text = 0;
        for (int y = kHeight / 2 - 50; y < kHeight / 2 - 4; ++y) {
            for (int x = kWidth / 2 - 30; x <= kWidth / 2 + 30; ++x) {
                const Rgb p = at(x, y);
                text += p.r > 200 && p.g > 200 && p.b > 200;
            }
        }
        EXPECT_GT(text, 20) << city.zone;
        // The land about it is the map's, at the level that shows its label: not a globe turned
        // a few degrees, nor one seen in a mirror.
        ASSERT_EQ(levels.count(city.zone), 1u) << city.zone;
        const View view{city.latitude, city.longitude, kCameraDistances[levels.at(city.zone)],
                        bandOf(city.offsetHours)};
        const int mismatch = landMismatch(pixels, view, kLandRadius);
        const View wrong[] = {
            {view.latitude, view.longitude + 3, view.distance, view.zone},
            {view.latitude, view.longitude - 3, view.distance, view.zone},
            {view.latitude + 3, view.longitude, view.distance, view.zone},
            {view.latitude - 3, view.longitude, view.distance, view.zone},
            {view.latitude, view.longitude, view.distance, view.zone, true},
        };
        EXPECT_LE(mismatch, 12) << city.zone;
        for (const View& other : wrong) {
            EXPECT_GT(landMismatch(pixels, other, kLandRadius), mismatch + 8)
                << city.zone << " seen from " << other.latitude << ", " << other.longitude
                << (other.mirrored ? " in a mirror" : "");
        }
    }
}

TEST(WorldClockHostGLTest, KeepsALabelDarkBehindItsTextOverSunlitIce) {
    // Resolute and Danmarkshavn at about their noon, with white ice about them: behind the label's
    // white name, just above the dot, the picture stays dark.
    struct {
        const char* zone;
        const char* noon;
    } cities[] = {{"America/Resolute", "2020-03-20 18:00:00"},
                  {"America/Danmarkshavn", "2020-03-20 13:00:00"}};
    TempDir folder;
    for (const auto& city : cities) {
        const std::string file = folder.path("ice.png");
        const HostRun run = runHost("--snapshot '" + file + "' --city " + city.zone + " --size " +
                                        std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                    "", city.noon);
        ASSERT_EQ(run.status, 0) << run.output;
        int width = 0;
        int height = 0;
        const std::vector<Rgb> pixels = readPng(file, width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // So far north the globe's tilt stops short of the middle: the dot is the one nearest the
        // middle on the middle's meridian.
        int dotY = -1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = kWidth / 2 - 4; x <= kWidth / 2 + 4; ++x) {
                if (isMarker(pixels[y * kWidth + x]) &&
                    (dotY < 0 || std::abs(y - kHeight / 2) < std::abs(dotY - kHeight / 2))) {
                    dotY = y;
                }
            }
        }
        ASSERT_GT(dotY, 40) << city.zone;
        std::vector<int> brightness;
        int text = 0;
        for (int y = dotY - 28; y < dotY - 8; ++y) {
            for (int x = kWidth / 2 - 35; x <= kWidth / 2 + 35; ++x) {
                const Rgb& p = pixels[y * kWidth + x];
                brightness.push_back(p.r + p.g + p.b);
                text += p.r > 200 && p.g > 200 && p.b > 200;
            }
        }
        std::nth_element(brightness.begin(), brightness.begin() + brightness.size() / 2,
                         brightness.end());
        EXPECT_LT(brightness[brightness.size() / 2], 250) << city.zone;
        EXPECT_GT(text, 20) << city.zone;
        // The ice is there: about the label, the picture is bright.
        int ice = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& p = pixels[(dotY - 34) * kWidth + x];
            ice += p.r + p.g + p.b > 600;
        }
        EXPECT_GT(ice, 20) << city.zone;
    }
}

TEST(WorldClockHostGLTest, MarksTheBandOfTheZoneOverTheCityItselfAndNotBeyond) {
    // Each city turned to the middle at zoom level 0, at about its noon: the band lies over the
    // land or sea just beside it, and not a few degrees past the band's edge on either side. A
    // strip of a zone's offset alone would miss Easter Island, west of its offset's fifteen
    // degrees, and Paris; Kiritimati's offset of 14 hours had none, and Chatham's of 13:45 hours
    // has a frame of 13:30 hours.
    struct {
        const char* zone;
        double latitude;
        double longitude;
        const char* noon;
        double offsetHours;
    } cities[] = {
        {"Pacific/Easter", -27.15, -109.433, "2020-03-20 19:20:00", -5},
        {"Europe/Paris", 48.867, 2.333, "2020-03-20 11:50:00", 1},
        {"Pacific/Kiritimati", 1.867, -157.333, "2020-03-20 22:30:00", 14},
        {"Pacific/Chatham", -43.95, -176.55, "2020-03-20 22:15:00", 13.75},
    };
    TempDir folder;
    for (const auto& city : cities) {
        const std::string file = folder.path("band.png");
        const HostRun run =
            runHost("--snapshot '" + file + "' --city " + city.zone + " --zoom 0 --size " +
                        std::to_string(kWidth) + "x" + std::to_string(kHeight),
                    "", city.noon);
        ASSERT_EQ(run.status, 0) << city.zone << "\n" << run.output;
        int width = 0;
        int height = 0;
        const std::vector<Rgb> pixels = readPng(file, width, height);
        ASSERT_EQ(width, kWidth);
        const worldclock::ZoneBand band = bandOf(city.offsetHours);
        ASSERT_TRUE(worldclock::bandCovers(band, city.latitude, city.longitude, 1)) << city.zone;
        const View view{city.latitude, city.longitude, kCameraDistances[0], band};
        // How much nearer each pixel a few degrees south of the city comes to the map seen
        // through the band than to the map alone: the median over a small patch.
        const auto tinted = [&](double latitude, double longitude) {
            std::vector<int> nearer;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    double la = 0;
                    double lo = 0;
                    if (placeAt(view, x, y, la, lo) && std::abs(la - latitude) < 1.5 &&
                        std::abs(std::remainder(lo - longitude, 360)) < 1.5) {
                        const Rgb& p = pixels[y * kWidth + x];
                        const Rgb day = dayColour(la, lo);
                        nearer.push_back(difference(p, day) - difference(p, throughBand(day)));
                    }
                }
            }
            EXPECT_GT(nearer.size(), 20u) << city.zone;
            std::nth_element(nearer.begin(), nearer.begin() + nearer.size() / 2, nearer.end());
            return nearer.empty() ? 0 : nearer[nearer.size() / 2];
        };
        const double south = city.latitude - 4;
        ASSERT_TRUE(worldclock::bandCovers(band, south, city.longitude, 2)) << city.zone;
        EXPECT_GT(tinted(south, city.longitude), 10) << city.zone << " beside the city";
        for (const double step : {-0.5, 0.5}) {
            double longitude = city.longitude;
            for (int i = 0; i < 360 && worldclock::bandCovers(band, south, longitude, -3); ++i) {
                longitude += step;
            }
            EXPECT_LT(tinted(south, longitude), 0)
                << city.zone << (step < 0 ? " west" : " east") << " of the band at " << longitude;
        }
    }
}

/// Where the sun stands over the equator at a time of 20 March 2020, 15 degrees an hour from
/// noon at Greenwich, less the 7.5 minutes by which the sun ran late that day.
double subsolarLongitude(double hoursUtc) {
    return std::remainder((12 + 7.5 / 60 - hoursUtc) * 15, 360);
}

TEST(WorldClockHostGLTest, PutsTheMiddleOfTheLitSideWhereTheSunStands) {
    // With the Maldives in the middle, at 4.17 north and 73.5 east, the edge of the night crosses
    // the picture at these times clear of the zone's band: at 130 east with the day to the west,
    // then at 20 east with the day to the east.
    struct {
        const char* time;
        double hours;
    } times[] = {{"2020-03-20 09:27:00", 9 + 27 / 60.0}, {"2020-03-20 04:47:00", 4 + 47 / 60.0}};
    TempDir folder;
    for (const auto& time : times) {
        const std::string file = folder.path("sun.png");
        const HostRun run = runHost("--snapshot '" + file + "' --city Indian/Maldives --size " +
                                        std::to_string(kWidth) + "x" + std::to_string(kHeight),
                                    "", time.time);
        ASSERT_EQ(run.status, 0) << run.output;
        int width = 0;
        int height = 0;
        const std::vector<Rgb> pixels = readPng(file, width, height);
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
        // Each place near the equator is lit when it is at least half as bright as the map; the
        // band of the Maldives' zone is left out.
        struct Sample {
            double longitude;
            bool lit;
        };
        std::vector<Sample> samples;
        const View view{4.17, 73.5, kCameraDistances[0], bandOf(5)};
        for (int y = kHeight / 2 - 40; y <= kHeight / 2 + 40; y += 2) {
            for (int x = 0; x < kWidth; ++x) {
                double latitude = 0;
                double longitude = 0;
                if (placeAt(view, x, y, latitude, longitude) &&
                    !worldclock::bandCovers(view.zone, latitude, longitude, -1)) {
                    const Rgb day = dayColour(latitude, longitude);
                    const Rgb& p = pixels[y * kWidth + x];
                    const int brightness = p.r + p.g + p.b;
                    const int full = day.r + day.g + day.b;
                    if (full > 60) {
                        samples.push_back({longitude, 2 * brightness > full});
                    }
                }
            }
        }
        ASSERT_GT(samples.size(), 1000u);
        // The edge that parts them best, and on which side the day lies.
        double bestEdge = 0;
        bool dayToTheEast = false;
        size_t fewestWrong = samples.size();
        for (double edge = -10; edge <= 155; edge += 0.5) {
            for (const bool east : {false, true}) {
                size_t wrong = 0;
                for (const Sample& sample : samples) {
                    wrong += sample.lit != ((sample.longitude > edge) == east);
                }
                if (wrong < fewestWrong) {
                    fewestWrong = wrong;
                    bestEdge = edge;
                    dayToTheEast = east;
                }
            }
        }
        // Labels and the wire grid darken or lighten some places; a picture without a lit side
        // would be wrong on every other one.
        EXPECT_LT(fewestWrong, samples.size() / 4) << time.time;
        const double middle = bestEdge + (dayToTheEast ? 90 : -90);
        EXPECT_LE(std::abs(std::remainder(middle - subsolarLongitude(time.hours), 360)), 5)
            << time.time << ": the lit side's middle is at " << middle << ", the sun at "
            << subsolarLongitude(time.hours);
    }
}

TEST(WorldClockHostGLTest, FillsTheShorterSideOfAnyWindowWithTheGlobe) {
    // At zoom level 0 the globe spans 93 percent of the shorter side, upright or lying. The lit
    // pixels show how far it reaches only while the side that faces the viewer has daylight, as
    // on this morning, whatever the time of the run.
    const char kDaylitFront[] = "2020-03-20 09:00:00";
    TempDir folder;
    for (const auto& [width, height] : {std::pair{360, 600}, {700, 500}, {1001, 333}}) {
        const std::string file = folder.path("fill.png");
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const HostRun run = runHost("--snapshot '" + file + "' --size " + size, "", kDaylitFront);
        ASSERT_EQ(run.status, 0) << run.output;
        int w = 0;
        int h = 0;
        const std::vector<Rgb> pixels = readPng(file, w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        const auto lit = [&](int x, int y) {
            const Rgb& p = pixels[y * w + x];
            return p.r + p.g + p.b > 30;
        };
        // Across the middle, along the shorter side.
        int across = 0;
        const int shorter = std::min(w, h);
        for (int i = 0; i < shorter; ++i) {
            across += w < h ? lit(i, h / 2) : lit(w / 2, i);
        }
        EXPECT_GE(across, shorter * 88 / 100) << size;
        EXPECT_LE(across, shorter * 97 / 100) << size;
    }
}

TEST(WorldClockHostGLTest, RefusesWithOneLineAndAFailingStatus) {
    static const char kSizeRule[] =
        "worldclock: --size wants WxH with sides of 64 to 4096 pixels, such as 480x800\n";
    // scripts/run answers the options the host refuses with status 2 before it installs or builds
    // anything, in the same words; a city needs the list that the build makes.
    struct {
        const char* arguments;
        int status;
        const char* line;
    } cases[] = {
        {"--zoom 5", 2, "worldclock: --zoom wants 0 to 4, not 5\n"},
        {"--size big", 2, kSizeRule},
        {"--size 1x1", 2, kSizeRule},
        {"--size 3x3", 2, kSizeRule},
        {"--size 17x999", 2, kSizeRule},
        {"--size 99999999999x800", 2, kSizeRule},
        {"--size 480x4097", 2, kSizeRule},
        {"--size 480x800x", 2, kSizeRule},
        {"--snapshot globe.jpg", 2, "worldclock: --snapshot wants a .png file\n"},
        {"--city", 2, "worldclock: --city needs a value\n"},
        {"--city ''", 2, "worldclock: --city needs a value\n"},
        {"--city --zoom 1", 2, "worldclock: --city needs a value\n"},
        {"--colour red", 2, "worldclock: unknown option --colour (see --help)\n"},
        {"--help --zoom 9", 2, "worldclock: --zoom wants 0 to 4, not 9\n"},
        {"--city Atlantis", 1, "worldclock: unknown city Atlantis\n"},
    };
    const ScriptCopy script;
    for (const auto& c : cases) {
        const HostRun run = runHost(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.line) << c.arguments;
        if (c.status == 2) {
            const HostRun early = script.run(c.arguments);
            EXPECT_EQ(early.status, c.status) << "scripts/run " << c.arguments;
            EXPECT_EQ(early.output, c.line) << "scripts/run " << c.arguments;
        }
    }
    // Without a GL driver there is one line too, which says so.
    TempDir folder;
    const HostRun run = runHost("--snapshot '" + folder.path("none.png") + "'",
                                "LIBGL_DRIVERS_PATH=/nonexistent EGL_LOG_LEVEL=fatal");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.rfind("worldclock: no usable OpenGL ES 2.0", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

TEST(WorldClockHostGLTest, SavesAPictureOnlyOverARegularFile) {
    TempDir folder;
    const std::string missing = folder.path("missing") + "/x.png";
    const std::string inFolder = folder.path("empty.png");
    ASSERT_EQ(mkdir(inFolder.c_str(), 0755), 0);
    const std::string fifo = folder.path("pipe.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct {
        std::string target;
        std::string line;
    } cases[] = {
        {missing, "worldclock: cannot write " + missing + ": there is no folder " +
                      folder.path("missing") + "\n"},
        {inFolder, "worldclock: cannot write " + inFolder + ": it is a folder\n"},
        {fifo, "worldclock: cannot write " + fifo + ": it is not a regular file\n"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost("--snapshot '" + c.target + "'");
        EXPECT_EQ(run.status, 1) << c.target;
        EXPECT_EQ(run.output, c.line) << c.target;
    }
    // The folder is left as it was.
    struct stat info {};
    ASSERT_EQ(stat(inFolder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // A regular file in the way is replaced by the picture.
    const std::string file = folder.path("old.png");
    std::ofstream(file) << "not a picture";
    const HostRun run = runHost("--snapshot '" + file + "' --size 64x64");
    ASSERT_EQ(run.status, 0) << run.output;
    int width = 0;
    int height = 0;
    EXPECT_EQ(readPng(file, width, height).size(), 64u * 64u);
}

TEST(WorldClockHostGLTest, SaysInOneLineThatTheDisplayCannotBeReached) {
    const HostRun run = runHost("", "DISPLAY=localhost:5", "", false);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output,
              "worldclock: cannot reach the display localhost:5 (without DISPLAY a "
              "picture is saved instead)\n");
}

TEST(WorldClockHostGLTest, ListsTheOptionsAndControlsBeforeAnythingIsBuilt) {
    const HostRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* word :
         {"--snapshot", "--city", "--zoom", "--size", "drag", "wheel", "reset"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    }
    // scripts/run tells the same before it installs or builds, also among other options.
    const ScriptCopy script;
    for (const char* arguments : {"--help", "-h", "--size 0480x0800 --help --city Tokyo"}) {
        const HostRun early = script.run(arguments);
        EXPECT_EQ(early.status, 0) << arguments;
        EXPECT_EQ(early.output, run.output) << arguments;
    }
}

/// The lines a run printed that start, or with `starting` false do not start, with `prefix`.
std::vector<std::string> linesOf(const std::string& output, const std::string& prefix,
                                 bool starting) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = output.substr(start, end - start);
        if ((line.rfind(prefix, 0) == 0) == starting) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(WorldClockHostGLTest, AClickReportsTheCityAndItsZoneBeforeAndAfterALostContext) {
    // A right click on a label, which touches nothing, then a click on a city's dot and one on a
    // label. Neither zone keeps summer time; the clock starts at 04:00, 09:45 in Kathmandu and
    // 13:00 in Tokyo, and runs on for as long as the run takes.
    const HostRun run = runDriver("right Asia/Tokyo dot Asia/Kathmandu lose click Asia/Tokyo",
                                  "2020-03-20 04:00:00");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> expected = {
        "touched Asia/Kathmandu",
        R"(status  Kathmandu  09:[45]\d   UTC\+05:45  \(Asia/Kathmandu\))",
        "zone UTC\\+05:45",
        "lost",
        "touched Asia/Tokyo",
        R"(status  Tokyo  13:[0-4]\d   UTC\+09:00  \(Asia/Tokyo\))",
        "zone UTC\\+09:00",
    };
    const std::vector<std::string> lines = linesOf(run.output, "settled", false);
    ASSERT_EQ(lines.size(), expected.size()) << run.output;
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i])))
            << lines[i] << " is not " << expected[i];
    }
    // At the start, and after each turn, click and context, the picture came to rest, and the
    // new context shows the globe.
    const std::vector<std::string> settled = linesOf(run.output, "settled ", true);
    ASSERT_EQ(settled.size(), 8u) << run.output;
    for (const std::string& line : settled) {
        EXPECT_GT(std::stoi(line.substr(line.find(' ') + 1)), 20) << line;
    }
}

/// The hours and minutes of a status line, as a count of minutes; -1 when it has none.
int statusMinutes(const std::string& line) {
    std::smatch time;
    if (!std::regex_search(line, time, std::regex(R"(  (\d\d):(\d\d)   )"))) {
        return -1;
    }
    return std::stoi(time[1]) * 60 + std::stoi(time[2]);
}

TEST(WorldClockHostGLTest, TheStatusLineShowsTheStartCityAndFollowsTheMinuteAsItTurns) {
    // As --city does in a window, then while the idle globe waits for the next minute, which
    // comes some 25 seconds after the start: 09:44 or 09:45 in Kathmandu, whichever a slow run
    // reaches. The minute's frame, which tells the status line and asks for the labels, comes
    // within a second of its turn, though idle frames are seconds apart.
    const HostRun run = runDriver("city Asia/Kathmandu minute", "2020-03-20 03:59:35");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> status = linesOf(run.output, "status ", true);
    ASSERT_EQ(status.size(), 2u) << run.output;
    EXPECT_TRUE(std::regex_match(
        status[0], std::regex(R"(status  Kathmandu  09:4[45]   UTC\+05:45  \(Asia/Kathmandu\))")))
        << status[0];
    EXPECT_EQ(statusMinutes(status[1]), statusMinutes(status[0]) + 1) << run.output;
    EXPECT_NE(run.output.find("zone UTC+05:45\n"), std::string::npos) << run.output;
    const std::vector<std::string> minute = linesOf(run.output, "minute ", true);
    ASSERT_EQ(minute.size(), 1u) << run.output;
    EXPECT_LT(std::stoi(minute[0].substr(7)), 1000) << run.output;
}

TEST(WorldClockHostGLTest, TheStatusLineSaysWhichDayItIsWhereTheDateIsNotTheViewers) {
    // For a viewer on universal time, on Friday 20 March 2020: at 15:57 Kiritimati's clock and
    // Honolulu's both read 05:57, a day apart; at 02:00 Kiritimati shares the viewer's Friday and
    // Honolulu is still on Thursday.
    struct {
        const char* time;
        const char* kiritimati;
        const char* honolulu;
    } cases[] = {
        {"2020-03-20 15:57:00", R"(05:5[78] Sat 21 Mar   UTC\+14:00)", R"(05:5[78]   UTC-10:00)"},
        {"2020-03-20 02:00:00", R"(16:0[01]   UTC\+14:00)", R"(16:0[01] Thu 19 Mar   UTC-10:00)"},
    };
    for (const auto& c : cases) {
        const HostRun run = runDriver("city Pacific/Kiritimati city Pacific/Honolulu", c.time);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<std::string> status = linesOf(run.output, "status ", true);
        ASSERT_EQ(status.size(), 2u) << run.output;
        const std::string expected[] = {
            std::string("status  Kiritimati  ") + c.kiritimati + R"(  \(Pacific/Kiritimati\))",
            std::string("status  Honolulu  ") + c.honolulu + R"(  \(Pacific/Honolulu\))"};
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(std::regex_match(status[i], std::regex(expected[i])))
                << c.time << ": " << status[i] << " is not " << expected[i];
        }
    }
}

TEST(WorldClockHostGLTest, QuickZoomStepsAddUpFromTheLevelLastAskedFor) {
    // Wheel notches or keys quicker than the zoom's own animation, after the reset key; the
    // library reports each level only once its step has begun.
    struct {
        const char* steps;
        int level;
    } cases[] = {
        {"home wait 200 in wait 30 in wait 100 in wait 50 in wait 30 in wait 80 in settle", 4},
        {"home in wait 150 in wait 300 in wait 200 out wait 250 in wait 150 out settle", 2},
        {"in wait 40 in wait 40 in wait 40 in wait 40 out wait 60 out wait 30 out settle", 1},
        {"in wait 50 in settle home wait 10 in wait 30 in settle", 2},
    };
    for (const auto& c : cases) {
        const HostRun run = runDriver(c.steps, "");
        ASSERT_EQ(run.status, 0) << c.steps << "\n" << run.output;
        const std::vector<std::string> settled = linesOf(run.output, "settled ", true);
        ASSERT_FALSE(settled.empty()) << run.output;
        EXPECT_EQ(settled.back().substr(settled.back().rfind(' ') + 1), std::to_string(c.level))
            << c.steps << "\n"
            << run.output;
        // Nor is any step lost on the way, which the library would log.
        EXPECT_EQ(run.output.find("ASSERT"), std::string::npos) << c.steps << "\n" << run.output;
    }
}

} // namespace
