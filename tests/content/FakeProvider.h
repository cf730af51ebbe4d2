#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Player/DORV.h"

/// A data provider of solid-coloured rows, whose answers a test chooses. Row r has colour
/// `rowColor(r)`; the default image is grey.
class FakeProvider {
public:
    enum Mode {
        /// Completes inside the request with id 0 and returns 0.
        kSynchronous,
        /// Returns an id and completes when the test says so.
        kLate,
        /// Completes inside the request with its non-zero id, and returns that id.
        kSynchronousWithId,
        /// Completes inside the request from a buffer of its own of another size.
        kWrongSize,
        /// Completes inside the request twice, with id 0.
        kTwice,
        /// Never completes.
        kNever,
    };

    struct Request {
        vexo_uint32 id;
        vexo_int32 dataIndex;
        vexo_int32 width;
        vexo_int32 height;
        dorv_ImageFormat format;
        vexo_uint8* buffer;
        dorv_ImageReadyFunction ready;
        void* receiver;
    };

    using Rgba = std::array<uint8_t, 4>;

    explicit FakeProvider(std::string id, int rows = 3, int width = 4, int height = 4);

    static Rgba rowColor(int row);
    static constexpr Rgba kDefaultColor = {128, 128, 128, 255};
    /// The pixels of one colour in a format; an eYCrCb image takes the colour's red as luminance.
    static std::vector<vexo_uint8> fill(const Rgba& color, int width, int height,
                                        dorv_ImageFormat format);

    dorv_DataProvider_& record() { return mRecord; }

    /// Completes the open requests in the order given; an index past the end is skipped.
    void completeAll();
    void complete(size_t index);

    std::string mId;
    int mRows;
    int mWidth;
    int mHeight;
    Mode mMode = kSynchronous;
    /// Whether an unforced cancel succeeds.
    bool mCanCancel = true;
    dorv_Result mInitResult = dorv_OK;
    std::vector<Request> mOpen;
    /// One line per call: "async 2", "size 2", "cancel 5 forced", "default", "release", ...
    std::vector<std::string> mCalls;
    int mReleased = 0;

private:
    static FakeProvider& self(void* user) { return *static_cast<FakeProvider*>(user); }
    void deliver(const Request& request, vexo_uint32 id);

    dorv_DataProvider_ mRecord{};
    vexo_uint32 mNextId = 1;
};
