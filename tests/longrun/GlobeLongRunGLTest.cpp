/*
 * Runs the world clock application through random host calls, repeated life cycles and a simulated
 * day, and checks that it comes to rest, still turns under a drag and holds on to nothing extra.
 * GL functions defined here record the live object names, and Usage reads those together with heap
 * and engine memory. The tests compare two such readings taken at the same point of equal work,
 * after a warm-up. Time moves only through SteppedClock, which frames advances before each tick,
 * and city images come from CityProvider, at once or late. GLOBE_LONG_RUN=1 selects the long form
 * of each test.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Core/VyrnMemory.h"
#include "Core/VyrnMemoryUnit.h"
#include "DorvApp.h"
#include "DorvAppLogic.h"
#include "GL/VYRN_gl_implementation.h"
#include "GL/VyrnGLTypes.h"
#include "Player/DORV.h"
#include "WorldClockModel.h"
#include "support/LogCapture.h"
#include "support/PlayerTestGL.h"
#include "support/ProviderRecord.h"
#include "support/SteppedClock.h"

#if defined(__SANITIZE_ADDRESS__)
// Both functions come from the address sanitizer's runtime, so they are declared only in builds
// that have it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#endif

// The GL objects alive in the current context, by kind. The engine makes its GL table inside
// render-init and uses it at once, before a test could wrap the table's entries; but the entries
// are the addresses of these functions, so defining them in this program puts every table ever
// made, and every wrapper the engine has over them, behind the counts.
namespace gl_objects {

// Indexed by Kind, so the size has to match the number of enumerators.
std::array<std::set<GLuint>, 5> live;
enum Kind { kTexture, kBuffer, kFramebuffer, kRenderbuffer, kProgramOrShader };

template <typename Function>
Function real(const char* name) {
    // RTLD_NEXT looks past this program's own definition. A default lookup could find the wrapper
    // itself, which would then call itself without end. A library loaded later has to define the
    // name, as dlsym otherwise gives null.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void made(Kind kind, GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        live[kind].insert(names[i]);
    }
}

void dropped(Kind kind, GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) {
        // Erasing a name that is not in the set does nothing, just as GL ignores 0 and unknown
        // names in a delete, so the count stays right.
        live[kind].erase(names[i]);
    }
}

size_t total() {
    size_t sum = 0;
    for (const std::set<GLuint>& kind : live) {
        sum += kind.size();
    }
    return sum;
}

// For a context that is replaced or lost: its objects go with it, without delete calls, and would
// otherwise be counted for good.
void forget() {
    for (std::set<GLuint>& kind : live) {
        kind.clear();
    }
}

} // namespace gl_objects

// Defines a pair of wrappers with the C names of the GL functions. The real function is looked up
// once, at the first call, by the stringized name. Names are recorded after the real gen call,
// since that call fills the array.
#define COUNT_GEN_AND_DELETE(Kind, gen, del)                                                   \
    extern "C" void gen(GLsizei count, GLuint* names) {                                        \
        static const auto original = gl_objects::real<void (*)(GLsizei, GLuint*)>(#gen);       \
        original(count, names);                                                                \
        gl_objects::made(gl_objects::Kind, count, names);                                      \
    }                                                                                          \
    extern "C" void del(GLsizei count, const GLuint* names) {                                  \
        static const auto original = gl_objects::real<void (*)(GLsizei, const GLuint*)>(#del); \
        gl_objects::dropped(gl_objects::Kind, count, names);                                   \
        original(count, names);                                                                \
    }

COUNT_GEN_AND_DELETE(kTexture, glGenTextures, glDeleteTextures)
COUNT_GEN_AND_DELETE(kBuffer, glGenBuffers, glDeleteBuffers)
COUNT_GEN_AND_DELETE(kFramebuffer, glGenFramebuffers, glDeleteFramebuffers)
COUNT_GEN_AND_DELETE(kRenderbuffer, glGenRenderbuffers, glDeleteRenderbuffers)
#undef COUNT_GEN_AND_DELETE

extern "C" GLuint glCreateProgram() {
    static const auto original = gl_objects::real<GLuint (*)()>("glCreateProgram");
    const GLuint name = original();
    gl_objects::made(gl_objects::kProgramOrShader, 1, &name);
    return name;
}

// Shader names and program names never meet: they are kept apart by their sign.
extern "C" GLuint glCreateShader(GLenum type) {
    static const auto original = gl_objects::real<GLuint (*)(GLenum)>("glCreateShader");
    const GLuint name = original(type);
    // Program 3 is kept as 3 and shader 3 as 0x80000003, so both fit in one set. glDeleteShader
    // has to build the same key to find the entry; the engine itself gets the plain name.
    const GLuint key = name | 0x80000000u;
    gl_objects::made(gl_objects::kProgramOrShader, 1, &key);
    return name;
}

extern "C" void glDeleteProgram(GLuint name) {
    static const auto original = gl_objects::real<void (*)(GLuint)>("glDeleteProgram");
    // The count follows the calls: GL may keep a program that is still in use until it is no
    // longer current, but it is dropped here at once.
    gl_objects::dropped(gl_objects::kProgramOrShader, 1, &name);
    original(name);
}

extern "C" void glDeleteShader(GLuint name) {
    static const auto original = gl_objects::real<void (*)(GLuint)>("glDeleteShader");
    // As with programs, a shader that is still attached counts as gone from this call on, though
    // GL keeps it until it is detached.
    const GLuint key = name | 0x80000000u;
    gl_objects::dropped(gl_objects::kProgramOrShader, 1, &key);
    original(name);
}

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 160;
constexpr int kFrameMs = 20;
// At 20 ms a frame this is 30 seconds of stepped time, the half minute that settle allows.
constexpr int kSettleFrames = 1500;
// Reached only by the long run: a day of 10-minute sessions gives 143 heap readings, one of 4-hour
// sessions gives 5.
constexpr size_t kSessionsForHeapLows = 60;
// The log text that clearLog counts; the fixture expects none of it over a whole test.
constexpr const char* kForeignFree = "Attempt to free object not from MU";

bool longRun() {
    // Only the exact value "1" selects the long run; an unset variable or other text means the
    // short one.
    const char* flag = std::getenv("GLOBE_LONG_RUN");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

/// What the process and the engine hold at one moment.
struct Usage {
    size_t heapBytes = 0;
    size_t engineBytes = 0;
    int32_t engineBlocks = 0;
    size_t glObjects = 0;
    std::array<size_t, 5> glByKind{};

    // Takes all figures in one go. Heap bytes come from the sanitizer when it is built in, and
    // otherwise from malloc's count of bytes in use.
    static Usage now() {
        Usage usage;
#if defined(__SANITIZE_ADDRESS__)
        // Freed blocks wait in quarantine, and count, until they are purged.
        __sanitizer_purge_allocator();
        usage.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
        usage.heapBytes = mallinfo2().uordblks;
#endif
        EngineUnitScope engineUnit;
        // Without a current memory unit, the engine figures stay 0. The image unit keeps its own
        // counts, so it is added to both bytes and blocks.
        if (const VyrnMemoryUnit* unit = currentMemoryUnit()) {
            usage.engineBytes = unit->bytesInUse() + unit->imageUnit()->bytesInUse();
            usage.engineBlocks = unit->blocksInUse() + unit->imageUnit()->blocksInUse();
        }
        usage.glObjects = gl_objects::total();
        for (size_t kind = 0; kind < gl_objects::live.size(); ++kind) {
            usage.glByKind[kind] = gl_objects::live[kind].size();
        }
        return usage;
    }

    // The indexes follow the order of gl_objects::Kind and have to change with it. A text longer
    // than the array is cut short by snprintf.
    std::string text() const {
        char line[200];
        std::snprintf(
            line, sizeof line,
            "heap %zu bytes, engine %zu bytes in %d blocks, %zu GL objects (%zu textures, "
            "%zu buffers, %zu frame buffers, %zu render buffers, %zu programs and shaders)",
            heapBytes, engineBytes, engineBlocks, glObjects, glByKind[0], glByKind[1], glByKind[2],
            glByKind[3], glByKind[4]);
        return line;
    }
};

// Demands equal engine memory and equal GL counts for each kind, so that one texture more and one
// buffer less do not cancel out. Heap bytes are printed but not compared.
void expectEngineAndGLFlat(const Usage& before, const Usage& after, const char* what) {
    std::printf("%s: before %s\n%s: after  %s\n", what, before.text().c_str(), what,
                after.text().c_str());
    EXPECT_EQ(after.engineBytes, before.engineBytes) << what;
    EXPECT_EQ(after.engineBlocks, before.engineBlocks) << what;
    for (size_t kind = 0; kind <= gl_objects::kProgramOrShader; ++kind) {
        EXPECT_EQ(after.glByKind[kind], before.glByKind[kind]) << what << ", GL kind " << kind;
    }
}

/// The host's city provider. It answers at once, or keeps the requests for a later answer, and
/// now and then refuses a cancel that is not forced.
struct CityProvider {
    struct Request {
        vexo_uint32 id;
        vexo_int32 data;
        vexo_int32 field;
        vexo_int32 width;
        vexo_int32 height;
        dorv_ImageFormat format;
        vexo_uint8* buffer;
        dorv_ImageReadyFunction ready;
        void* receiver;
    };

    // The callbacks are plain functions, so what they share is static. This points to the
    // fixture's map and has to be set before the engine asks for a field.
    static inline std::map<std::string, int>* indices = nullptr;
    // Unanswered requests, oldest first. Each holds the buffer an answer will write to, so a
    // cancelled one must leave the list.
    static inline std::vector<Request> open;
    static inline vexo_uint32 lastId = 0;
    static inline bool late = false;
    static inline bool refuseCancels = false;

    static dorv_Result init(void*) { return dorv_OK; }
    // Open requests are dropped without an answer, so their buffers are not written to after the
    // release.
    static void release(void*) { open.clear(); }
    static const char* id(void*) { return "cities"; }
    static vexo_int32 field(const char* name, void*) {
        // A null name is looked up as an empty one, and a name not in the map gives -1.
        const auto found = indices->find(name ? name : "");
        return found == indices->end() ? -1 : found->second;
    }
    static vexo_int32 count(void*) { return 1; }
    // Returns 1 only when the request was still open and is now removed, after which it is no
    // longer answered. A refused cancel returns 0 and leaves the request open, so a later answer
    // still writes to its buffer. A forced cancel is not refused.
    static vexo_int32 cancel(vexo_uint32 requestId, vexo_bool force, vexo_bool, void*) {
        if (!force && refuseCancels) {
            return 0;
        }
        const auto found = std::find_if(open.begin(), open.end(),
                                        [&](const Request& r) { return r.id == requestId; });
        if (found == open.end()) {
            return 0;
        }
        open.erase(found);
        return 1;
    }
    static dorv_Result noDefault(vexo_int32, vexo_int32, vexo_int32*, vexo_int32*, dorv_ImageFormat,
                                 vexo_uint8*, void*) {
        return 0x80020;
    }
    static vexo_uint32 image(vexo_int32 data, vexo_int32 fieldIndex, vexo_int32* width,
                             vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                             dorv_ImageReadyFunction ready, void* receiver, void*, int, int, int,
                             int, int) {
        if (!buffer || !ready || *width <= 0 || *height <= 0) {
            return 0;
        }
        const Request request{0,      data,   fieldIndex, *width,  *height,
                              format, buffer, ready,      receiver};
        // Answered within the engine's own call: ready runs before this function returns, with
        // request id 0, and the returned 0 means that nothing is left open.
        if (!late) {
            answer(request);
            return 0;
        }
        open.push_back(request);
        // Incremented first, so open requests are numbered from 1 and do not collide with the 0
        // above.
        open.back().id = ++lastId;
        return open.back().id;
    }

    static void answer(const Request& request) {
        // Fills the image with opaque white at four bytes a pixel. The cast makes the product a
        // size_t before it can overflow an int.
        std::fill(request.buffer,
                  request.buffer + static_cast<size_t>(request.width) * request.height * 4, 0xFF);
        request.ready(request.id, request.receiver, request.data, request.field, request.width,
                      request.height, request.format, request.buffer);
    }

    /// Answers up to `count` of the open requests, oldest first.
    static void answerOpen(size_t count) {
        while (count-- > 0 && !open.empty()) {
            // Copied and removed before it is answered, because the ready function may ask for or
            // cancel images and so change the list. Requests added that way are answered in the
            // same pass while the count lasts.
            const Request request = open.front();
            open.erase(open.begin());
            answer(request);
        }
    }

    static dorv_DataProvider record() { return providerRecord<CityProvider>(); }
};

/// The zone of each city's field index, from the generated list.
std::map<std::string, int> readCityIndices(const std::string& path) {
    std::map<std::string, int> indices;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream row(line);
        std::string index;
        std::string zone;
        // A row starts with the index and the zone, parted by a tab: 12, tab, Some/Zone gives
        // indices["Some/Zone"] = 12. Empty lines and those starting with # are skipped, a repeated
        // zone keeps its last index, and a missing file gives an empty map.
        if (!line.empty() && line[0] != '#' && std::getline(row, index, '\t') &&
            std::getline(row, zone, '\t')) {
            indices[zone] = std::stoi(index);
        }
    }
    return indices;
}

/// The world clock as the build writes it, run by the application for a long time.
class GlobeLongRunGLTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sFolder = WORLDCLOCK_SCENE "/";
        sIndices = readCityIndices(sFolder + "cities.txt");
        // The map is sorted by zone, so the cities come in the same order in each run, which the
        // random picks depend on.
        for (const auto& [zone, index] : sIndices) {
            sCities.push_back(index);
        }
        CityProvider::indices = &sIndices;
    }

    GlobeLongRunGLTest() {
        SteppedClock::reset();
        createStrictContext(mContext, mWidth, mHeight);
        // Names left from the previous test's context mean nothing in the new one.
        gl_objects::forget();
        CityProvider::open.clear();
        CityProvider::late = false;
        CityProvider::refuseCancels = false;
    }

    ~GlobeLongRunGLTest() override {
        // The application goes before the context, so that its GL deletes still have one to act
        // on. The life-cycle test has already made both calls, so they run there a second time
        // with nothing loaded.
        App_LogicUnload();
        App_LogicDestroy();
        mContext.destroy();
        // Counts what the shutdown itself logged before the total is checked.
        clearLog();
        EXPECT_EQ(mForeignFrees, 0u);
    }

    /// Keeps the log small over a long run, and what matters in it.
    void clearLog() {
        mForeignFrees += mLog.count(kForeignFree);
        mLog.clear();
    }

    int start() {
        const std::string& folder = sFolder;
        const std::string scene = sFolder + "scene.xml";
        // Init is called only after a preload that gave 0x80001, the value the tests expect from
        // start. A failed preload's own result is returned, so the assertion shows it.
        const int preload = App_LogicPreload(scene.c_str(), folder.c_str());
        if (preload != 0x80001) {
            return preload;
        }
        return App_LogicInit(scene.c_str(), folder.c_str(), folder.c_str(), mWidth, mHeight, false);
    }

    void frames(int count) {
        mFrames += count;
        for (int i = 0; i < count; ++i) {
            // Time moves before the tick, so each tick sees 20 ms more than the last.
            SteppedClock::advance(kFrameMs);
            App_OnTick();
        }
    }

    void* player() const { return gpAppLogic ? gpAppLogic->GetPlayer() : nullptr; }

    /// Answers what the provider still holds, and ticks until the globe rests. False when it does
    /// not within half a minute.
    bool settle() {
        for (int i = 0; i < kSettleFrames; ++i) {
            // Answered anew in each frame, since a tick may make further requests, and the globe
            // does not count as resting while one is open.
            CityProvider::answerOpen(SIZE_MAX);
            frames(1);
            if (DORV_GetActivityState(player()) == kActivityIdle && CityProvider::open.empty()) {
                // A few more, for what the application starts once the player rests.
                frames(5);
                // If those frames woke the player again, the loop goes on with the frames it has
                // left.
                if (DORV_GetActivityState(player()) == kActivityIdle) {
                    return true;
                }
            }
        }
        return false;
    }

    std::array<float, 16> rotation() const {
        std::array<float, 16> m{};
        // A failed call is reported as a test failure and leaves the matrix at zeros.
        EXPECT_EQ(DORV_GetObjectWorldTransform(player(), worldclock::kRotationNodeId, m.data()),
                  dorv_OK);
        return m;
    }

    void drag(int fromX, int fromY, int toX, int toY, int steps, int framesPerStep) {
        App_OnTouchDown(fromX, fromY);
        frames(1);
        for (int step = 1; step <= steps; ++step) {
            // Multiplies before dividing, so the last step lands exactly on the target. From 28 to
            // 67 in 6 steps the first is 28 + 39 / 6 = 34. With framesPerStep 0 all moves share
            // one moment of the clock, which makes a flick.
            App_OnTouchMove(fromX + (toX - fromX) * step / steps,
                            fromY + (toY - fromY) * step / steps, -1, -1);
            frames(framesPerStep);
        }
        App_OnTouchUp(toX, toY);
    }

    /// The globe is at rest, and on a display of the usual size a drag across its middle turns it.
    void expectIdleWithTouch(const std::string& where) {
        ASSERT_TRUE(settle()) << where << ": the globe did not come to rest, state "
                              << DORV_GetActivityState(player());
        // Random calls may have left another display size. Going back to the usual one gives the
        // drag the same length each time; the surface is resized before the application is told.
        if (mWidth != kWidth || mHeight != kHeight) {
            mWidth = kWidth;
            mHeight = kHeight;
            ASSERT_TRUE(mContext.resize(mWidth, mHeight)) << mContext.error();
            App_SetDesplaySize(mWidth, mHeight);
            ASSERT_TRUE(settle()) << where << ": the globe did not come to rest after a resize";
        }
        const std::array<float, 16> before = rotation();
        // From x 28 to 67 at mid-height on the usual display. That is 39 pixels, beyond the 20
        // that still count as a tap.
        drag(mWidth * 3 / 10, mHeight / 2, mWidth * 7 / 10, mHeight / 2, 6, 2);
        frames(3);
        const std::array<float, 16> after = rotation();
        float moved = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            // The largest change of a single matrix element, so a turn about any axis shows.
            moved = std::max(moved, std::abs(after[i] - before[i]));
        }
        EXPECT_GT(moved, 1e-3f) << where << ": a drag did not turn the globe, display " << mWidth
                                << " x " << mHeight << ", zoom "
                                << gpAppLogic->GetCurrentZoomLevel() << ", frozen "
                                << gpAppLogic->IsTouchFrozen();
        // Leaves the globe at rest again, so that the next burst or memory reading starts from the
        // same state.
        ASSERT_TRUE(settle()) << where << ": the globe did not come to rest after the drag";
        EXPECT_EQ(pGL_impl->glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << where;
    }

    // Both ends are included.
    int randomIn(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(mRandom);
    }
    bool coin() { return randomIn(0, 1) == 1; }
    int anyX() { return randomIn(0, mWidth - 1); }
    int anyY() { return randomIn(0, mHeight - 1); }

    /// One call of the host, or one gesture of a few calls, with the frames between them.
    void hostCall() {
        // Fourteen equally likely outcomes; 13 falls to the default, which only lets time pass.
        switch (randomIn(0, 13)) {
            case 0: { // A tap.
                const int x = anyX();
                const int y = anyY();
                App_OnTouchDown(x, y);
                frames(randomIn(0, 3));
                App_OnTouchUp(x, y);
                break;
            }
            case 1: // A slow drag.
                drag(anyX(), anyY(), anyX(), anyY(), randomIn(1, 8), randomIn(1, 3));
                break;
            case 2: // A flick: a fast move released without a pause.
                drag(anyX(), anyY(), anyX(), anyY(), randomIn(1, 3), 0);
                break;
            case 3: { // Two fingers that pinch or spread.
                const int x = mWidth / 2;
                const int y = mHeight / 2;
                // The distance of each finger from the middle. From 10 to 30 it goes through 15,
                // 20, 25 and 30, so the gap between the fingers grows from 20 to 60.
                const int from = randomIn(5, mWidth / 2);
                const int to = randomIn(5, mWidth / 2);
                App_OnTouchDown(x - from, y);
                App_OnPointerTouchDown(x + from, y);
                for (int step = 1; step <= 4; ++step) {
                    const int d = from + (to - from) * step / 4;
                    App_OnTouchMove(x - d, y, x + d, y);
                    frames(1);
                }
                App_OnPointerTouchUp(x + to, y);
                App_OnTouchUp(x - to, y);
                break;
            }
            case 4: App_SetZoomLevel(randomIn(-1, 5), coin()); break;
            case 5:
                App_BringCityToFront(sCities[randomIn(0, static_cast<int>(sCities.size()) - 1)],
                                     coin(), coin(), coin());
                break;
            case 6:
                mWidth = randomIn(32, 200);
                mHeight = randomIn(32, 200);
                // A failed ASSERT leaves only this function, so the caller's loop checks
                // HasFatalFailure.
                ASSERT_TRUE(mContext.resize(mWidth, mHeight)) << mContext.error();
                App_SetDesplaySize(mWidth, mHeight);
                break;
            case 7: // The context is lost and a new one made.
                ASSERT_TRUE(mContext.create(mWidth, mHeight)) << mContext.error();
                // Between the new context and the refresh: the old names are gone, and what the
                // application makes from here on is counted from zero.
                gl_objects::forget();
                App_RefreshGLContext();
                break;
            case 8:
                if (mHasProvider) {
                    App_LogicRemoveProvider();
                } else {
                    App_LogicAddProvider(&mProvider, CityProvider::image);
                }
                // Adding and removing take turns, and each turn also draws how the provider will
                // behave from now on.
                mHasProvider = !mHasProvider;
                CityProvider::late = coin();
                CityProvider::refuseCancels = coin();
                break;
            case 9: CityProvider::answerOpen(randomIn(0, 4)); break;
            case 10: App_OnMotionTilt(static_cast<float>(randomIn(-40, 40)) / 4); break;
            case 11: App_OnMotionPanning(randomIn(-30, 30), randomIn(-30, 30)); break;
            case 12:
                App_SelectCityTimezone(sCities[randomIn(0, static_cast<int>(sCities.size()) - 1)]);
                break;
            default: frames(randomIn(1, 30)); break;
        }
        // Often no frame at all, so that calls also reach the application back to back, without a
        // tick between them.
        frames(randomIn(0, 2));
    }

    static inline std::string sFolder;
    static inline std::map<std::string, int> sIndices;
    static inline std::vector<int> sCities;

    LogCapture mLog;
    size_t mForeignFrees = 0;
    int mWidth = kWidth;
    int mHeight = kHeight;
    OffscreenContext mContext;
    // A fixed seed, so that the same build repeats the same calls and a failure can be reproduced.
    std::mt19937 mRandom{20200320};
    // Handed to the application by address. As a member it outlives the unload in the destructor's
    // body.
    dorv_DataProvider mProvider = CityProvider::record();
    bool mHasProvider = false;
    long mFrames = 0;
};

TEST_F(GlobeLongRunGLTest, ComesBackToRestWithTouchAfterEveryBurstOfHostCalls) {
    ASSERT_FALSE(sCities.empty()) << "no cities in " << sFolder << ": build worldclock_data";
    ASSERT_EQ(start(), 0x80001);
    expectIdleWithTouch("at the start");
    const int calls = longRun() ? 100000 : 100;
    constexpr int kBurst = 25;
    int made = 0;
    while (made < calls && !HasFatalFailure()) {
        for (int i = 0; i < kBurst && made < calls; ++i, ++made) {
            hostCall();
        }
        expectIdleWithTouch("after " + std::to_string(made) + " calls");
        // Stops at the first burst that fails, so the message names the call count at which things
        // went wrong.
        if (HasFailure()) {
            break;
        }
    }
    std::printf("host calls: %d, %d bursts, %ld frames\n", made, (made + kBurst - 1) / kBurst,
                mFrames);
    if (mHasProvider) {
        App_LogicRemoveProvider();
    }
}

TEST_F(GlobeLongRunGLTest, RepeatedLifeCyclesLeaveNothingBehind) {
    const int cycles = longRun() ? 200 : 5;
    Usage running;
    Usage ended;
    // One full life with a reading at the same two points each time: after ten frames, and after
    // the destroy. An ASSERT in here leaves only the lambda, which is why the loop below checks
    // for a fatal failure.
    auto cycle = [&] {
        ASSERT_EQ(start(), 0x80001);
        frames(10);
        running = Usage::now();
        App_LogicUnload();
        App_LogicDestroy();
        ended = Usage::now();
        clearLog();
    };
    // The first cycles make what the program keeps for good: the log's buffers, GL's caches.
    cycle();
    cycle();
    const Usage runningBefore = running;
    const Usage endedBefore = ended;
    // Starts at 2 because two cycles have already run.
    for (int i = 2; i < cycles && !HasFatalFailure(); ++i) {
        cycle();
    }
    std::printf("cycles: %d\n", cycles);
    // Running is compared with running and ended with ended, so neither what a live application
    // holds nor what stays for good counts as growth.
    expectEngineAndGLFlat(runningBefore, running, "running");
    expectEngineAndGLFlat(endedBefore, ended, "ended");
}

TEST_F(GlobeLongRunGLTest, ADayOfUseAcrossTheWrapOfTheEngineClockLeavesNothingBehind) {
    // Two seconds before the engine's 32-bit milliseconds wrap, so that the first session's frames
    // run across it.
    constexpr vexo_time_t kBeforeWrap = (vexo_time_t{1} << 32) - 2000;
    constexpr vexo_time_t kDayMs = 24 * 60 * 60 * 1000;
    SteppedClock::setUptime(kBeforeWrap);
    App_LogicAddProvider(&mProvider, CityProvider::image);
    mHasProvider = true;
    ASSERT_EQ(start(), 0x80001);
    ASSERT_TRUE(settle());
    // Each session the same: a look at a city close up, a turn, back to the whole globe. Then the
    // globe waits, ticking, until the next one.
    const vexo_time_t sessionMs = (longRun() ? 10 : 240) * 60 * 1000;
    const vexo_time_t end = kBeforeWrap + kDayMs;
    Usage before;
    std::vector<size_t> heap;
    int sessions = 0;
    vexo_time_t now = kBeforeWrap;
    while (now < end && !HasFatalFailure()) {
        const int city = sCities[sessions % sCities.size()];
        App_BringCityToFront(city, true, true, true);
        ASSERT_TRUE(settle()) << "session " << sessions;
        drag(mWidth / 4, mHeight / 2, mWidth * 3 / 4, mHeight / 2, 5, 1);
        ASSERT_TRUE(settle()) << "session " << sessions;
        App_SetZoomLevel(0, true);
        ASSERT_TRUE(settle()) << "session " << sessions;
        ++sessions;
        // The first session fills the caches, so the reading to compare with is taken after the
        // second, with the globe at rest and zoomed out.
        if (sessions == 2) {
            clearLog();
            before = Usage::now();
        }
        if (sessions >= 2) {
            heap.push_back(Usage::now().heapBytes);
        }
        // Computed from the start, not added up, so the frames a session used do not shift the
        // next one. The clock then leaps over the rest of the wait in one step.
        now = kBeforeWrap + sessions * sessionMs;
        SteppedClock::setUptime(now);
        frames(3);
    }
    // A drag still turns the globe after the day.
    expectIdleWithTouch("after a day");
    std::printf("sessions: %d over %llu hours\n", sessions,
                static_cast<unsigned long long>((now - kBeforeWrap) / 3600000));
    const Usage after = Usage::now();
    expectEngineAndGLFlat(before, after, "a day of use");
    EXPECT_EQ(after.glObjects, before.glObjects);
    // GL's caches fill and empty by tens of megabytes from one session to the next, so the heap is
    // flat when its low points are: those of the last third of the day are no higher than those of
    // the first. That takes enough sessions for each third to reach its low, as the long run has.
    const size_t third = heap.size() / 3;
    const size_t early = *std::min_element(heap.begin(), heap.begin() + third);
    const size_t late = *std::min_element(heap.end() - third, heap.end());
    std::printf("heap low points over %zu sessions: %zu early, %zu late\n", heap.size(), early,
                late);
    if (heap.size() >= kSessionsForHeapLows) {
        // Allows one mebibyte of noise between the two low points. With fewer readings they are
        // only printed.
        EXPECT_LE(late, early + 1024 * 1024);
    }
    App_LogicRemoveProvider();
    mHasProvider = false;
}

} // namespace
