/*
 * Builds blocks of bytes, then compresses or saves them. Integers are split by shifts down to
 * `u8`, so the output is little-endian on every host: `u32(0x12345678)` appends 78 56 34 12.
 */
#include "ModelWriter/ByteWriter.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

ByteWriter& ByteWriter::u8(uint32_t value) {
    mBytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

ByteWriter& ByteWriter::u16(uint32_t value) {
    return u8(value).u8(value >> 8);
}

ByteWriter& ByteWriter::u32(uint32_t value) {
    return u16(value).u16(value >> 16);
}

ByteWriter& ByteWriter::f32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return u32(bits);
}

ByteWriter& ByteWriter::raw(const Bytes& bytes) {
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::zeros(size_t count) {
    mBytes.resize(mBytes.size() + count);
    return *this;
}

// The padding is counted from the length of the field, not from the writer's position: 5 bytes get
// 3 zeros, 4 get none.
ByteWriter& ByteWriter::padded(const Bytes& bytes) {
    return raw(bytes).padField(bytes.size());
}

ByteWriter& ByteWriter::text(std::string_view characters) {
    mBytes.insert(mBytes.end(), characters.begin(), characters.end());
    return u8(0);
}

ByteWriter& ByteWriter::paddedText(std::string_view characters) {
    return text(characters).padField(characters.size() + 1);
}

void overwriteWord(Bytes& bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < sizeof value; ++i) {
        // `at` throws when the word runs past the end, by then having changed the bytes that did
        // fit.
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
}

Bytes deflateBytes(const Bytes& bytes) {
    // The worst case, so the buffer suffices; `compress` then sets `size` to the length really
    // used.
    uLongf size = compressBound(bytes.size());
    Bytes deflated(size);
    if (compress(deflated.data(), &size, bytes.data(), bytes.size()) != Z_OK) {
        throw std::runtime_error("cannot compress");
    }
    deflated.resize(size);
    return deflated;
}

Bytes packBytes(const Bytes& bytes) {
    return ByteWriter().count(bytes).raw(deflateBytes(bytes)).bytes();
}

void saveBytes(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // `fclose` comes before the test of `written`, so an opened file is closed even after a short
    // write, and a failed final flush is reported too.
    if (!file || std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + path);
    }
}
