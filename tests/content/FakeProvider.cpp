/*
 * Plays a data provider by filling the record with lambdas that find their FakeProvider again
 * through the user pointer. An image request with a null buffer only asks for the size; one with a
 * buffer gets the next id and is answered as mMode says, either inside the call or by waiting in
 * mOpen. Waiting requests leave through complete, completeAll, a successful cancel or Release. The
 * calls for images and cancels are logged in mCalls, and the pixels come from fill, which repeats
 * one encoded pixel.
 */
#include "FakeProvider.h"

#include <algorithm>

FakeProvider::FakeProvider(std::string id, int rows, int width, int height)
    : mId(std::move(id)), mRows(rows), mWidth(width), mHeight(height) {
    mRecord.Init = [](void* user) { return self(user).mInitResult; };
    mRecord.Release = [](void* user) {
        // Waiting requests are dropped without a completion, so complete finds nothing afterwards.
        self(user).mOpen.clear();
        ++self(user).mReleased;
    };
    mRecord.GetID = [](void* user) { return self(user).mId.c_str(); };
    // Only "picture" is known, at index 1; other names give -1.
    mRecord.GetFieldIndex = [](const char* name, void*) {
        return std::string(name) == "picture" ? 1 : -1;
    };
    mRecord.GetImageDataAsync = [](vexo_int32 dataIndex, vexo_int32, vexo_int32* width,
                                   vexo_int32* height, dorv_ImageFormat format, vexo_uint8* buffer,
                                   dorv_ImageReadyFunction ready, void* receiver,
                                   void* user) -> vexo_uint32 {
        FakeProvider& provider = self(user);
        if (buffer == nullptr) {
            provider.mCalls.push_back("size " + std::to_string(dataIndex));
            *width = provider.mWidth;
            *height = provider.mHeight;
            return 0;
        }
        provider.mCalls.push_back("async " + std::to_string(dataIndex));
        // An id is used up in each mode, even where 0 is reported, so ids number the requests with
        // a buffer from 1 on.
        const Request request{
            provider.mNextId++, dataIndex, *width, *height, format, buffer, ready, receiver};
        switch (provider.mMode) {
            case kSynchronous: provider.deliver(request, 0); return 0;
            case kTwice:
                provider.deliver(request, 0);
                provider.deliver(request, 0);
                return 0;
            // The completion arrives before the caller has seen the id that this call returns.
            case kSynchronousWithId: provider.deliver(request, request.id); return request.id;
            case kWrongSize: {
                // These pixels are one column wider than asked for and are gone after the return,
                // so the receiver can use them only during ready. The buffer of the request stays
                // untouched.
                const auto pixels =
                    fill(rowColor(dataIndex), request.width + 1, request.height, request.format);
                if (ready == nullptr) {
                    return 0;
                }
                ready(request.id, receiver, dataIndex, 0, request.width + 1, request.height,
                      request.format, const_cast<vexo_uint8*>(pixels.data()));
                return 0;
            }
            // Both modes only store the request. They differ in whether the test calls complete.
            case kLate:
            case kNever: provider.mOpen.push_back(request); return request.id;
        }
        return 0;
    };
    mRecord.CancelRequest = [](vexo_uint32 id, vexo_bool force, vexo_bool inProcess,
                               void* user) -> vexo_int32 {
        FakeProvider& provider = self(user);
        provider.mCalls.push_back("cancel " + std::to_string(id) + (force ? " forced" : "") +
                                  (inProcess ? " in process" : ""));
        // A refused cancel leaves the request open, so it can still complete later. Force
        // overrides mCanCancel.
        if (!force && !provider.mCanCancel) {
            return 0;
        }
        auto& open = provider.mOpen;
        // An id that is not open removes nothing, and the cancel still counts as successful.
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [id](const Request& request) { return request.id == id; }),
                   open.end());
        return 1;
    };
    mRecord.GetDefaultImageData = [](vexo_int32, vexo_int32, vexo_int32* width, vexo_int32* height,
                                     dorv_ImageFormat format, vexo_uint8* buffer,
                                     void* user) -> dorv_Result {
        FakeProvider& provider = self(user);
        provider.mCalls.push_back(buffer == nullptr ? "default size" : "default");
        if (buffer == nullptr) {
            *width = provider.mWidth;
            *height = provider.mHeight;
            return dorv_OK;
        }
        // The size is the one passed in by the caller, not mWidth by mHeight, so the buffer has to
        // hold that many pixels in the format.
        const auto pixels = fill(kDefaultColor, *width, *height, format);
        std::copy(pixels.begin(), pixels.end(), buffer);
        return dorv_OK;
    };
    mRecord.GetCount = [](void* user) { return self(user).mRows; };
    // Ties the record to this address: a copied FakeProvider would carry a record that still leads
    // to the original.
    mRecord.user = this;
}

FakeProvider::Rgba FakeProvider::rowColor(int row) {
    static constexpr Rgba kColors[] = {
        {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
        {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
    };
    // Colours repeat after six rows, so row 6 is red like row 0. The cast keeps the index in range
    // for a negative row too.
    return kColors[static_cast<size_t>(row) % std::size(kColors)];
}

std::vector<vexo_uint8> FakeProvider::fill(const Rgba& c, int width, int height,
                                           dorv_ImageFormat format) {
    std::vector<vexo_uint8> pixel;
    // Stores the low byte first. Red in e565 is 31 << 11 = 0xF800 and becomes the bytes 00 F8.
    const auto packed = [&pixel](unsigned value) {
        pixel = {static_cast<vexo_uint8>(value & 0xFF), static_cast<vexo_uint8>(value >> 8)};
    };
    switch (format) {
        case e8888: pixel = {c[0], c[1], c[2], c[3]}; break;
        case e888: pixel = {c[0], c[1], c[2]}; break;
        case e565: packed((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3); break;
        case e4444:
            packed((c[0] >> 4) << 12 | (c[1] >> 4) << 8 | (c[2] >> 4) << 4 | c[3] >> 4);
            break;
        case e5551:
            // Alpha keeps a single bit: 128 and above give 1, anything below gives 0.
            packed((c[0] >> 3) << 11 | (c[1] >> 3) << 6 | (c[2] >> 3) << 1 | c[3] >> 7);
            break;
        case eYCrCb: pixel = {c[0], c[0]}; break;
    }
    std::vector<vexo_uint8> pixels;
    // A width or height of 0 gives no pixels at all.
    for (int i = 0; i < width * height; ++i) {
        pixels.insert(pixels.end(), pixel.begin(), pixel.end());
    }
    return pixels;
}

void FakeProvider::deliver(const Request& request, vexo_uint32 id) {
    const auto pixels =
        fill(rowColor(request.dataIndex), request.width, request.height, request.format);
    std::copy(pixels.begin(), pixels.end(), request.buffer);
    // Without a callback the buffer has still been filled; only the notice is left out.
    if (request.ready == nullptr) {
        return;
    }
    request.ready(id, request.receiver, request.dataIndex, 0, request.width, request.height,
                  request.format, request.buffer);
}

void FakeProvider::complete(size_t index) {
    if (index >= mOpen.size()) {
        return;
    }
    // Copied and taken off the list before delivery, because ready may call back into the provider
    // and change mOpen.
    const Request request = mOpen[index];
    mOpen.erase(mOpen.begin() + static_cast<std::ptrdiff_t>(index));
    deliver(request, request.id);
}

void FakeProvider::completeAll() {
    // Takes the oldest request first. Requests opened by a completion are served in the same loop,
    // which ends once none are left.
    while (!mOpen.empty()) {
        complete(0);
    }
}
