#include "HostileScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>

#include "Player/DORV.h"
#include "Render/VyrnGraphics3D.h"
#include "SceneFiles.h"
#include "support/LogCapture.h"
#include "support/SteppedClock.h"

namespace {

constexpr int kDisplaySize = 64;
constexpr int kFrameMs = 20;
/// Of each kind of name that a file may hold, the most that one run takes up.
constexpr size_t kMostNames = 16;
/// Past this a request is answered from a small picture of the provider's own.
constexpr int64_t kMostRequestPixels = 256 * 256;
/// Objects of the model, one that no file names, and one past it.
constexpr int kObjectIds[] = {2, 7, 8, 10, 20, 46, 100, 500, 501, 1000, 3001, 999, -1};

int bytesPerPixel(dorv_ImageFormat format) {
    switch (format) {
        case e8888: return 4;
        case e888: return 3;
        default: return 2;
    }
}

/// A provider of five rows of grey pictures in any field. One kind answers inside the request; the
/// other returns an id and answers when the harness completes it, after a tick, and may refuse to
/// cancel a request unless forced.
class Provider {
public:
    Provider(const char* id, bool late) : mId(id), mLate(late) {
        mRecord.Init = [](void*) { return dorv_OK; };
        mRecord.Release = [](void* user) { self(user).mOpen.clear(); };
        mRecord.GetID = [](void* user) { return self(user).mId; };
        mRecord.GetFieldIndex = [](const char* name, void*) {
            return static_cast<vexo_int32>(std::strlen(name) % 3);
        };
        mRecord.GetImageDataAsync = request;
        mRecord.CancelRequest = [](vexo_uint32 id, vexo_bool force, vexo_bool, void* user) {
            if (!force && self(user).mRefusesCancel) {
                return vexo_int32{0};
            }
            auto& open = self(user).mOpen;
            open.erase(std::remove_if(open.begin(), open.end(),
                                      [id](const Request& request) { return request.id == id; }),
                       open.end());
            return vexo_int32{1};
        };
        mRecord.GetDefaultImageData = defaultImage;
        mRecord.GetCount = [](void*) { return vexo_int32{5}; };
        mRecord.user = this;
    }

    dorv_DataProvider_& record() { return mRecord; }
    void refuseCancel(bool refuses) { mRefusesCancel = refuses; }

    void completeAll() {
        while (!mOpen.empty()) {
            const Request request = mOpen.front();
            mOpen.erase(mOpen.begin());
            answer(request, request.id);
        }
    }

private:
    struct Request {
        vexo_uint32 id;
        vexo_int32 dataIndex;
        vexo_int32 fieldIndex;
        vexo_int32 width;
        vexo_int32 height;
        dorv_ImageFormat format;
        vexo_uint8* buffer;
        dorv_ImageReadyFunction ready;
        void* receiver;
    };

    static Provider& self(void* user) { return *static_cast<Provider*>(user); }

    static bool fits(int64_t width, int64_t height) {
        return width > 0 && height > 0 && width * height <= kMostRequestPixels;
    }

    static vexo_uint32 request(vexo_int32 dataIndex, vexo_int32 fieldIndex, vexo_int32* width,
                               vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                               dorv_ImageReadyFunction ready, void* receiver, void* user) {
        if (buffer == nullptr || ready == nullptr) {
            *width = 4;
            *height = 4;
            return 0;
        }
        Provider& provider = self(user);
        const Request request{provider.mNextId++,
                              dataIndex,
                              fieldIndex,
                              *width,
                              *height,
                              format,
                              buffer,
                              ready,
                              receiver};
        if (provider.mLate) {
            provider.mOpen.push_back(request);
            return request.id;
        }
        answer(request, 0);
        return 0;
    }

    /// Fills the request's own buffer as a host would, unless the size asked for is out of reason.
    static void answer(const Request& request, vexo_uint32 id) {
        const int depth = bytesPerPixel(request.format);
        const auto grey = static_cast<vexo_uint8>(0x40 + 0x20 * (request.dataIndex & 3));
        if (fits(request.width, request.height)) {
            std::memset(request.buffer, grey,
                        static_cast<size_t>(request.width) * request.height * depth);
            request.ready(id, request.receiver, request.dataIndex, request.fieldIndex,
                          request.width, request.height, request.format, request.buffer);
            return;
        }
        std::array<vexo_uint8, 4 * 4 * 4> small;
        small.fill(grey);
        request.ready(id, request.receiver, request.dataIndex, request.fieldIndex, 4, 4,
                      request.format, small.data());
    }

    static dorv_Result defaultImage(vexo_int32, vexo_int32, vexo_int32* width, vexo_int32* height,
                                    dorv_ImageFormat format, vexo_uint8* buffer, void*) {
        if (buffer == nullptr) {
            *width = 4;
            *height = 4;
            return dorv_OK;
        }
        if (!fits(*width, *height)) {
            return dorv_ERROR;
        }
        std::memset(buffer, 0x80, static_cast<size_t>(*width) * *height * bytesPerPixel(format));
        return dorv_OK;
    }

    const char* mId;
    bool mLate;
    bool mRefusesCancel = false;
    dorv_DataProvider_ mRecord{};
    std::vector<Request> mOpen;
    vexo_uint32 mNextId = 1;
};

bool writeFile(const std::string& path, std::string_view bytes) {
    // Truncating a file makes some file systems flush it; a new one costs nothing.
    std::remove(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

/// The values of an attribute, or of a word's numbered forms ("CUSTOM12" gives 12), in a file.
std::set<std::string> namesAfter(std::string_view text, std::string_view prefix,
                                 std::string_view stop) {
    std::set<std::string> names;
    for (size_t at = text.find(prefix); at != text.npos && names.size() < kMostNames;
         at = text.find(prefix, at + 1)) {
        const size_t start = at + prefix.size();
        const size_t end = std::min(text.find_first_of(stop, start), start + 64);
        names.emplace(text.substr(start, end - start));
    }
    return names;
}

std::set<int> customGestures(std::string_view text) {
    std::set<int> codes = {kGestureCustom + 1, kGestureCustom + 2, kGestureCustom + 5};
    for (const std::string& digits : namesAfter(text, "CUSTOM", "\"<> \t\r\n")) {
        const int number = std::atoi(digits.substr(0, 6).c_str());
        if (number > 0) {
            codes.insert(kGestureCustom + number);
        }
    }
    return codes;
}

/// A player with providers and callbacks, driven the way a host drives one.
class HostilePlayer {
public:
    /// Some runs have the late provider refuse unforced cancels.
    HostilePlayer(const std::string& folder, bool stubborn) : mFolder(folder) {
        mProviders[1].refuseCancel(stubborn);
        DORV_SetStackTracePrintThreshold_ms(std::numeric_limits<unsigned>::max());
        mPlayer = DORV_New(nullptr);
        if (mPlayer == nullptr) {
            return;
        }
        DORV_RegisterFlowEvent(mPlayer, onFlow, this);
        DORV_RegisterUserEvent(mPlayer, onUser, this);
        DORV_RegisterCommonEvent(mPlayer, onCommon, this);
        for (Provider& provider : mProviders) {
            DORV_AddProvider(mPlayer, &provider.record());
        }
        DORV_Initialize(mPlayer);
        DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize);
        // The renderer is taken as set up, so that the GL table that does nothing stays in place.
        VyrnGraphics3D::Instance()->setProperty(kPropRendererReady, true);
    }

    ~HostilePlayer() {
        if (mPlayer != nullptr) {
            DORV_RemoveProvider(mPlayer, scene_files::kProviderIds[0]);
            DORV_Delete(mPlayer);
        }
    }

    HostilePlayer(const HostilePlayer&) = delete;
    HostilePlayer& operator=(const HostilePlayer&) = delete;

    bool made() const { return mPlayer != nullptr; }

    bool load() {
        const std::string scene = mFolder + scene_files::kSceneName;
        const long positions[] = {0, 1, -1, 2};
        DORV_SetProgressMatrix(mPlayer, positions, std::size(positions));
        DORV_PreloadScene(mPlayer, scene.c_str(), mFolder.c_str());
        return DORV_LoadScene(mPlayer, scene.c_str(), mFolder.c_str(), mFolder.c_str()) == dorv_OK;
    }

    void tick(int count = 1, int milliseconds = kFrameMs) {
        for (int i = 0; i < count; ++i) {
            SteppedClock::advance(milliseconds);
            DORV_TimeTick(mPlayer, i % 4 != 3);
            for (Provider& provider : mProviders) {
                provider.completeAll();
            }
        }
    }

    /// Ticks until the scene is idle, or for `limit` ticks.
    void settle(int limit) {
        for (int i = 0; i < limit && DORV_GetActivityState(mPlayer) > kActivityIdle; ++i) {
            tick();
        }
    }

    void send(int gesture, int x, int y, int dx = 0, int dy = 0) {
        dorv_Event event;
        event.gesture = gesture;
        event.x = x;
        event.y = y;
        event.dx = dx;
        event.dy = dy;
        event.pivotY = 1;
        event.angle = 30;
        event.speed = 0.5f;
        const long steps[] = {1, -1, 2, 0};
        event.progressValues = steps;
        event.progressCount = static_cast<vexo_uint32>(std::size(steps));
        DORV_HandleEvent(mPlayer, event);
    }

    void sendGestures(const std::set<int>& customs) {
        const int middle = kDisplaySize / 2;
        for (int gesture = kGestureUnknown; gesture < kGestureCustom; ++gesture) {
            send(gesture, middle, middle, 12, -5);
            tick(3);
            send(gesture, 3, kDisplaySize - 2, -40, 70);
            tick(2);
        }
        for (const int gesture : customs) {
            send(gesture, middle, middle, 5, 5);
            tick(2);
        }
    }

    void theme(const std::set<std::string>& names) {
        for (const std::string& name : names) {
            DORV_SetTheme(mPlayer, name.c_str());
            tick();
        }
    }

    /// Asks for each object's place and turns it, as the globe application does.
    void query() {
        for (const int id : kObjectIds) {
            float matrix[16];
            float x;
            float y;
            float z;
            vexo_Rect box;
            DORV_GetObjectWorldTransform(mPlayer, id, matrix);
            DORV_GetObjectMvpMatrix(mPlayer, id, matrix);
            DORV_GetObjectCenter3D(mPlayer, id, &x, &y, &z);
            DORV_GetObjectBoundingBox2D(mPlayer, id, &box);
            DORV_RotateObject3D(mPlayer, id, 15, 0, 1, 0);
            DORV_SetRotationObject3D(mPlayer, id, -30, 1, 0, 0);
            DORV_TransformObject3D(mPlayer, id, matrix);
        }
        float degrees = 0;
        if (DORV_GetCameraFOVY(mPlayer, &degrees) == dorv_OK) {
            DORV_SetCameraFOVY(mPlayer, degrees * 0.5f);
        }
    }

    /// The host's resizes, an odd viewport, a lost context, a provider that goes and comes back
    /// while it has requests open, and a release and reload.
    void upset() {
        Provider& late = mProviders[1];
        DORV_RemoveProvider(mPlayer, late.record().GetID(late.record().user));
        tick(2);
        DORV_AddProvider(mPlayer, &late.record());
        DORV_SetDisplayDimensions(kDisplaySize, kDisplaySize / 2);
        tick(2);
        DORV_SetViewPort(static_cast<vexo_uint32>(-8), 4, kDisplaySize, kDisplaySize);
        tick(2);
        DORV_SetDisplayDimensions(kDisplaySize / 2, kDisplaySize);
        DORV_RefreshGLContext();
        tick(2);
        DORV_ReleaseResources(mPlayer);
        load();
        tick(3);
    }

    void unload() {
        DORV_UnloadScene(mPlayer);
        tick(3);
        DORV_UnloadScene(mPlayer);
        tick();
    }

private:
    static void onFlow(void*, dorv_ActionEvent, void*) {}
    static void onUser(void* user, const char*, void*) {
        // A callback may ask the player about itself.
        DORV_GetActivityState(static_cast<HostilePlayer*>(user)->mPlayer);
    }
    static void onCommon(void*, dorv_CommonEvent, void*) {}

    std::string mFolder;
    std::array<Provider, 3> mProviders = {Provider(scene_files::kProviderIds[0], false),
                                          Provider(scene_files::kProviderIds[1], true),
                                          Provider(scene_files::kProviderIds[2], false)};
    void* mPlayer = nullptr;
};

const char* fileNameOf(InputKind kind) {
    switch (kind) {
        case InputKind::kThemes: return scene_files::kThemesName;
        case InputKind::kItems: return scene_files::kItemsName;
        default: return scene_files::kSceneName;
    }
}

} // namespace

bool runHostileScene(InputKind kind, const uint8_t* data, size_t size, const std::string& folder) {
    static std::string assetsFolder;
    if (assetsFolder != folder) {
        scene_files::writeAssets(folder);
        assetsFolder = folder;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fileOf = [&](InputKind each) {
        return each == kind ? text : std::string_view(scene_files::companion(each));
    };
    for (const InputKind each : {InputKind::kScene, InputKind::kThemes, InputKind::kItems}) {
        if (!writeFile(folder + fileNameOf(each), fileOf(each))) {
            return false;
        }
    }
    // The player's own lines are many and tell of the input, not of faults.
    const LogCapture quiet;
    SteppedClock::reset();
    // Close enough to the wrap of the engine's 32-bit time that the ticks below cross it.
    SteppedClock::setUptime((vexo_time_t{1} << 32) - 1500);
    HostilePlayer player(folder, size % 2 != 0);
    if (!player.made()) {
        return false;
    }
    const bool loaded = player.load();
    player.tick(3);
    const std::string_view scene = fileOf(InputKind::kScene);
    player.sendGestures(customGestures(scene));
    player.settle(100);
    // A long pause, as when the host stops drawing for a while.
    player.tick(2, 10 * 60 * 1000);
    std::set<std::string> names = namesAfter(fileOf(InputKind::kThemes), "name=\"", "\"");
    names.insert("no such theme");
    player.theme(names);
    player.query();
    player.upset();
    player.settle(100);
    player.unload();
    return loaded;
}

std::vector<std::string> engineFaultLines(const std::vector<std::string>& lines) {
    // Matched at the start of a line only: a hostile file name can hold these words anywhere.
    constexpr std::string_view kLeftBlocks = "Left Memory Calls: ";
    constexpr std::string_view kForeignBlock = " Attempt to free object not from MU";
    std::vector<std::string> faults;
    for (const std::string& line : lines) {
        const std::string_view text = line;
        const bool leftBlocks = text.substr(0, kLeftBlocks.size()) == kLeftBlocks &&
                                text.substr(kLeftBlocks.size(), 2) != "0 ";
        if (leftBlocks || text.substr(0, kForeignBlock.size()) == kForeignBlock) {
            faults.push_back(line);
        }
    }
    return faults;
}
