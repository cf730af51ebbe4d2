// The engine's speed, each figure as a ratio to a baseline measured in the same run.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Core/VyrnMemory.h"
#include "IO/VyrnMyLoader.h"
#include "Image/VyrnImage2D.h"
#include "ModelWriter/ModelFile.h"
#include "ModelWriter/Shapes.h"
#include "RatioTable.h"
#include "Render/VyrnGraphics3D.h"
#include "Scene/VyrnCamera.h"
#include "Scene/VyrnWorld.h"
#include "support/CountingPorting.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace {

/// The engine as the player installs it before a GL context exists, so that every GL call goes to
/// the table that does nothing.
class Engine {
public:
    // The members are built before this body runs, so the porting object and the folder exist when
    // their addresses are handed on. The options are pairs of a key and a value, closed by
    // kVyrnOptionEnd; a pair added after that key would not belong to the list.
    Engine() {
        // Each pool gets 64 << 20 = 67,108,864 bytes.
        const int32_t options[] = {kVyrnOptionObjectPoolBytes,
                                   64 << 20,
                                   kVyrnOptionImagePoolBytes,
                                   64 << 20,
                                   kVyrnOptionRendererReady,
                                   0,
                                   kVyrnOptionEnd};
        vyrnSetPorting(&mPorting, options);
        // Models are saved under the folder's full path but loaded by bare name, such as
        // "grid100.my", so load() depends on this base directory.
        VyrnMyLoader::Instance()->setBaseDirectory(mFolder.path().c_str());
    }
    // Runs before the members are destroyed, so the porting is taken out while mPorting still
    // exists.
    ~Engine() { vyrnUnsetPorting(); }

    const TempDir& folder() const { return mFolder; }

private:
    CountingPorting mPorting;
    TempDir mFolder;
};

// Built by the first call and kept until the program ends. Each benchmark calls it before its
// timed loop, so the cost of installing stays out of the figures whichever benchmark runs first.
Engine& engine() {
    static Engine installed;
    return installed;
}

// A file that can't be opened gives an empty result, so callers see a size of zero and no error.
Bytes readFile(const std::string& path) {
    Bytes bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return bytes;
    }
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    // Trims the buffer to what was really read, so a short read leaves no zero bytes at the end.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

// Frames of many meshes ------------------------------------------------------------------------

/// A world of `count` quads in a grid before a camera, each with a flat shader of its own colour.
std::string writeGrid(int count) {
    ModelFile model;
    WorldRecord world;
    // One more than the whole part of the root, so side * side exceeds count and each quad gets a
    // cell: 100 gives 11, 1000 gives 32.
    const int side = 1 + static_cast<int>(std::sqrt(count));
    for (int i = 0; i < count; ++i) {
        // Seven shades from 0 to 6/7, repeating, so quad 7 has the red value of quad 0.
        const float shade = static_cast<float>(i % 7) / 7;
        MeshRecord quad =
            addGeometry(model, quadShape(0.1f, 0.1f), addFlatShader(model, {shade, 0.5f, 1, 1}));
        // Column is the remainder and row the integer quotient, both scaled to run from -0.5 to
        // just below 0.5. With side 11, quad 25 is in column 3, row 2, at about (-0.23, -0.32).
        quad.translation = {static_cast<float>(i % side) / side - 0.5f,
                            static_cast<float>(i / side) / side - 0.5f, 0};
        world.children.push_back(model.add(quad));
    }
    // The camera is one unit from the quads' plane, between the near and far distances. At 90
    // degrees the view reaches tan 45 = 1 unit from its centre there, so the grid's half unit
    // fits.
    CameraRecord camera;
    camera.fieldOfView = 90;
    camera.aspectRatio = 1;
    camera.nearDistance = 0.5f;
    camera.farDistance = 10;
    camera.translation = {0, 0, 1};
    world.children.push_back(model.add(camera));
    // The camera was pushed last, so back() is its reference. The world is added to the model
    // after all its children because its record holds what add() returned for them.
    world.activeCamera = world.children.back();
    model.add(world);
    const std::string name = "grid" + std::to_string(count) + ".my";
    model.save(engine().folder().path(name));
    return name;
}

void frameOfMeshes(benchmark::State& state) {
    engine();
    const std::string name = writeGrid(static_cast<int>(state.range(0)));
    VyrnObjectList objects;
    VyrnMyLoader::Instance()->load(name.c_str(), &objects);
    VyrnWorld* world = nullptr;
    VyrnCamera* camera = nullptr;
    // The list mixes all loaded objects and is checked for null entries. If it held several worlds
    // or cameras, the last of each would be used.
    for (VyrnObject3D* object : objects) {
        if (object && object->getType() == Object3DType::kWorld) {
            world = static_cast<VyrnWorld*>(object);
        } else if (object && object->getType() == Object3DType::kCamera) {
            camera = static_cast<VyrnCamera*>(object);
        }
    }
    // Leaves before the timed loop, after deleting whatever did load.
    if (!world || !camera) {
        state.SkipWithError("the grid did not load");
        deleteObjects(objects);
        return;
    }
    world->setActiveCamera(camera);
    VyrnGraphics3D* graphics = VyrnGraphics3D::Instance();
    graphics->setDeviceDimensions(512, 512);
    // Writing, loading and searching are done by now, so a pass times one render() call and
    // nothing else.
    for (auto _ : state) {
        graphics->render(world);
    }
    // The graphics singleton outlives this benchmark, so world and graphics both let go of the
    // camera before deleteObjects() destroys it.
    world->setActiveCamera(nullptr);
    graphics->forgetCamera(camera);
    deleteObjects(objects);
}
// Google Benchmark appends the argument to the name, giving frameOfMeshes/100 and
// frameOfMeshes/1000, the names main() looks for.
BENCHMARK(frameOfMeshes)->Arg(100)->Arg(1000);

// Wide groups and deep chains ---------------------------------------------------------------------

constexpr int kManyNodes = 10000;

/// Deletes `kManyNodes` children of one group first to last, as a model's object list does.
void deleteChildrenInOrder(benchmark::State& state) {
    engine();
    std::vector<VyrnNode*> nodes(kManyNodes);
    for (auto _ : state) {
        // Making the nodes and filling the group stay outside the timing.
        state.PauseTiming();
        auto* group = new VyrnGroup;
        for (VyrnNode*& node : nodes) {
            node = new VyrnNode;
            group->addChild(node);
        }
        state.ResumeTiming();
        // Each node is deleted while its group is still alive, so the time includes whatever
        // leaving a group costs. The emptied group is deleted with the timer paused.
        for (VyrnNode* node : nodes) {
            delete node;
        }
        state.PauseTiming();
        delete group;
        // The timer must be running again when the loop goes round, because the next pass starts
        // by pausing it.
        state.ResumeTiming();
    }
}
BENCHMARK(deleteChildrenInOrder)->Unit(benchmark::kMillisecond);

/// The baseline: as many nodes that no group holds.
void deleteLooseNodes(benchmark::State& state) {
    // Same count, same vector and same order of deletion as deleteChildrenInOrder; the missing
    // addChild() is the difference the ratio shows.
    engine();
    std::vector<VyrnNode*> nodes(kManyNodes);
    for (auto _ : state) {
        state.PauseTiming();
        for (VyrnNode*& node : nodes) {
            node = new VyrnNode;
        }
        state.ResumeTiming();
        for (VyrnNode* node : nodes) {
            delete node;
        }
    }
}
BENCHMARK(deleteLooseNodes)->Unit(benchmark::kMillisecond);

/// A chain of `kManyNodes` groups, each new one added below the deepest, or above the top when
/// `fromTheTop` is false.
void buildChain(benchmark::State& state, bool fromTheTop) {
    engine();
    std::vector<VyrnGroup*> groups(kManyNodes);
    for (auto _ : state) {
        state.PauseTiming();
        for (VyrnGroup*& group : groups) {
            group = new VyrnGroup;
        }
        state.ResumeTiming();
        // Starts at 1 because each step joins a group to the one before it: 10,000 groups take
        // 9,999 links.
        for (size_t i = 1; i < groups.size(); ++i) {
            if (fromTheTop) {
                // The parent is the deepest group so far. At i = 5000 it already has 4,999
                // ancestors, so any cost that grows with the parent's depth shows here.
                groups[i - 1]->addChild(groups[i]);
            } else {
                // The parent is a fresh group with no ancestors, and the whole chain built so far
                // hangs below the child. This makes it the baseline for the other direction.
                groups[i]->addChild(groups[i - 1]);
            }
        }
        state.PauseTiming();
        for (VyrnGroup* group : groups) {
            delete group;
        }
        state.ResumeTiming();
    }
}

// BENCHMARK registers a function under its own name, so each direction needs a function that
// main() can name in its table.
void buildChainFromTheTop(benchmark::State& state) {
    buildChain(state, true);
}
BENCHMARK(buildChainFromTheTop)->Unit(benchmark::kMillisecond);

void buildChainFromTheBottom(benchmark::State& state) {
    buildChain(state, false);
}
BENCHMARK(buildChainFromTheBottom)->Unit(benchmark::kMillisecond);

// A large packed model ---------------------------------------------------------------------------

const std::string& packedModel() {
    // The file is written once, by the first caller, and then shared, so loadPackedModel and
    // inflatePackedModel work on the same bytes. Both call this before their loops.
    static const std::string name = [] {
        ModelFile model;
        GroupRecord root;
        // About 10 MB once packed.
        for (int i = 0; i < 6; ++i) {
            // The first argument grows from 1 to 1 + 0.37 * 5 = 2.85, so the six spheres are not
            // the same call repeated.
            MeshRecord ball = addGeometry(model, sphereShape(1 + 0.37f * i, 512, 256),
                                          addFlatShader(model, {1, 0.5f, 0, 1}));
            root.children.push_back(model.add(ball));
        }
        model.add(root);
        model.save(engine().folder().path("large.my"), Packing::kPacked);
        return std::string("large.my");
    }();
    return name;
}

void loadPackedModel(benchmark::State& state) {
    engine();
    const std::string& name = packedModel();
    for (auto _ : state) {
        VyrnObjectList objects;
        if (!VyrnMyLoader::Instance()->load(name.c_str(), &objects)) {
            state.SkipWithError("the model did not load");
        }
        // Deleting the objects is part of the timed pass. It also runs after a failed load, since
        // SkipWithError does not leave the body.
        deleteObjects(objects);
    }
    // Worked out after the loop, so this extra read is not timed. Dividing by 1e6 gives decimal
    // megabytes.
    state.counters["packed MB"] =
        static_cast<double>(readFile(engine().folder().path(name)).size()) / 1e6;
}
BENCHMARK(loadPackedModel)->Unit(benchmark::kMillisecond);

/// Reads the file and inflates it: a 32-bit length, then a zlib stream.
void inflatePackedModel(benchmark::State& state) {
    engine();
    const std::string path = engine().folder().path(packedModel());
    for (auto _ : state) {
        const Bytes file = readFile(path);
        uint32_t length = 0;
        std::memcpy(&length, file.data(), sizeof length);
        Bytes inflated(length);
        // uncompress() takes the buffer's capacity in this variable and puts the number of bytes
        // written back into it, so it has to be set anew in each pass.
        uLongf size = length;
        if (uncompress(inflated.data(), &size, file.data() + 4, file.size() - 4) != Z_OK) {
            state.SkipWithError("zlib refused the file");
        }
        benchmark::DoNotOptimize(inflated.data());
    }
}
BENCHMARK(inflatePackedModel)->Unit(benchmark::kMillisecond);

// Large images -----------------------------------------------------------------------------------

constexpr int kImageWidth = 2048;
// Decoded to RGB, the picture takes 2048 * 1024 * 3 = 6,291,456 bytes. The labels in main() spell
// the dimensions out and have to follow a change here.
constexpr int kImageHeight = 1024;

// Returns a path that readFile() can open directly, unlike the bare names used for models.
std::string writeImage(const char* name, const ImageBytes& bytes) {
    return engine().folder().write(name, Bytes(bytes.begin(), bytes.end()));
}

// Encoded once and shared by loadPng and libpngAlone, so both decode the same file. Either may
// come first; the encoding happens before their loops.
const std::string& pngPath() {
    static const std::string path =
        writeImage("large.png", encodePng(smoothPicture(kImageWidth, kImageHeight, 3)));
    return path;
}

const std::string& jpegPath() {
    static const std::string path =
        writeImage("large.jpg", encodeJpeg(smoothPicture(kImageWidth, kImageHeight, 3)));
    return path;
}

// The caller's path is ready before the loop, so a pass times one load and one delete. Deleting
// null after a failure does nothing.
void loadImage(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        VyrnImage2D* image = VyrnMyLoader::Instance()->loadImage(path.c_str());
        if (!image) {
            state.SkipWithError("the image did not load");
        }
        delete image;
    }
}

void loadPng(benchmark::State& state) {
    engine();
    loadImage(state, pngPath());
}
BENCHMARK(loadPng)->Unit(benchmark::kMillisecond);

void loadJpeg(benchmark::State& state) {
    engine();
    loadImage(state, jpegPath());
}
BENCHMARK(loadJpeg)->Unit(benchmark::kMillisecond);

/// Reads the file and decodes it to RGB rows.
void libpngAlone(benchmark::State& state) {
    engine();
    const std::string& path = pngPath();
    for (auto _ : state) {
        const Bytes file = readFile(path);
        // The simplified libpng API wants the structure zeroed and its version set before the
        // first call.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after the header is read, because that step stores the file's own format here.
        // PNG_IMAGE_SIZE below depends on it.
        image.format = PNG_FORMAT_RGB;
        // Left uninitialised, as the engine leaves its pixels before decoding into them.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
        // A row stride of 0 means rows packed without gaps. The call also releases what libpng
        // holds for the image, whether or not it succeeds.
        if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) {
            state.SkipWithError("libpng refused the file");
        }
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(libpngAlone)->Unit(benchmark::kMillisecond);

void libjpegAlone(benchmark::State& state) {
    engine();
    const std::string& path = jpegPath();
    for (auto _ : state) {
        const Bytes file = readFile(path);
        jpeg_decompress_struct jpeg{};
        jpeg_error_mgr errors{};
        // The error handler must be in place before the decompressor is created, since creating it
        // can already report errors. The standard handler ends the process on a fatal error, so no
        // failure branch follows.
        jpeg.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&jpeg);
        jpeg_mem_src(&jpeg, file.data(), file.size());
        jpeg_read_header(&jpeg, TRUE);
        // Reading the header sets a default output colour space and starting the decompression
        // fixes it, so the choice belongs between the two.
        jpeg.out_color_space = JCS_RGB;
        jpeg_start_decompress(&jpeg);
        // The output size is known once decompression has started. Here a row is 2048 * 3 = 6,144
        // bytes.
        const size_t rowBytes = size_t{jpeg.output_width} * 3;
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * jpeg.output_height]);
        while (jpeg.output_scanline < jpeg.output_height) {
            // jpeg_read_scanlines() advances output_scanline, so the row's address is found again
            // each time: row 10 starts at byte 61,440.
            JSAMPROW row = pixels.get() + jpeg.output_scanline * rowBytes;
            jpeg_read_scanlines(&jpeg, &row, 1);
        }
        jpeg_finish_decompress(&jpeg);
        jpeg_destroy_decompress(&jpeg);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(libjpegAlone)->Unit(benchmark::kMillisecond);

// Allocation -------------------------------------------------------------------------------------

/// Sizes and order of a seeded mix: mostly small blocks, some of a few kilobytes, a few large ones,
/// freed in random order while up to a thousand are live.
struct TraceStep {
    uint32_t size;
    /// The live block to free before allocating; none when it is past the end.
    uint32_t freeAt;
};

const std::vector<TraceStep>& trace() {
    static const std::vector<TraceStep> steps = [] {
        // A fixed seed and plain remainders give the same steps on any standard library, so both
        // heaps replay the same trace in each run.
        std::mt19937 random(20261229);
        std::vector<TraceStep> made;
        for (int i = 0; i < 100000; ++i) {
            const uint32_t kind = random() % 100;
            // Of 100 kinds, 80 give 8 to 127 bytes, 18 give 256 to 4,351 and 2 give 16,384 to
            // 278,527.
            const uint32_t size = kind < 80   ? 8 + random() % 120
                                  : kind < 98 ? 256 + random() % 4096
                                              : 16384 + random() % 262144;
            made.push_back({size, static_cast<uint32_t>(random() % 1200)});
        }
        return made;
    }();
    return steps;
}

template <void* (*Allocate)(uint64_t), void (*Free)(void*)>
void replayTrace(benchmark::State& state) {
    engine();
    std::vector<void*> live;
    // With 1,200 blocks live, every freeAt (0 to 1,199) names one of them, so each allocation is
    // preceded by a free and the vector never outgrows this space.
    live.reserve(1200);
    for (auto _ : state) {
        for (const TraceStep& step : trace()) {
            if (step.freeAt < live.size()) {
                // The last block moves into the gap, which avoids shifting the rest: freeing 1 in
                // A B C D leaves A D C. Later steps therefore depend on this exact order.
                Free(live[step.freeAt]);
                live[step.freeAt] = live.back();
                live.pop_back();
            }
            void* block = Allocate(step.size);
            benchmark::DoNotOptimize(block);
            // A failed allocation is left out, so the list holds no null. The list is then
            // shorter, and later steps may free other blocks.
            if (block) {
                live.push_back(block);
            }
        }
        // Empties the heap of this pass's blocks, within the timing, so that the next pass starts
        // from an empty list.
        for (void* block : live) {
            Free(block);
        }
        live.clear();
    }
}

// Gives malloc the uint64_t parameter that replayTrace's template argument requires.
void* systemMalloc(uint64_t size) {
    return std::malloc(size);
}

void engineHeap(benchmark::State& state) {
    replayTrace<VyrnMalloc, VyrnFree>(state);
}
BENCHMARK(engineHeap)->Unit(benchmark::kMillisecond);

void systemHeap(benchmark::State& state) {
    replayTrace<systemMalloc, std::free>(state);
}
BENCHMARK(systemHeap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after the benchmarks, from what the reporter gathered. Each row names a benchmark and
    // then its baseline as strings, so renaming a benchmark function means changing its row too.
    // In the first row, a cost that grew exactly with the number of meshes would give 10.
    reporter.printRatios({
        {"a frame of 1,000 meshes, no-op GL", "frameOfMeshes/1000", "frameOfMeshes/100",
         "100 meshes", 11},
        {"loading a packed model", "loadPackedModel", "inflatePackedModel", "zlib alone", 1.5},
        {"loading a 2048 x 1024 PNG", "loadPng", "libpngAlone", "libpng alone", 1.15},
        {"loading a 2048 x 1024 JPEG", "loadJpeg", "libjpegAlone", "libjpeg alone", 1.08},
        {"VyrnMalloc and VyrnFree on a trace", "engineHeap", "systemHeap", "malloc and free", 1.5},
        {"deleting 10,000 children first to last", "deleteChildrenInOrder", "deleteLooseNodes",
         "10,000 nodes without a group", 2},
        {"a chain of 10,000 built from the top", "buildChainFromTheTop", "buildChainFromTheBottom",
         "built from the bottom", 2},
    });
    benchmark::Shutdown();
    return 0;
}
