// The world clock's speed and size, driven through the globe application as the host drives it,
// each figure as a ratio to a baseline measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Core/VyrnMemory.h"
#include "Core/VyrnMemoryUnit.h"
#include "DorvApp.h"
#include "DorvAppLogic.h"
#include "GLTape.h"
#include "Geometry/VyrnVertexArray.h"
#include "Image/VyrnImage2D.h"
#include "OffscreenContext.h"
#include "Player/DORV.h"
#include "Player/dorv_Repository.h"
#include "RatioTable.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnWorld.h"
#include "Scene/dorv_Scene.h"
#include "SystemAllocations.h"
#include "WorldClockModel.h"
#include "support/FramePixels.h"
#include "support/SteppedClock.h"

namespace {

// The example's window, and a tick at sixty frames a second.
constexpr int kWidth = 480;
constexpr int kHeight = 800;
constexpr int kTickMs = 16;
constexpr int kSettleTicks = 2000;
constexpr int kClosestZoom = 4;
/// A whole turn of the globe, so that the frames of each side of it are measured alike.
constexpr int kTurnFrames = 72;
constexpr float kSpinDegrees = 360.0f / kTurnFrames;
constexpr int kOk = 0x80001;
/// Where the frames of the drawing benchmarks are saved as PNG files, when it is set.
constexpr const char* kFramesVariable = "WORLDCLOCK_BENCH_FRAMES";

/// Everything the process asked for so far: driver and table calls, and allocations.
struct Counts {
    uint64_t tableCalls = gl_tape::tableCalls();
    uint64_t driverCalls = gl_tape::driverCalls();
    uint64_t engineAllocations = vyrnAllocationCount();
    uint64_t systemAllocations = ::systemAllocations();
};

/// The world clock as the host runs it: a context of the example's size, and the generated scene
/// loaded by the application. Started once for the whole run.
class WorldClock {
public:
    static WorldClock& instance() {
        static WorldClock running;
        return running;
    }

    /// Empty when the world clock runs.
    const std::string& error() const { return mError; }

    void tick() {
        mUptime += kTickMs;
        SteppedClock::advance(kTickMs);
        App_OnTick();
    }

    /// A tick with the calendar standing still: nothing the clock shows can change.
    void tickWithoutCalendar() {
        mUptime += kTickMs;
        SteppedClock::setUptime(mUptime);
        App_OnTick();
    }

    /// Ticks until the player rests and the application has nothing left to start.
    bool settle() {
        for (int i = 0; i < kSettleTicks; ++i) {
            tick();
            if (DORV_GetActivityState(player()) == kActivityIdle) {
                for (int more = 0; more < 10; ++more) {
                    tick();
                }
                if (DORV_GetActivityState(player()) == kActivityIdle) {
                    return true;
                }
            }
        }
        return false;
    }

    /// Turns the globe about its axis, as a drag does, and asks for a frame.
    void spin(float degrees) {
        DORV_RotateObject3D(player(), worldclock::kRotationNodeId, degrees, 0, 1, 0);
    }

    /// The rest of the world clock's frames left behind, so that a measured frame starts empty.
    void finish() { pGL_impl->glFinish(); }

    void zoomTo(int level) {
        App_SetZoomLevel(level, false);
        if (!settle()) {
            mError = "the globe did not come to rest at zoom " + std::to_string(level);
        }
    }

    void* player() const { return gpAppLogic != nullptr ? gpAppLogic->GetPlayer() : nullptr; }

private:
    WorldClock() {
        setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
        // The software rasteriser on this thread alone, so that a frame's CPU time holds all the
        // work of its GL calls, and none of it hides in threads of the driver's.
        setenv("LP_NUM_THREADS", "0", 0);
        SteppedClock::reset();
        if (!mContext.create(kWidth, kHeight)) {
            mError = "no GL context: " + mContext.error();
            return;
        }
        const std::string folder = WORLDCLOCK_SCENE "/";
        const std::string scene = folder + "scene.xml";
        if (App_LogicPreload(scene.c_str(), folder.c_str()) != kOk ||
            App_LogicInit(scene.c_str(), folder.c_str(), folder.c_str(), kWidth, kHeight, false) !=
                kOk) {
            mError = "the world clock did not start from " + scene + ": build worldclock_data";
            return;
        }
        gl_tape::watchGLTable();
        if (!settle()) {
            mError = "the globe did not come to rest after the start";
        }
    }

    ~WorldClock() {
        App_LogicUnload();
        App_LogicDestroy();
    }

    OffscreenContext mContext;
    std::string mError;
    vexo_time_t mUptime = SteppedClock::kStartUptimeMs;
};

WorldClock* startedWorldClock(benchmark::State& state) {
    WorldClock& clock = WorldClock::instance();
    if (!clock.error().empty()) {
        state.SkipWithError(clock.error().c_str());
        return nullptr;
    }
    return &clock;
}

void setPerTick(benchmark::State& state, const Counts& before, const Counts& after) {
    const auto perTick = [&](uint64_t from, uint64_t to) {
        return benchmark::Counter(static_cast<double>(to - from),
                                  benchmark::Counter::kAvgIterations);
    };
    state.counters["GL calls"] = perTick(before.tableCalls, after.tableCalls);
    state.counters["driver calls"] = perTick(before.driverCalls, after.driverCalls);
    state.counters["engine allocations"] =
        perTick(before.engineAllocations, after.engineAllocations);
    state.counters["system allocations"] =
        perTick(before.systemAllocations, after.systemAllocations);
}

// Idle and drawn ticks ---------------------------------------------------------------------------

/// The globe at rest between two changes: the calendar stands still, so that neither the shadow
/// nor anything else the clock shows moves.
void idleTick(benchmark::State& state) {
    WorldClock* clock = startedWorldClock(state);
    if (clock == nullptr) {
        return;
    }
    clock->zoomTo(0);
    clock->finish();
    const Counts before;
    for (auto _ : state) {
        clock->tickWithoutCalendar();
    }
    setPerTick(state, before, Counts());
}
BENCHMARK(idleTick);

/// The globe at rest with the clock running, at sixty ticks a second for as long as the benchmark
/// runs: simulated hours, with every move of the shadow in them.
void idleHours(benchmark::State& state) {
    WorldClock* clock = startedWorldClock(state);
    if (clock == nullptr) {
        return;
    }
    clock->zoomTo(0);
    clock->finish();
    uint64_t drawnTicks = 0;
    const Counts before;
    for (auto _ : state) {
        const uint64_t calls = gl_tape::tableCalls();
        clock->tick();
        drawnTicks += gl_tape::tableCalls() != calls ? 1 : 0;
    }
    setPerTick(state, before, Counts());
    const double hours = static_cast<double>(state.iterations()) * kTickMs / 3600000.0;
    state.counters["simulated hours"] = hours;
    state.counters["drawn ticks an hour"] = static_cast<double>(drawnTicks) / hours;
}
BENCHMARK(idleHours);

/// The same globe at rest, each tick told that something changed, so that it draws.
void drawnTick(benchmark::State& state) {
    WorldClock* clock = startedWorldClock(state);
    if (clock == nullptr) {
        return;
    }
    clock->zoomTo(0);
    clock->finish();
    const Counts before;
    for (auto _ : state) {
        clock->spin(0);
        clock->tick();
        clock->finish();
    }
    setPerTick(state, before, Counts());
    saveFrameTo(kFramesVariable, "drawn-tick", kWidth, kHeight);
}
BENCHMARK(drawnTick)->Unit(benchmark::kMillisecond);

// Spinning at the closest zoom -------------------------------------------------------------------

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Whole turns at the closest zoom, a frame at a time, each followed by the same turn's driver
/// calls replayed with none of the library's code, so that both meet the same load of a shared
/// machine. Each frame's replay is first checked to draw the very pixels that the library drew.
void spinningTurn(benchmark::State& state) {
    WorldClock* clock = startedWorldClock(state);
    if (clock == nullptr) {
        return;
    }
    clock->zoomTo(kClosestZoom);
    clock->finish();
    std::vector<gl_tape::Tape> tapes(kTurnFrames);
    std::vector<std::vector<uint8_t>> drawn(kTurnFrames);
    for (int frame = 0; frame < kTurnFrames; ++frame) {
        tapes[frame].record();
        clock->spin(kSpinDegrees);
        clock->tick();
        tapes[frame].stop();
        clock->finish();
        drawn[frame] = framePixels(kWidth, kHeight);
        if (!tapes[frame].problem().empty()) {
            state.SkipWithError(("the tape could not keep " + tapes[frame].problem()).c_str());
            return;
        }
    }
    // Each replay draws over the frame before it, which differs from it.
    for (int frame = 0; frame < kTurnFrames; ++frame) {
        tapes[frame].replay();
        clock->finish();
        if (framePixels(kWidth, kHeight) != drawn[frame]) {
            saveFrameTo(kFramesVariable, "replayed-differs", kWidth, kHeight);
            state.SkipWithError(
                ("replayed frame " + std::to_string(frame) + " differs from the drawn one")
                    .c_str());
            return;
        }
    }
    double drawing = 0;
    double replaying = 0;
    uint64_t drawingAllocations = 0;
    uint64_t replayingAllocations = 0;
    for (auto _ : state) {
        for (const gl_tape::Tape& tape : tapes) {
            const uint64_t first = systemAllocations();
            const double start = threadSeconds();
            clock->spin(kSpinDegrees);
            clock->tick();
            clock->finish();
            const uint64_t second = systemAllocations();
            const double middle = threadSeconds();
            tape.replay();
            clock->finish();
            drawing += middle - start;
            replaying += threadSeconds() - middle;
            drawingAllocations += second - first;
            replayingAllocations += systemAllocations() - second;
        }
    }
    saveFrameTo(kFramesVariable, "spinning-frame", kWidth, kHeight);
    size_t calls = 0;
    for (const gl_tape::Tape& tape : tapes) {
        calls += tape.calls().size();
    }
    const double frames = static_cast<double>(state.iterations()) * kTurnFrames;
    state.counters["drawn ms"] = drawing * 1e3 / frames;
    state.counters["replayed ms"] = replaying * 1e3 / frames;
    state.counters["ratio"] = replaying > 0 ? drawing / replaying : 0;
    state.counters["driver calls"] = static_cast<double>(calls) / kTurnFrames;
    state.counters["drawn allocations"] = static_cast<double>(drawingAllocations) / frames;
    state.counters["replayed allocations"] = static_cast<double>(replayingAllocations) / frames;
}
BENCHMARK(spinningTurn)->Unit(benchmark::kMillisecond);

// Memory -----------------------------------------------------------------------------------------

/// The first data of that id found in the repository, searched from the root down.
void* findInRepository(const dorv_RepositoryNode* node, vexo_uint32 dataId) {
    if (node == nullptr) {
        return nullptr;
    }
    if (void* data = node->GetData(dataId)) {
        return data;
    }
    for (vexo_uint32 i = 0; i < node->GetChildrenCount(); ++i) {
        if (void* data = findInRepository(node->GetChild(i), dataId)) {
            return data;
        }
    }
    return nullptr;
}

size_t unitBytes(const VyrnMemoryUnit* unit) {
    return unit == nullptr ? 0 : unit->bytesInUse() + unit->imageUnit()->bytesInUse();
}

template <typename Object>
std::set<Object*> everyObject(VyrnWorld* world, Object3DType type) {
    std::set<Object*> objects;
    for (VyrnObject3D* object : world->findAll(type)) {
        objects.insert(static_cast<Object*>(object));
    }
    return objects;
}

/// The engine's memory in use, in the engine's own unit and the scene's, against the bytes of the
/// pixels that the engine's images hold and of the vertex arrays of the world.
void worldClockMemory(benchmark::State& state) {
    WorldClock* clock = startedWorldClock(state);
    if (clock == nullptr) {
        return;
    }
    clock->zoomTo(0);
    dorv_RepositoryNode* root = dorv_Repository::Instance()->GetRoot();
    auto* scene = static_cast<dorv_Scene*>(findInRepository(root, dorv_DATA_ACTIVE_SCENE_ID.value));
    auto* world = static_cast<VyrnWorld*>(findInRepository(root, dorv_DATA_WORLD_3D_ID.value));
    if (scene == nullptr || world == nullptr) {
        state.SkipWithError("no scene or world in the repository");
        return;
    }
    // Each record of pixels counts once, whether its pixels are held now or wait in their file.
    std::set<const void*> records;
    double pixels = 0;
    for (const VyrnImage2D* image : VyrnGraphics3D::Instance()->getImages()) {
        const void* record = image->getTexData();
        if (records.insert(record != nullptr ? record : image).second) {
            pixels += static_cast<double>(image->getWidth()) * image->getHeight() *
                      image->getBytesPerPixel();
        }
    }
    double vertices = 0;
    for (const VyrnVertexArray* array :
         everyObject<VyrnVertexArray>(world, Object3DType::kVertexArray)) {
        vertices += static_cast<double>(array->getDataSize());
    }
    size_t engineBytes = unitBytes(scene->GetMemoryUnit());
    {
        EngineUnitScope engineUnit;
        engineBytes += unitBytes(currentMemoryUnit());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engineBytes);
    }
    state.counters["engine bytes"] = static_cast<double>(engineBytes);
    state.counters["images"] = static_cast<double>(records.size());
    state.counters["pixel bytes"] = pixels;
    state.counters["vertex bytes"] = vertices;
    state.counters["raw bytes"] = pixels + vertices;
}
BENCHMARK(worldClockMemory);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({
        {"an idle world-clock tick", "idleTick", "drawnTick", "a drawn tick", 0.02},
        {"  its GL calls", "idleTick:GL calls", nullptr, "none", 0},
        {"  its allocations, engine", "idleTick:engine allocations", nullptr, "none", 0},
        {"  its allocations, system", "idleTick:system allocations", nullptr, "none", 0},
        {"an idle tick over hours, with the shadow", "idleHours", "drawnTick", "a drawn tick",
         0.02},
        {"  drawn ticks an hour", "idleHours:drawn ticks an hour", nullptr, "none", -1},
        {"  its GL calls, on average", "idleHours:GL calls", nullptr, "none", -1},
        {"  its allocations, system, on average", "idleHours:system allocations", nullptr, "none",
         -1},
        {"a world-clock frame, spinning at zoom 4", "spinningTurn:ratio", nullptr,
         "its GL calls replayed bare", 1.10},
        {"  its system allocations", "spinningTurn:drawn allocations",
         "spinningTurn:replayed allocations", "those of the replay", -1},
        {"engine memory with the world clock loaded", "worldClockMemory:engine bytes",
         "worldClockMemory:raw bytes", "its pixels and vertices", 1.5},
    });
    benchmark::Shutdown();
    return 0;
}
