/*
 * Checks how the file handler reads plain and zlib-packed files, which failures end in which
 * status word, and who owns the bytes it returns. A packed file is a 4-byte claimed size followed
 * by a zlib stream. Without a caller's buffer the result lies in memory that the handler uses
 * again, so readBack copies it before the next read.
 */
#include <zlib.h>

#include <cstring>

#include "IO/VyrnFileHandeler.h"
#include "support/EngineTest.h"

namespace {

Bytes contents(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * i >> 3);
    }
    return bytes;
}

Bytes packed(const Bytes& plain, uint32_t claimedSize, int level = Z_DEFAULT_COMPRESSION) {
    uLongf size = compressBound(plain.size());
    Bytes file(4 + size);
    std::memcpy(file.data(), &claimedSize, 4);
    // compress2 replaces size, until then an upper bound, with the true length, to which the file
    // is then cut.
    compress2(file.data() + 4, &size, plain.data(), plain.size(), level);
    file.resize(4 + size);
    return file;
}

class FileHandelerTest : public EngineTest {
protected:
    Bytes readBack(const Bytes& file) {
        int32_t size = 0;
        const uint8_t* data = mHandler->readFileData(mFolder.write("file", file).c_str(), size);
        return data ? Bytes(data, data + size) : Bytes();
    }

    int32_t statusOf(const std::string& path) {
        // Clearing first makes sure that the word returned comes from this read.
        setStatus(kErrNone);
        int32_t size = 0;
        EXPECT_EQ(mHandler->readFileData(path.c_str(), size), nullptr) << path;
        return VyrnError::Instance()->getStatus();
    }

    VyrnFileHandeler* mHandler = VyrnFileHandeler::Instance();
};

TEST_F(FileHandelerTest, PlainAndPackedFilesReadBackTheSame) {
    // The short file after the long one would show bytes or a size left over from it.
    for (const uint32_t size : {5U, 300000U, 70U}) {
        const Bytes plain = contents(size);
        EXPECT_EQ(readBack(plain), plain);
        EXPECT_EQ(readBack(packed(plain, size)), plain);
    }
    // Another level changes the second byte of the zlib header, and such a file is handed back as
    // it is, not unpacked.
    const Bytes otherLevel = packed(contents(100), 100, Z_BEST_COMPRESSION);
    EXPECT_EQ(readBack(otherLevel), otherLevel);
}

TEST_F(FileHandelerTest, AnOverstatedSizeCostsNoMemory) {
    mPorting.largestAllocation = 1 << 20;
    EXPECT_EQ(readBack(packed(contents(100), 1 << 29)), contents(100));
}

TEST_F(FileHandelerTest, FailuresGiveTheirStatusWords) {
    Bytes cut = packed(contents(5000), 5000);
    // Takes away the last byte of the checksum that ends a zlib stream.
    cut.pop_back();
    EXPECT_EQ(statusOf(mFolder.write("understated", packed(contents(5000), 10))), 0x060D0B);
    EXPECT_EQ(statusOf(mFolder.write("cut", cut)), 0x060D0B);
    EXPECT_EQ(statusOf(mFolder.write("header", Bytes{0, 0, 0, 0, 0x78, 0x9C})), 0x060D0B);
    EXPECT_EQ(statusOf(mFolder.write("wraps", packed(contents(9), 0xFFFFFF00))), 0x000505);
    EXPECT_EQ(statusOf(mFolder.write("empty", "")), 0x062500);
    EXPECT_EQ(statusOf(mFolder.path()), 0x062500);
    EXPECT_EQ(statusOf(mFolder.path(std::string(1000, 'x'))), 0x062500);
    mPorting.failingRead = mPorting.reads;
    EXPECT_EQ(statusOf(mFolder.write("short", contents(50))), 0x062500);
    // These failures report through the status word alone and leave no last error.
    EXPECT_EQ(takeError(), 0);
}

TEST_F(FileHandelerTest, TheHandlersOwnBufferIsReusedWhileItFits) {
    int32_t size = 0;
    const uint8_t* first = mHandler->readFileData(mFolder.write("a", contents(2000)).c_str(), size);
    const uint8_t* second =
        mHandler->readFileData(mFolder.write("b", contents(2900)).c_str(), size);
    EXPECT_EQ(first, second);
    EXPECT_EQ(size, 2900);
    const uint8_t* limited =
        mHandler->readFileData(mFolder.write("c", contents(9000)).c_str(), size, 100);
    EXPECT_EQ(limited, first);
    // With a limit of 100 the old buffer still serves, while size tells the file's full 9000.
    EXPECT_EQ(size, 9000);
    EXPECT_EQ(Bytes(limited, limited + 100), contents(100));
}

TEST_F(FileHandelerTest, OnlyTheCallersBufferComesFromTheCallersUnit) {
    VyrnMemoryUnit* unit = startMemoryUnit(createMemoryUnit(4096, 4096, 2));
    readBack(contents(1000));
    EXPECT_EQ(blocksInUse(), 0);

    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    int32_t size = 0;
    ASSERT_TRUE(mHandler->readFileData(mFolder.path("file").c_str(), size, buffer, capacity, 100));
    EXPECT_EQ(Bytes(buffer, buffer + 100), contents(100));
    EXPECT_EQ(size, 1000);
    EXPECT_EQ(capacity, 1100U);
    EXPECT_EQ(blocksInUse(), 1);
    // The block belongs to the caller and goes back before its unit is released.
    VyrnImageFree(buffer);
    releaseMemoryUnit(unit);
}

} // namespace
