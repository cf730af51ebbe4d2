/*
 * Serves allocations from one memory range supplied by the caller, using a two-level table of free
 * lists whose bitmaps find a fitting block without walking a list. The range holds the table, then
 * the blocks in address order, then an empty last header. Allocating rounds the size, unlinks a
 * block, cuts off the surplus and marks it used; freeing merges the block with its free neighbours
 * and lists the result. Between calls no two free blocks touch, and a free block's list follows
 * from its size, so a block must leave its list before its size changes.
 */
#include "Heap/tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Core/VyrnLog.h"

#define TLSF_ASSERT(condition) VYRN_ASSERT("./Heap/tlsf", condition)

namespace {

constexpr uint32_t kAlignment = 8;
constexpr uint32_t kFirstLevels = 24;
// The lists of one level share a 32-bit bitmap word, so this cannot go above 5.
constexpr uint32_t kSecondLevelBits = 5;
constexpr uint32_t kSecondLevels = 1U << kSecondLevelBits;
constexpr uint32_t kSmallBlockBits = 7;
constexpr uint32_t kSmallBlockLimit = 1U << kSmallBlockBits;

// Block sizes are multiples of four, which leaves the two low bits of the size word for flags.
constexpr uint32_t kFreeBit = 1;
constexpr uint32_t kPrevFreeBit = 2;
constexpr uint32_t kFlagBits = kFreeBit | kPrevFreeBit;

/// Only `size` belongs to the block: the word before it is the end of the previous block's data,
/// and the words after it are the start of its own.
struct [[gnu::may_alias]] block_header_t {
    uint32_t prev_distance; ///< Bytes back to the previous header, while that block is free.
    uint32_t size;          ///< With the two flag bits.
    uint32_t next_free;     ///< Offsets into the pool, 0 for none, while this block is free.
    uint32_t prev_free;
};

// Sits at the very start of the pool, and block offsets are counted from it. No block can
// therefore have offset 0, and a zero-filled table is a valid empty one.
struct control_t {
    uint32_t fl_bitmap;
    uint32_t sl_bitmap[kFirstLevels];
    uint32_t heads[kFirstLevels][kSecondLevels];
};

struct list_index_t {
    uint32_t fl;
    uint32_t sl;
};

constexpr uint32_t block_header_overhead = sizeof(uint32_t);
constexpr uint32_t block_data_offset = offsetof(block_header_t, next_free);
// A free block must hold its two list links and, in its last word, the next header's
// prev_distance: 4 + 4 + 4 bytes.
constexpr uint32_t block_size_min = 12;
constexpr uint32_t pool_overhead = sizeof(control_t) + 2 * block_header_overhead;

static_assert(sizeof(block_header_t) == block_size_min + block_header_overhead);
// The first block's data starts this far into the pool, so it is aligned to 8 whenever the pool
// memory is.
static_assert((sizeof(control_t) + block_header_overhead) % kAlignment == 0);

/// Ends every list, and takes the writes to a missing neighbour.
block_header_t block_null;

uint32_t highest_bit(uint32_t word) {
    return 31 - __builtin_clz(word);
}

uint32_t lowest_bit(uint32_t word) {
    return __builtin_ctz(word);
}

block_header_t* header_at(void* base, ptrdiff_t offset) {
    return reinterpret_cast<block_header_t*>(static_cast<uint8_t*>(base) + offset);
}

block_header_t* block_at(control_t* control, uint32_t offset) {
    return offset ? header_at(control, offset) : &block_null;
}

// Starts one word before the end of the table, so its prev_distance overlaps the last list head.
// That word must never be used as a distance, which holds because the first block's previous-free
// flag stays clear.
block_header_t* block_first(void* pool) {
    return header_at(pool, sizeof(control_t) - block_header_overhead);
}

block_header_t* block_of(void* data) {
    return header_at(data, -ptrdiff_t{block_data_offset});
}

uint8_t* block_data(block_header_t* block) {
    return reinterpret_cast<uint8_t*>(block) + block_data_offset;
}

uint32_t block_size(const block_header_t* block) {
    return block->size & ~kFlagBits;
}

bool block_is_last(const block_header_t* block) {
    return block_size(block) == 0;
}

bool block_is_free(const block_header_t* block) {
    return (block->size & kFreeBit) != 0;
}

bool block_is_prev_free(const block_header_t* block) {
    return (block->size & kPrevFreeBit) != 0;
}

// Neighbours are found by size alone: a block of size 28 has its next header 32 bytes further on.
// The last header has size 0 and no successor.
block_header_t* block_next(block_header_t* block) {
    TLSF_ASSERT(!block_is_last(block));
    return header_at(block, block_size(block) + block_header_overhead);
}

// Needs the final size, since the distance is stored in the next header for merging backwards.
// That word is also the tail of this block's own data, so the contents must no longer be needed.
void block_mark_free(block_header_t* block) {
    block_header_t* next = block_next(block);
    next->prev_distance = block_size(block) + block_header_overhead;
    next->size |= kPrevFreeBit;
    block->size |= kFreeBit;
}

void block_mark_used(block_header_t* block) {
    block_next(block)->size &= ~kPrevFreeBit;
    block->size &= ~kFreeBit;
}

// Sizes below 128 go to level 0 in steps of 4, so 12 lands in list 3. Above that each level covers
// one power of two in 32 steps: 460 has top bit 8, giving level 2 and list (460 >> 3) - 32 = 25,
// which holds 456 to 463.
list_index_t mapping_insert(uint32_t size) {
    if (size < kSmallBlockLimit) {
        return {0, size / (kSmallBlockLimit / kSecondLevels)};
    }
    const uint32_t top = highest_bit(size);
    return {top - kSmallBlockBits + 1, (size >> (top - kSecondLevelBits)) - kSecondLevels};
}

/// The first list whose every block is large enough.
list_index_t mapping_search(uint32_t size) {
    // Rounds up to the next list boundary, so that the head of the list found needs no size check:
    // 460 becomes 467 and maps to list 26, which starts at 464. Below 32 the shift count would
    // wrap around, and the lists there are exact anyway.
    if (size >= kSecondLevels) {
        size += (1U << (highest_bit(size) - kSecondLevelBits)) - 1;
    }
    return mapping_insert(size);
}

void list_insert(control_t* control, block_header_t* block) {
    TLSF_ASSERT(block && "cannot insert a null entry into the free list");
    const auto [fl, sl] = mapping_insert(block_size(block));
    const auto offset = static_cast<uint32_t>(reinterpret_cast<uint8_t*>(block) -
                                              reinterpret_cast<uint8_t*>(control));
    block_header_t* current = block_at(control, control->heads[fl][sl]);
    TLSF_ASSERT(current && "free list cannot have a null entry");
    // For an empty list this writes to block_null, which saves a branch.
    current->prev_free = offset;
    block->next_free = control->heads[fl][sl];
    block->prev_free = 0;
    control->heads[fl][sl] = offset;
    control->fl_bitmap |= 1U << fl;
    control->sl_bitmap[fl] |= 1U << sl;
}

// The list must be the one the block was inserted into; it matters only when the block is the
// head, where the head offset and perhaps the bitmaps change.
void list_unlink(control_t* control, block_header_t* block, list_index_t list) {
    block_header_t* prev = block_at(control, block->prev_free);
    block_header_t* next = block_at(control, block->next_free);
    TLSF_ASSERT(prev && "prev_free field can not be null");
    TLSF_ASSERT(next && "next_free field can not be null");
    next->prev_free = block->prev_free;
    if (prev != &block_null) {
        prev->next_free = block->next_free;
        return;
    }
    control->heads[list.fl][list.sl] = block->next_free;
    // The bitmaps must show exactly the lists that are not empty, because take_free_block follows
    // a set bit to the head without checking for offset 0.
    if (next == &block_null) {
        control->sl_bitmap[list.fl] &= ~(1U << list.sl);
        if (control->sl_bitmap[list.fl] == 0) {
            control->fl_bitmap &= ~(1U << list.fl);
        }
    }
}

void list_remove(control_t* control, block_header_t* block) {
    list_unlink(control, block, mapping_insert(block_size(block)));
}

/// Unlinks a free block of at least `size` bytes; null when there is none.
block_header_t* take_free_block(control_t* control, uint32_t size) {
    auto [fl, sl] = mapping_search(size);
    // A size of 0 is how tlsf_request_size reports failure. The level must be checked before it
    // indexes the table.
    if (size == 0 || fl >= kFirstLevels) {
        return nullptr;
    }
    // Looks first in this level, at the wanted list and those above it.
    uint32_t sl_map = control->sl_bitmap[fl] & (~0U << sl);
    if (sl_map == 0) {
        const uint32_t fl_map = control->fl_bitmap & (~0U << (fl + 1));
        if (fl_map == 0) {
            return nullptr;
        }
        // Any block of a higher level is large enough, so its lowest filled list will do.
        fl = lowest_bit(fl_map);
        sl_map = control->sl_bitmap[fl];
    }
    TLSF_ASSERT(sl_map && "internal error - second level bitmap is null");
    sl = lowest_bit(sl_map);
    block_header_t* block = header_at(control, control->heads[fl][sl]);
    TLSF_ASSERT(block_size(block) >= size);
    list_unlink(control, block, {fl, sl});
    return block;
}

// The rest needs its own size word plus the minimum of 12 bytes, 16 in all. A smaller surplus
// stays with the block.
bool block_can_split(const block_header_t* block, uint32_t size) {
    return block_size(block) >= size + sizeof(block_header_t);
}

/// Cuts the block down to `size` and returns the rest, marked free but in no list.
block_header_t* block_split(block_header_t* block, uint32_t size) {
    // Cutting a block of 100 down to 28 leaves 100 - 28 - 4 = 68, because the new header's size
    // word comes out of the old data.
    const uint32_t remain_size = block_size(block) - size - block_header_overhead;
    TLSF_ASSERT(block_size(block) == remain_size + size + block_header_overhead);
    block_header_t* remaining = header_at(block, size + block_header_overhead);
    remaining->size = remain_size;
    TLSF_ASSERT(block_size(remaining) >= block_size_min && "block split with invalid size");
    // The front part keeps its flags. The rest starts with its previous-free flag clear, so a
    // caller that leaves the front part free must mark it free again.
    block->size = size | (block->size & kFlagBits);
    block_mark_free(remaining);
    return remaining;
}

void block_absorb(block_header_t* prev, const block_header_t* block) {
    TLSF_ASSERT(!block_is_last(prev) && "previous block can't be last!");
    // The added amount is a multiple of 8, so the flag bits in the size word are unchanged.
    prev->size += block_size(block) + block_header_overhead;
}

block_header_t* merge_with_prev(control_t* control, block_header_t* block) {
    if (!block_is_prev_free(block)) {
        return block;
    }
    // The distance is valid only while the previous-free flag is set; otherwise the word is data
    // of the block before.
    block_header_t* prev = header_at(block, -static_cast<ptrdiff_t>(block->prev_distance));
    TLSF_ASSERT(prev && "prev physical block can't be null");
    TLSF_ASSERT(block_is_free(prev) && "prev block is not free though marked as such");
    // Must come before the merge, since the list is worked out from the size.
    list_remove(control, prev);
    block_absorb(prev, block);
    return prev;
}

void merge_with_next(control_t* control, block_header_t* block) {
    block_header_t* next = block_next(block);
    TLSF_ASSERT(next && "next physical block can't be null");
    if (block_is_free(next)) {
        TLSF_ASSERT(!block_is_last(block) && "previous block can't be last!");
        list_remove(control, next);
        block_absorb(block, next);
    }
}

// One merge on each side is enough, as free blocks never touch. Marking comes after both merges so
// that the following header gets the distance to the merged block, and the insertion then uses the
// final size.
void release_block(control_t* control, block_header_t* block) {
    block = merge_with_prev(control, block);
    merge_with_next(control, block);
    block_mark_free(block);
    list_insert(control, block);
}

/// Hands out `size` bytes of a block that was taken from its list, and puts the rest back.
void* hand_out(control_t* control, block_header_t* block, uint32_t size) {
    TLSF_ASSERT(block_is_free(block) && "block must be free");
    if (block_can_split(block, size)) {
        // The rest can go straight into a list without merging: the block was free, so the one
        // after it is in use.
        list_insert(control, block_split(block, size));
    }
    block_mark_used(block);
    return block_data(block);
}

// Unlike in hand_out, the block after this one may be free, so the rest goes through release_block
// to be merged with it.
void shrink_used(control_t* control, block_header_t* block, uint32_t size) {
    TLSF_ASSERT(!block_is_free(block) && "block must be used");
    if (block_can_split(block, size)) {
        release_block(control, block_split(block, size));
    }
}

/// The distance to the first aligned address that leaves either nothing or a whole block in front.
uint32_t leading_gap(const uint8_t* data, size_t align) {
    constexpr size_t gap_minimum = sizeof(block_header_t);
    size_t gap = (0 - reinterpret_cast<uintptr_t>(data)) & (align - 1);
    if (gap == 0) {
        return 0;
    }
    // A gap of 8 cannot hold a block, so with an alignment of 64 it becomes 72. The front block
    // then has size 68 and the aligned data starts 72 bytes later.
    if (gap < gap_minimum) {
        gap += align;
    }
    TLSF_ASSERT(gap >= gap_minimum && "gap size too small");
    return static_cast<uint32_t>(gap);
}

void print_block(void* data, size_t size, int used, void*) {
    std::printf("\t%p %s size: %x\n", data, used ? "used" : "free", static_cast<unsigned>(size));
}

// Carries state from one visited block to the next, so the blocks must be visited in address
// order. The first block has nothing free before it, hence the initial false.
struct integrity_t {
    bool prev_status = false;
    int failures = 0;
};

// Expects a variable named integ in scope. It counts a failure and carries on, so one run can
// report several.
#define TLSF_CHECK(condition) (integ->failures += VYRN_ASSERT("./Heap/tlsf", condition) ? 0 : 1)

void check_block(void* data, size_t size, int used, void* user) {
    auto* integ = static_cast<integrity_t*>(user);
    const bool this_prev_status = block_is_prev_free(block_of(data));
    const size_t this_block_size = block_size(block_of(data));
    TLSF_CHECK(integ->prev_status == this_prev_status && "prev status incorrect");
    TLSF_CHECK(size == this_block_size && "block size incorrect");
    integ->prev_status = used == 0;
}

// Compares the bitmaps with the list heads, then checks each listed block's flags, neighbours and
// size against the list it was found in.
void check_list(control_t* control, uint32_t i, uint32_t j, integrity_t* integ) {
    const uint32_t sl_list = control->sl_bitmap[i];
    const uint32_t sl_map = sl_list & (1U << j);
    block_header_t* block = block_at(control, control->heads[i][j]);
    if ((control->fl_bitmap & (1U << i)) == 0) {
        TLSF_CHECK(!sl_map && "second-level map must be null");
    }
    if (sl_map == 0) {
        TLSF_CHECK(block == &block_null && "block list must be null");
        return;
    }
    TLSF_CHECK(sl_list && "no free blocks in second-level map");
    TLSF_CHECK(block != &block_null && "block should not be null");
    for (; block != &block_null; block = block_at(control, block->next_free)) {
        const auto [fli, sli] = mapping_insert(block_size(block));
        TLSF_CHECK(block_is_free(block) && "block should be free");
        TLSF_CHECK(!block_is_prev_free(block) && "blocks should have coalesced");
        TLSF_CHECK(!block_is_free(block_next(block)) && "blocks should have coalesced");
        TLSF_CHECK(block_is_prev_free(block_next(block)) && "block should be free");
        TLSF_CHECK(block_size(block) >= block_size_min && "block not minimum size");
        TLSF_CHECK(fli == i && sli == j && "block size indexed in wrong list");
    }
}

} // namespace

tlsf_pool tlsf_create(void* memory, size_t bytes) {
    // The lower bound leaves room for the table, one minimal block and the last header.
    if (bytes < pool_overhead + block_size_min || bytes - pool_overhead > kTlsfSizeLimit) {
        std::printf("tlsf_create: Pool size must be between %d and %d bytes.\n",
                    static_cast<int>(pool_overhead + block_size_min),
                    static_cast<int>(pool_overhead + kTlsfSizeLimit));
        return nullptr;
    }
    std::memset(memory, 0, sizeof(control_t));

    const auto usable = static_cast<uint32_t>(bytes - pool_overhead);
    block_header_t* block = block_first(memory);
    // Trims the size so that size plus 4 is a multiple of 8, which keeps later data aligned: 920
    // usable bytes give 920 - 924 % 8 = 916.
    block->size = usable - (usable + block_header_overhead) % kAlignment;
    // The last header has to exist before release_block, which reads its free flag and sets its
    // previous-free flag. Its size of 0 ends walks, and as it is never free nothing merges with
    // it.
    block_next(block)->size = 0;
    release_block(static_cast<control_t*>(memory), block);
    return memory;
}

// All bookkeeping lies inside the caller's memory, so there is nothing to give back.
void tlsf_destroy(tlsf_pool) {}

size_t tlsf_overhead() {
    return pool_overhead;
}

size_t tlsf_request_size(size_t size) {
    if (size == 0 || size > kTlsfSizeLimit - block_header_overhead) {
        return 0;
    }
    // Rounds up so that size plus header word is a multiple of 8: 12 stays 12, 13 becomes 20 and
    // 101 becomes 108. Anything below 12 becomes 12.
    const size_t with_header = (size + block_header_overhead + kAlignment - 1) / kAlignment;
    const size_t adjusted =
        size < block_size_min ? block_size_min : with_header * kAlignment - block_header_overhead;
    if (adjusted < kSecondLevels) {
        return adjusted;
    }
    // The search rounds up by as much as 1/32, and must still find a list.
    const uint32_t step = 1U << (highest_bit(static_cast<uint32_t>(adjusted)) - kSecondLevelBits);
    return adjusted + step - 1 < kTlsfSizeLimit ? adjusted : 0;
}

void* tlsf_malloc(tlsf_pool pool, size_t size) {
    auto* control = static_cast<control_t*>(pool);
    // An unusable size becomes 0 here, which take_free_block answers with null.
    const auto adjusted = static_cast<uint32_t>(tlsf_request_size(size));
    block_header_t* block = take_free_block(control, adjusted);
    return block ? hand_out(control, block, adjusted) : nullptr;
}

void* tlsf_memalign(tlsf_pool pool, size_t align, size_t size) {
    if (!TLSF_ASSERT(0 == (align & (align - 1)) && "must align to a power of two")) {
        return nullptr;
    }
    if (align <= kAlignment) {
        return tlsf_malloc(pool, size);
    }
    const size_t adjusted = tlsf_request_size(size);
    if (adjusted == 0 || align >= kTlsfSizeLimit) {
        return nullptr;
    }
    auto* control = static_cast<control_t*>(pool);
    // Asks for enough to cover the worst gap. A gap enlarged by leading_gap stays below the
    // alignment plus 16, so the aligned part still holds the adjusted size.
    const size_t with_gap = tlsf_request_size(adjusted + align + sizeof(block_header_t));
    block_header_t* block = take_free_block(control, static_cast<uint32_t>(with_gap));
    if (!block) {
        return nullptr;
    }
    if (const uint32_t gap = leading_gap(block_data(block), align)) {
        block_header_t* front = block;
        block = block_split(front, gap - block_header_overhead);
        // The front block never lost its own free flag, but the aligned block behind it still
        // needs its previous-free flag and distance for a later merge.
        block_mark_free(front);
        list_insert(control, front);
    }
    return hand_out(control, block, static_cast<uint32_t>(adjusted));
}

// Tries to grow into a free block directly behind before it moves the data; a free block in front
// is not used. When it returns null for a nonzero size, the old block is untouched and still
// belongs to the caller.
void* tlsf_realloc(tlsf_pool pool, void* data, size_t size) {
    if (!data) {
        return tlsf_malloc(pool, size);
    }
    if (size == 0) {
        tlsf_free(pool, data);
        return nullptr;
    }
    const auto adjusted = static_cast<uint32_t>(tlsf_request_size(size));
    if (adjusted == 0) {
        return nullptr;
    }

    auto* control = static_cast<control_t*>(pool);
    block_header_t* block = block_of(data);
    const block_header_t* next = block_next(block);
    // Absorbing the next block also gains its header word: 28 bytes before a free 68 can grow to
    // 100.
    const uint32_t room = block_is_free(next) ? block_size(next) + block_header_overhead : 0;
    if (adjusted > block_size(block) + room) {
        void* moved = tlsf_malloc(pool, size);
        if (moved) {
            // Copies the whole old block, which fits because this branch is taken only when the
            // new size is larger.
            std::memcpy(moved, data, block_size(block));
            tlsf_free(pool, data);
        }
        return moved;
    }
    if (adjusted > block_size(block)) {
        merge_with_next(control, block);
        // The block was in use already; this clears the previous-free flag in the header after the
        // absorbed block, which would otherwise still point back to a free one.
        block_mark_used(block);
    }
    shrink_used(control, block, adjusted);
    return data;
}

void tlsf_free(tlsf_pool pool, void* data) {
    if (data) {
        release_block(static_cast<control_t*>(pool), block_of(data));
    }
}

// Gives the usable size, which can exceed the request: asking for 13 bytes yields at least 20.
size_t tlsf_block_size(void* data) {
    return data ? block_size(block_of(data)) : 0;
}

void tlsf_walk_heap(tlsf_pool pool, tlsf_walker walker, void* user) {
    const tlsf_walker visit = walker ? walker : print_block;
    // The next header is located after the callback returns, so a walker must leave the block's
    // size word intact.
    for (auto* block = block_first(pool); !block_is_last(block); block = block_next(block)) {
        visit(block_data(block), block_size(block), block_is_free(block) ? 0 : 1, user);
    }
}

// Walks the blocks first, then every list. Returns 0 when all checks hold, otherwise the number of
// failures as a negative value.
int tlsf_check_heap(tlsf_pool pool) {
    integrity_t integrity;
    tlsf_walk_heap(pool, check_block, &integrity);
    for (uint32_t i = 0; i < kFirstLevels; ++i) {
        for (uint32_t j = 0; j < kSecondLevels; ++j) {
            check_list(static_cast<control_t*>(pool), i, j, &integrity);
        }
    }
    return -integrity.failures;
}
