#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

/// Appends little-endian values to a block of bytes. Calls chain, so a hand-made record reads
/// like its layout: `out.u32(count).f32(radius).paddedText(name)`.
class ByteWriter {
public:
    ByteWriter& u8(uint32_t value);
    ByteWriter& u16(uint32_t value);
    ByteWriter& u32(uint32_t value);
    ByteWriter& s32(int32_t value) { return u32(static_cast<uint32_t>(value)); }
    ByteWriter& f32(float value);

    /// The size of a container, as 32 bits.
    template <typename Container>
    ByteWriter& count(const Container& items) {
        return u32(static_cast<uint32_t>(items.size()));
    }

    template <typename Container = std::vector<float>>
    ByteWriter& floats(const Container& values) {
        for (const float value : values) {
            f32(value);
        }
        return *this;
    }

    template <typename Container = std::vector<uint32_t>>
    ByteWriter& words(const Container& values) {
        for (const auto value : values) {
            u32(static_cast<uint32_t>(value));
        }
        return *this;
    }

    ByteWriter& raw(const Bytes& bytes);
    ByteWriter& zeros(size_t count);
    /// The bytes, then zeros up to a multiple of four.
    ByteWriter& padded(const Bytes& bytes);
    /// The characters and their terminator.
    ByteWriter& text(std::string_view characters);
    ByteWriter& paddedText(std::string_view characters);

    const Bytes& bytes() const { return mBytes; }
    size_t size() const { return mBytes.size(); }

private:
    ByteWriter& padField(size_t fieldSize) { return zeros((4 - fieldSize % 4) % 4); }

    Bytes mBytes;
};

/// Replaces the 32-bit word at `offset`, to damage a file on purpose.
void overwriteWord(Bytes& bytes, size_t offset, uint32_t value);

/// A zlib stream of the default compression level.
Bytes deflateBytes(const Bytes& bytes);

/// The frame in which any engine file may be stored: its size, then its zlib stream.
Bytes packBytes(const Bytes& bytes);

/// Throws `std::runtime_error` when the file cannot be written.
void saveBytes(const std::string& path, const Bytes& bytes);
