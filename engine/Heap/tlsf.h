#pragma once

#include <cstddef>

/// A two-level segregated-fit heap: allocating and freeing take constant time, and free neighbours
/// merge at once. All the books are kept inside the pool, as 32-bit offsets, so the layout is the
/// same on every target.
///
/// Each block has a 4-byte size word in front and holds 8k + 4 bytes, which keeps all data
/// 8-aligned.
using tlsf_pool = void*;

using tlsf_walker = void (*)(void* data, size_t size, int used, void* user);

/// Every block and every pool's usable part is smaller than this.
constexpr size_t kTlsfSizeLimit = size_t{1} << 30;

/// `memory` must be 8-aligned. Null, with a message on standard output, when the size is unusable.
tlsf_pool tlsf_create(void* memory, size_t bytes);
/// The memory stays the caller's to free.
void tlsf_destroy(tlsf_pool pool);

/// The bytes of a pool that no block can have.
size_t tlsf_overhead();

/// The size of the smallest block that holds `size` bytes; 0 when no block can.
size_t tlsf_request_size(size_t size);

/// These behave as their C library namesakes do, and give null for a size of 0.
void* tlsf_malloc(tlsf_pool pool, size_t size);
void* tlsf_memalign(tlsf_pool pool, size_t align, size_t size);
void* tlsf_realloc(tlsf_pool pool, void* data, size_t size);
void tlsf_free(tlsf_pool pool, void* data);

/// 0 for null.
size_t tlsf_block_size(void* data);

/// Visits every block in address order. Without a walker they are printed.
void tlsf_walk_heap(tlsf_pool pool, tlsf_walker walker, void* user);

/// 0 when the pool is consistent, else minus the number of failed checks, each of them asserted.
int tlsf_check_heap(tlsf_pool pool);
