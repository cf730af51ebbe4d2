/*
 * Inflates a zlib stream in one call, with zlib's working memory taken from a fixed pool.
 * Allocation moves a mark forward, freeing does nothing, and each new stream sets the mark back,
 * so only one stream can be open at a time. setZLIBPoolSize has to come first: with an empty pool
 * inflateInit gets no memory and fails.
 */
#include "IO/VyrnInflate.h"

#define ZLIB_CONST
#include <zlib.h>

#include "VyrnPorting.h"

namespace {

constexpr uint64_t kPoolAlignment = 8;

struct InflatePool {
    uint8_t* memory = nullptr;
    uint32_t size = 0;
    uint32_t used = 0;
} gPool;

} // namespace

int vyrnUncompress(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                   uint32_t sourceLength) {
    zlib_memory_reset();
    z_stream stream{};
    stream.next_in = source;
    stream.avail_in = sourceLength;
    stream.next_out = destination;
    stream.avail_out = destinationLength;
    stream.zalloc = zlib_malloc;
    stream.zfree = zlib_free;
    int status = inflateInit(&stream);
    if (status != Z_OK) {
        return status;
    }

    status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status == Z_STREAM_END) {
        destinationLength = static_cast<uint32_t>(stream.total_out);
        return Z_OK;
    }
    // Z_BUF_ERROR stands for missing input as well as for a full destination; only with the input
    // used up does it become a data error.
    const bool cutShort = status == Z_BUF_ERROR && stream.avail_in == 0;
    return cutShort || status == Z_NEED_DICT ? Z_DATA_ERROR : status;
}

void setZLIBPoolSize(uint32_t bytes) {
    if (gPool.size != bytes) {
        zlib_destroy();
        gPool.memory = static_cast<uint8_t*>(pVyrnPorting->malloc(bytes));
        gPool.size = gPool.memory ? bytes : 0;
    }
    zlib_memory_reset();
}

void* zlib_malloc(void*, unsigned items, unsigned size) {
    // Rounds up to a multiple of 8, so 3 items of 7 bytes take 24; the 64-bit product cannot wrap.
    const uint64_t bytes = (uint64_t{items} * size + kPoolAlignment - 1) & ~(kPoolAlignment - 1);
    if (bytes > gPool.size - gPool.used) {
        return nullptr;
    }
    uint8_t* block = gPool.memory + gPool.used;
    gPool.used += static_cast<uint32_t>(bytes);
    return block;
}

void zlib_free(void*, void*) {}

void zlib_memory_reset() {
    gPool.used = 0;
}

void zlib_destroy() {
    if (gPool.memory) {
        pVyrnPorting->free(gPool.memory);
    }
    gPool = {};
}
