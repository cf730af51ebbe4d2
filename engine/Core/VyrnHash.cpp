/*
 * Hashes texts by folding them byte by byte: each hash supplies a start value and a step, and fold
 * runs the loop. The length comes from the porting table, so a table must be set first. An empty
 * text gives the start value.
 */
#include "Core/VyrnHash.h"

#include "VyrnPorting.h"

namespace {

template <typename Step>
uint32_t fold(const char* text, uint32_t hash, Step step) {
    const size_t length = pVyrnPorting->strlen(text);
    for (size_t i = 0; i < length; ++i) {
        hash = step(hash, static_cast<uint8_t>(text[i]));
    }
    // The steps work on all 32 bits; only the result loses its top bit.
    return hash & 0x7FFFFFFFU;
}

// DJBHash of "ab" goes from 5381 to 5381 * 33 + 97 = 177670, then to 177670 * 33 + 98 = 5863208.
uint32_t foldMultiplying(const char* text, uint32_t start, uint32_t factor) {
    return fold(text, start, [factor](uint32_t hash, uint32_t c) { return hash * factor + c; });
}

} // namespace

uint32_t VyrnHash::RSHash(const char* text) {
    // The factor lives in the lambda, so it starts afresh with each call.
    return fold(text, 0, [factor = 63689U](uint32_t hash, uint32_t c) mutable {
        hash = hash * factor + c;
        factor *= 378551U;
        return hash;
    });
}

uint32_t VyrnHash::JSHash(const char* text) {
    return fold(text, 1315423911U,
                [](uint32_t hash, uint32_t c) { return hash ^ ((hash << 5) + (hash >> 2) + c); });
}

uint32_t VyrnHash::PJWHash(const char* text) {
    return fold(text, 0, [](uint32_t hash, uint32_t c) {
        hash = (hash << 4) + c;
        // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by 4
        // pushes nothing out.
        const uint32_t top = hash & 0xF0000000U;
        return (hash ^ (top >> 24)) & ~top;
    });
}

uint32_t VyrnHash::ELFHash(const char* text) {
    // At 32 bits the two are the same function.
    return PJWHash(text);
}

uint32_t VyrnHash::BKDRHash(const char* text) {
    return foldMultiplying(text, 0, 131);
}

uint32_t VyrnHash::SDBMHash(const char* text) {
    return foldMultiplying(text, 0, 65599);
}

uint32_t VyrnHash::DJBHash(const char* text) {
    return foldMultiplying(text, 5381, 33);
}

uint32_t VyrnHash::DEKHash(const char* text) {
    return fold(text, static_cast<uint32_t>(pVyrnPorting->strlen(text)),
                [](uint32_t hash, uint32_t c) { return ((hash << 5) | (hash >> 27)) ^ c; });
}

uint32_t VyrnHash::APHash(const char* text) {
    return fold(text, 0, [even = false](uint32_t hash, uint32_t c) mutable {
        even = !even;
        return hash ^ (even ? (hash << 7) ^ c ^ (hash >> 3) : ~((hash << 11) ^ c ^ (hash >> 5)));
    });
}
