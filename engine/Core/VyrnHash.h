#pragma once

#include <cstdint>

/// Hashes of a text's unsigned bytes, each with its top bit cleared. The engine uses RSHash.
class VyrnHash {
public:
    static uint32_t RSHash(const char* text);
    static uint32_t JSHash(const char* text);
    static uint32_t PJWHash(const char* text);
    static uint32_t ELFHash(const char* text);
    static uint32_t BKDRHash(const char* text);
    static uint32_t SDBMHash(const char* text);
    static uint32_t DJBHash(const char* text);
    static uint32_t DEKHash(const char* text);
    static uint32_t APHash(const char* text);
};
