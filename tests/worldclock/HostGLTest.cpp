#include <gtest/gtest.h>
#include <png.h>

#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

/// How the JVM starts: what it preloads, with what settings, and at what time of day. With a
/// `fakeTime` ("2020-03-20 12:00:00", universal time) the calendar clock starts there and runs on;
/// the monotonic clock that times frames stays real.
std::string jvmCommand(const std::string& environment, const std::string& fakeTime) {
    std::string command = "MESA_GLES_VERSION_OVERRIDE=2.0 " + environment + " ";
    std::string libraries = WORLDCLOCK_PRELOAD;
    std::string asanOptions;
    if (!fakeTime.empty()) {
        // Ahead of the sanitizers: their allocator reads the clock while it holds its lock, and
        // a clock library still finding its own functions then allocates too and waits forever.
        libraries = kFakeTimeLibrary + (libraries.empty() ? "" : ":" + libraries);
        command += "TZ=UTC FAKETIME='@" + fakeTime + "' DONT_FAKE_MONOTONIC=1 ";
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
    return command + "'" WORLDCLOCK_JAVA "' -Djava.awt.headless=true -Djava.library.path='" +
           WORLDCLOCK_LIBRARY_PATH + "' -Dworldclock.scene='" WORLDCLOCK_SCENE "' ";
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
                const std::string& fakeTime = "") {
    return runCommand(jvmCommand(environment, fakeTime) + "-jar '" WORLDCLOCK_JAR "' " + arguments +
                      " 2>&1");
}

/// The host's globe thread driven by HostDriver.java through the steps given.
HostRun runDriver(const std::string& steps, const std::string& fakeTime) {
    return runCommand(jvmCommand("", fakeTime) +
                      "-cp '" WORLDCLOCK_JAR ":" WORLDCLOCK_DRIVER_JAR "' worldclock.HostDriver " +
                      steps + " 2>&1");
}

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

bool isMarker(const Rgb& p) {
    return p.r > 180 && p.g > 60 && p.g < 190 && p.b < 90;
}

TEST(WorldClockHostGLTest, BringsEachCityToTheMiddleWithItsLabelAbove) {
    TempDir folder;
    for (const char* city : {"Europe/London", "Asia/Tokyo", "Australia/Sydney", "Sao_Paulo"}) {
        const std::string file = folder.path("city.png");
        const HostRun run = runHost("--snapshot '" + file + "' --city " + city + " --size " +
                                    std::to_string(kWidth) + "x" + std::to_string(kHeight));
        ASSERT_EQ(run.status, 0) << city << "\n" << run.output;
        // A successful run says where the picture is, and nothing else.
        EXPECT_EQ(run.output, "Saved " + file + "\n") << city;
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
        EXPECT_LE(nearest, 12) << city << " is " << nearest << " pixels from the middle";
        // Its label's white text lies just above it.
        int text = 0;
        for (int y = kHeight / 2 - 50; y < kHeight / 2 - 4; ++y) {
            for (int x = kWidth / 2 - 30; x <= kWidth / 2 + 30; ++x) {
                const Rgb p = at(x, y);
                text += p.r > 200 && p.g > 200 && p.b > 200;
            }
        }
        EXPECT_GT(text, 20) << city;
    }
}

TEST(WorldClockHostGLTest, RefusesWithOneLineAndAFailingStatus) {
    struct {
        const char* arguments;
        const char* environment;
        int status;
        const char* line;
    } cases[] = {
        {"--zoom 5", "", 2, "worldclock: --zoom wants 0 to 4, not 5\n"},
        {"--size big", "", 2, "worldclock: --size wants WxH, such as 480x800\n"},
        {"--city", "", 2, "worldclock: --city needs a value\n"},
        {"--colour red", "", 2, "worldclock: unknown option --colour (see --help)\n"},
        {"--city Atlantis", "", 1, "worldclock: unknown city Atlantis\n"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost(c.arguments, c.environment);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.output, c.line) << c.arguments;
    }
    // Without a GL driver there is one line too, which says so.
    TempDir folder;
    const HostRun run = runHost("--snapshot '" + folder.path("none.png") + "'",
                                "LIBGL_DRIVERS_PATH=/nonexistent EGL_LOG_LEVEL=fatal");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.rfind("worldclock: no usable OpenGL ES 2.0", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
}

TEST(WorldClockHostGLTest, ListsTheOptionsAndControls) {
    const HostRun run = runHost("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* word :
         {"--snapshot", "--city", "--zoom", "--size", "drag", "wheel", "reset"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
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
    // Neither zone keeps summer time; at 04:00 it is 09:45 in Kathmandu and 13:00 in Tokyo.
    const HostRun run =
        runDriver("click Asia/Kathmandu lose click Asia/Tokyo", "2020-03-20 04:00:00");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> expected = {
        "touched Asia/Kathmandu", "status  Kathmandu  09:45   UTC+05:45  (Asia/Kathmandu)",
        "zone UTC+05:45",         "lost",
        "touched Asia/Tokyo",     "status  Tokyo  13:00   UTC+09:00  (Asia/Tokyo)",
        "zone UTC+09:00",
    };
    EXPECT_EQ(linesOf(run.output, "settled", false), expected) << run.output;
    // Every step ended with the picture at rest, and the new context shows the globe.
    // At the start, and after each turn, click and context.
    const std::vector<std::string> settled = linesOf(run.output, "settled ", true);
    ASSERT_EQ(settled.size(), 6u) << run.output;
    for (const std::string& line : settled) {
        EXPECT_GT(std::stoi(line.substr(line.find(' ') + 1)), 20) << line;
    }
}

} // namespace
