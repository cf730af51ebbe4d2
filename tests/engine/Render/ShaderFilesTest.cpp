/*
 * Writes small shader files to a temporary folder and reads them back through the three file
 * functions, checking sizes, the closing NUL and the results for unusable paths.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "GL/VyrnShaderFiles.h"
#include "support/TempDir.h"

namespace {

TEST(ShaderFilesTest, ASourceIsReadWholeAndEndedWithANul) {
    TempDir folder;
    const std::string text = "void main() {}\n";
    const std::string path = folder.write("plain.vert", text);
    // The size counts the closing NUL: 15 characters give 16.
    EXPECT_EQ(getShaderSize(path.c_str()), static_cast<int32_t>(text.size() + 1));
    char* source = nullptr;
    EXPECT_EQ(readShaderSource(path.c_str(), &source), static_cast<int32_t>(text.size() + 1));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(std::string(source), text);
    // The buffer belongs to the caller and is released with free, not delete.
    std::free(source);

    // Four characters and the NUL fill all five bytes; the returned 4 leaves the NUL out.
    char small[5];
    EXPECT_EQ(readShader(path.c_str(), small, 4), 4);
    EXPECT_STREQ(small, "void");
}

TEST(ShaderFilesTest, MissingEmptyAndOverlongPathsGiveNothing) {
    TempDir folder;
    const std::string empty = folder.write("empty.frag", "");
    const std::string missing = folder.path("missing.frag");
    const std::string overlong = folder.path(std::string(256, 'a'));
    for (const std::string& path : {empty, missing, overlong}) {
        // Starting from a non-null pointer proves that a failed read sets it to null.
        char* source = reinterpret_cast<char*>(&source);
        EXPECT_EQ(readShaderSource(path.c_str(), &source), 0) << path;
        EXPECT_EQ(source, nullptr) << path;
    }
    EXPECT_EQ(getShaderSize(missing.c_str()), -1);
    EXPECT_EQ(getShaderSize(overlong.c_str()), -1);
    char buffer[4];
    EXPECT_EQ(readShader(missing.c_str(), buffer, 3), -1);
}

} // namespace
