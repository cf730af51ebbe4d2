/*
 * Feeds small hand-made byte arrays to the stream reader and checks values, position and errors. A
 * successful read moves the position on; one that would pass the end marks the stream as failed
 * and raises 0x060D08, while a float refused by a validating reader raises 0x060D03 and reads as
 * zero. takeError also clears the error, so the tests call it after a step that may fail and
 * before the next.
 */
#include <cstring>
#include <functional>

#include "IO/VyrnStreamIterator.h"
#include "support/EngineTest.h"

namespace {

using StreamTest = EngineTest;
using Stream = VyrnStreamIterator;

Stream over(const Bytes& bytes) {
    return {bytes.data(), static_cast<uint32_t>(bytes.size())};
}

TEST_F(StreamTest, ReadsUnalignedLittleEndianValues) {
    // The single first byte puts the later values at odd offsets. Colour bytes 11 22 33 44 come
    // out as 0x44112233, with the last byte on top; 00 00 C0 3F is 0x3FC00000, or 1.5; a count of
    // 1 precedes 0x1234.
    const Bytes bytes = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x11, 0x22, 0x33, 0x44, 0,
                         0,    0xC0, 0x3F, 1,    0,    0,    0,    0x34, 0x12};
    Stream stream = over(bytes);
    EXPECT_EQ(stream.loadInt8(), -1);
    EXPECT_EQ(stream.loadInt32(), -2);
    EXPECT_EQ(stream.loadRGBACols(), 0x44112233U);
    EXPECT_EQ(stream.loadFloatValid(), 1.5F);
    EXPECT_EQ(stream.loadUInt16Array()[0], 0x1234);
    EXPECT_TRUE(stream.isEnd());
    EXPECT_FALSE(stream.failed());
}

TEST_F(StreamTest, ValidatingReadersRefuseOddFloats) {
    // Read as little-endian, these are negative zero, the smallest denormal, infinity and a NaN.
    // Negative zero compares equal to 0.0, so there only the error shows the refusal.
    const Bytes cases[] = {{0, 0, 0, 0x80}, {1, 0, 0, 0}, {0, 0, 0x80, 0x7F}, {0, 0, 0xC0, 0xFF}};
    for (const Bytes& bytes : cases) {
        Stream stream = over(bytes);
        EXPECT_EQ(stream.loadFloatValid(), 0.0F);
        EXPECT_TRUE(stream.isEnd());
        EXPECT_EQ(takeError(), 0x060D03);
    }
    over(Bytes(4)).loadFloatValid();
    EXPECT_EQ(takeError(), 0);
}

TEST_F(StreamTest, PaddedTextsMoveByWholeWordsAndMustFitTheirDestination) {
    const Bytes bytes = {0, 0, 0, 0, 'a', 'b', 'c', 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0};
    Stream stream = over(bytes);
    uint32_t start = 0;
    uint32_t end = 0;
    char text[4];
    EXPECT_STREQ(stream.viewString4(), "");
    EXPECT_EQ(stream.loadString4(start, end, text, sizeof(text)), 3U);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(std::pair(start, end), std::pair(4U, 8U));

    // The text abcd needs five bytes with its terminator. The refused call leaves the position at
    // 8, so the next call finds the same text and ends at 16.
    stream.loadString4(start, end, text, sizeof(text));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(takeError(), 0x060D08);
    EXPECT_EQ(stream.loadString4(start, end, nullptr, 0), 4U);
    EXPECT_EQ(end, 16U);
}

TEST_F(StreamTest, NoReaderPassesTheEnd) {
    float floats[16];
    // Some arguments would wrap in 32 bits: 0x10000 times 0x10000 gives 0, as does 0x40000000
    // times four bytes, or 0xFFFFFFFF rounded up to a whole word. loadBuffer4NoMalloc fails on its
    // destination, which has 3 bytes for 4. The array readers find a count of 0x40404040.
    const std::function<void(Stream&)> readers[] = {
        [](Stream& s) { s.loadVector3D(); },
        [](Stream& s) { s.viewString(); },
        [](Stream& s) { s.loadBuffer(8); },
        [](Stream& s) { s.loadBuffer4(5); },
        [](Stream& s) { s.loadBuffer4(0xFFFFFFFF); },
        [&](Stream& s) { s.loadBuffer4NoMalloc(4, floats, 3); },
        [&](Stream& s) { s.loadMatrixValid(floats); },
        [](Stream& s) { s.loadVec(0x10000, 0x10000); },
        [](Stream& s) { s.loadIVec(0x40000000, 1); },
        [](Stream& s) { s.loadUInt16Array(); },
        [](Stream& s) { s.loadUInt32ArrayValid(); },
        [](Stream& s) { s.loadByteImageArray(); },
        [](Stream& s) { s.loadDummyByteArray(); },
        [](Stream& s) { s.setPosition(8); },
    };
    const Bytes bytes(7, 0x40);
    for (const auto& read : readers) {
        SCOPED_TRACE(&read - readers);
        Stream stream = over(bytes);
        read(stream);
        EXPECT_TRUE(stream.failed());
        // An array reader may have taken its 4-byte count before it failed.
        EXPECT_LE(stream.getPosition(), 4U);
        EXPECT_EQ(takeError(), 0x060D08);
    }
}

TEST_F(StreamTest, ANegativeCountIsEmptyExceptForSignedArrays) {
    const Bytes bytes(12, 0xFF);
    Stream stream = over(bytes);
    EXPECT_TRUE(stream.loadUInt32ArrayValid().empty());
    EXPECT_TRUE(stream.loadByteArrayValid().empty());
    EXPECT_EQ(takeError(), 0);
    EXPECT_TRUE(stream.loadInt32ArrayValid().empty());
    EXPECT_EQ(takeError(), 0x060D08);
}

TEST_F(StreamTest, MatricesTellWhetherTheyAreTheIdentity) {
    // Holds one whole matrix and one that lacks its last byte; steps of 5 hit the diagonal.
    Bytes bytes(64 + 63);
    for (int i = 0; i < 16; i += 5) {
        const float one = 1.0F;
        std::memcpy(bytes.data() + 4 * i, &one, 4);
    }
    Stream stream = over(bytes);
    float m[16];
    EXPECT_TRUE(stream.loadMatrixValid(m));
    EXPECT_EQ(stream.getPosition(), 64U);
    // False also stands for a matrix that is not the identity, so the error tells the two apart.
    EXPECT_FALSE(stream.loadMatrixValid(m));
    EXPECT_EQ(stream.getPosition(), 64U);
    EXPECT_EQ(takeError(), 0x060D08);
    EXPECT_FALSE(over(Bytes(64)).loadMatrix(m));
}

TEST_F(StreamTest, AShortReadLeavesTheDestinationAsItWas) {
    const std::function<void(Stream&, float*)> readers[] = {
        [](Stream& s, float* out) { s.loadMAT(3, out); },
        [](Stream& s, float* out) { s.loadMATValid(3, out); },
        [](Stream& s, float* out) { EXPECT_FALSE(s.loadMatrix(out)); },
        [](Stream& s, float* out) { EXPECT_FALSE(s.loadMatrixValid(out)); },
    };
    // Eight bytes would fill two floats, so a reader that wrote as it went would spoil the
    // identity. Both floats are NaNs, yet the error expected is the one for length, not the one
    // for odd values.
    const Bytes bytes(8, 0xFF);
    for (const auto& read : readers) {
        SCOPED_TRACE(&read - readers);
        float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Stream stream = over(bytes);
        read(stream, identity);
        EXPECT_EQ(identity[0], 1);
        EXPECT_EQ(identity[1], 0);
        EXPECT_EQ(identity[15], 1);
        EXPECT_EQ(stream.getPosition(), 0U);
        EXPECT_EQ(takeError(), 0x060D08);
    }
    Stream stream = over(bytes);
    const Vector3D vector = stream.loadVector3DValid();
    EXPECT_EQ(vector.x, 0);
    EXPECT_EQ(vector.z, 0);
    EXPECT_EQ(takeError(), 0x060D08);
}

TEST_F(StreamTest, AnArrayMayTakeExactlyTheBytesLeft) {
    for (const uint8_t extra : {0, 1}) {
        Bytes bytes = {static_cast<uint8_t>(3 + extra), 0, 0, 0, 7, 8, 9};
        Stream stream = over(bytes);
        const VyrnBuffer<uint8_t> array = stream.loadByteArrayValid();
        EXPECT_EQ(array.size(), extra ? 0U : 3U);
        EXPECT_EQ(stream.failed(), extra == 1);
        EXPECT_EQ(takeError(), extra ? 0x060D08 : 0);
    }
    Stream stream = over(Bytes(4));
    // The end itself is a valid position; one past it is not.
    EXPECT_TRUE(stream.setPosition(4));
    EXPECT_TRUE(stream.isEnd());
    EXPECT_FALSE(stream.setPosition(5));
    EXPECT_EQ(takeError(), 0x060D08);
}

} // namespace
