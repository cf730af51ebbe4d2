#pragma once

#include <cstdint>

/// Deflate cannot shrink data further than this, which bounds any size that a file claims.
constexpr uint32_t kMaxInflateRatio = 1032;

/// Inflates a whole zlib stream and returns zlib's status, 0 for success. `destinationLength` holds
/// the capacity on entry and the bytes produced on success.
int vyrnUncompress(uint8_t* destination, uint32_t& destinationLength, const uint8_t* source,
                   uint32_t sourceLength);

/// zlib works in one pool from the porting table, which is rewound for each stream, so that
/// inflating never touches the engine's heap.
void setZLIBPoolSize(uint32_t bytes);
/// Null when the pool is used up.
void* zlib_malloc(void* opaque, unsigned items, unsigned size);
void zlib_free(void* opaque, void* block);
void zlib_memory_reset();
void zlib_destroy();
