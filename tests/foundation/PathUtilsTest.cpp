/*
 * Pins down the path, trimming, number and list helpers, mainly with tables of inputs and expected
 * results. Many helpers come in two forms: one works on character buffers and returns a pointer
 * into the input or a length, the other takes and returns vexo_String. The two forms differ in
 * places, for example when there is no extension or no folder, so each has its own expectations.
 * Failure in the buffer writers shows as -1, and null inputs are tried where a helper accepts
 * them.
 */
#include <gmock/gmock.h>

#include <string>

#include "vexo_PathUtils.h"
#include "vexo_TextUtils.h"

namespace {

// Copies the characters into a std::string, so a temporary result may be passed in: it lives until
// the copy is made.
std::string textOf(const vexo_String& text) {
    return text.c_str();
}

TEST(PathUtilsTest, NormalisingRemovesOnlyWholeDotSegments) {
    struct Case {
        const char* path;
        const char* normalised;
    };
    // A ".." takes the segment before it along if that segment has a separator in front:
    // "a/b/../c" becomes "a/c", but "a/../c" stays. A closing ".." without a separator after it
    // stays too, as does a leading "./". Dots within a name, as in "v1..2", are no segment, and a
    // doubled slash counts as one.
    for (const Case& c :
         {Case{"a/b/../c", "a/c"}, Case{"x/a/b/../../c", "x/c"}, Case{"a/./b", "a/b"},
          Case{"a/./", "a/"}, Case{"../a/b", "../a/b"}, Case{"./a", "./a"},
          Case{"a/../c", "a/../c"}, Case{"/a/b/../c", "/a/c"},
          Case{"build/../scenes/./items.xml", "build/../scenes/items.xml"},
          Case{"/d/v1..2/m", "/d/v1..2/m"}, Case{"/d/a//../c", "/d/c"}, Case{"./x/y/../z", "./x/z"},
          Case{"scenes\\.\\globe\\..\\items.xml", "scenes\\items.xml"}, Case{"a/b/..", "a/b/.."},
          Case{"a/.b/c", "a/.b/c"}, Case{"", ""}}) {
        EXPECT_EQ(textOf(vexo_NormalizePath(c.path, false)), c.normalised) << c.path;
    }
}

TEST(PathUtilsTest, BufferFormsLookOnlyWhereTheyAreTold) {
    const char path[] = "/abc";
    // The results are addresses within the input, so these checks compare pointers and not text.
    // The full search finds the slash at index 0, whereas the search limited to 4 does not look at
    // the first character.
    EXPECT_EQ(vexo_GetShortFileName(path, -1), path + 1);
    EXPECT_EQ(vexo_GetShortFileName(path, 4), path);
    const char nested[] = "x/abc/d";
    // A limit of 0 searches the whole text like -1. With 5, just "x/abc" is examined, so the cut
    // follows the slash at index 1.
    EXPECT_EQ(vexo_GetShortFileName(nested, 0), nested + 6);
    EXPECT_EQ(vexo_GetShortFileName(nested, 5), nested + 2);
    EXPECT_STREQ(vexo_GetShortFileName("a/b\\c", -1), "c");
    EXPECT_EQ(vexo_GetShortFileName(nullptr, -1), nullptr);
    const char empty[] = "";
    EXPECT_EQ(vexo_GetShortFileName(empty, -1), empty);

    EXPECT_STREQ(vexo_GetFileExtension("README", -1), "");
    // Separators are ignored here, so a dot in a folder name counts as the start of an extension.
    EXPECT_STREQ(vexo_GetFileExtension("a.b/c", -1), "b/c");
    EXPECT_STREQ(vexo_GetFileExtension("x.tar.gz", -1), "gz");
    // The limit bounds the search and not the result: the last dot within "x.tar" is at index 1,
    // and the text from there runs to the end of the string.
    EXPECT_STREQ(vexo_GetFileExtension("x.tar.gz", 5), "tar.gz");
    EXPECT_STREQ(vexo_GetFileExtension(".png", 4), "");
    EXPECT_EQ(vexo_GetFileExtension(nullptr, -1), nullptr);
}

TEST(PathUtilsTest, StringFormsSplitAtTheLastSeparatorOfEitherKind) {
    EXPECT_EQ(textOf(vexo_GetShortFileName(vexo_String("a/b\\c.cpp"))), "c.cpp");
    EXPECT_EQ(textOf(vexo_GetShortFileName(vexo_String("c.cpp"))), "c.cpp");
    // Without a dot this form returns the whole name, where the buffer form returns an empty text.
    EXPECT_EQ(textOf(vexo_GetFileExtension(vexo_String("README"))), "README");
    EXPECT_EQ(textOf(vexo_GetFileExtension(vexo_String("m/x.m3g"))), "m3g");
    EXPECT_EQ(textOf(vexo_GetShortFileNameWOExtension("dir/name.tar.gz")), "name.tar");
    EXPECT_EQ(textOf(vexo_GetShortFileNameWOExtension("dir.x/name")), "name");
    // The string form keeps the closing separator; the buffer form tested below drops it.
    EXPECT_EQ(textOf(vexo_GetPath(vexo_String("a/b/c.txt"))), "a/b/");
    EXPECT_EQ(textOf(vexo_GetPath(vexo_String("c.txt"))), "");
    EXPECT_EQ(textOf(vexo_GetPathWithSlash(vexo_String("a/b/c.txt"))), "a/b/");
    EXPECT_EQ(textOf(vexo_GetPathWithSlash(vexo_String("a\\c.txt"))), "a\\");
    // With no folder in the path the answer is "/", which reads as the root and not as the current
    // folder.
    EXPECT_EQ(textOf(vexo_GetPathWithSlash(vexo_String("c.txt"))), "/");
}

TEST(PathUtilsTest, TheFolderPartIsWrittenWithoutItsSeparator) {
    struct Case {
        const char* path;
        size_t size;
        int length;
        const char* folder;
        int slashedLength;
        const char* slashed;
    };
    // The size must include the terminator: "a/b" needs 4 and "a/b/" needs 5, so a size of 4 suits
    // the first and gives -1 for the second. In "a//c" the folder part already ends in a slash,
    // and no further one is added.
    for (const Case& c :
         {Case{"a/b/c.txt", 16, 3, "a/b", 4, "a/b/"}, Case{"c.txt", 16, 0, "", 1, "/"},
          Case{"/c.txt", 16, 0, "", 1, "/"}, Case{"a//c", 16, 2, "a/", 2, "a/"},
          Case{"", 16, 0, "", 1, "/"}, Case{"a/b/c.txt", 3, -1, "", -1, ""},
          Case{"a/b/c.txt", 4, 3, "a/b", -1, ""}, Case{"a/b", 0, -1, "", -1, ""}}) {
        char folder[16] = {};
        EXPECT_EQ(vexo_GetPath(folder, c.path, c.size), c.length) << c.path << ", " << c.size;
        // After -1 the contents of the buffer are left unchecked, so callers should not count on
        // them.
        if (c.length >= 0) {
            EXPECT_STREQ(folder, c.folder) << c.path;
        }
        char slashed[16] = {};
        EXPECT_EQ(vexo_GetPathWithSlash(slashed, c.path, c.size), c.slashedLength) << c.path;
        if (c.slashedLength >= 0) {
            EXPECT_STREQ(slashed, c.slashed) << c.path;
        }
    }
    // The preset letter shows that a null path still writes an empty text.
    char folder[4] = {'x'};
    EXPECT_EQ(vexo_GetPath(folder, nullptr, sizeof(folder)), 0);
    EXPECT_STREQ(folder, "");
    EXPECT_EQ(vexo_GetPath(nullptr, "a/b", 4), -1);
}

TEST(PathUtilsTest, JoiningAddsOneSeparatorWhereNeitherSideHasOne) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    // An empty side adds no separator, so "" and "b" give "b" and not "/b". An existing backslash
    // is accepted as it is.
    for (const Case& c : {Case{"a/", "b", "a/b"}, Case{"a", "b", "a/b"}, Case{"a", "/b", "a/b"},
                          Case{"a\\", "b", "a\\b"}, Case{"", "b", "b"}, Case{"a", "", "a"}}) {
        char buffer[8] = {};
        EXPECT_EQ(vexo_CreatePath(buffer, c.folder, c.name, sizeof(buffer)),
                  static_cast<int>(std::string(c.joined).size()));
        EXPECT_STREQ(buffer, c.joined);
        EXPECT_EQ(textOf(vexo_CreatePath(vexo_String(c.folder), vexo_String(c.name))), c.joined);
        vexo_String path(c.folder);
        vexo_ConcatPath(path, c.name);
        EXPECT_EQ(textOf(path), c.joined);
    }

    char small[4] = {};
    // "a/b" with its terminator fills the 4 bytes exactly, while "ab/c" would need 5.
    EXPECT_EQ(vexo_CreatePath(small, "a", "b", sizeof(small)), 3);
    EXPECT_STREQ(small, "a/b");
    EXPECT_EQ(vexo_CreatePath(small, "ab", "c", sizeof(small)), -1);
    EXPECT_EQ(vexo_CreatePath(nullptr, "a", "b", 8), -1);

    char inPlace[32] = "scenes";
    // The buffer is target and folder at once, so the folder must not be overwritten before it is
    // read. The length is 6 + 1 + 9 = 16.
    EXPECT_EQ(vexo_CreatePath(inPlace, inPlace, "globe.xml", sizeof(inPlace)), 16);
    EXPECT_STREQ(inPlace, "scenes/globe.xml");
}

TEST(PathUtilsTest, WhiteSpaceIsBlanksTabsAndLineFeeds) {
    // The carriage return is not white space here, so it stays and also shields the blank before
    // it.
    EXPECT_STREQ(vexo_TrimLeftWhiteSpaces(" \t\nx \r"), "x \r");
    EXPECT_EQ(vexo_TrimLeftWhiteSpaces(nullptr), nullptr);
    char text[] = "x \t\n";
    vexo_TrimRightWhiteSpaces(text, -1);
    EXPECT_STREQ(text, "x");
    char limited[] = "a b c";
    // Trimming starts at the given length: the blank at index 1 becomes the terminator, and the
    // 'b' behind it is left in memory.
    vexo_TrimRightWhiteSpaces(limited, 2);
    EXPECT_STREQ(limited, "a");
    EXPECT_EQ(limited[2], 'b');
    vexo_TrimRightWhiteSpaces(nullptr, 0);

    EXPECT_EQ(textOf(vexo_TrimLeftWhiteSpaces(vexo_String("  a b "))), "a b ");
    EXPECT_EQ(textOf(vexo_TrimRightWhiteSpaces(vexo_String("  a b \n"))), "  a b");
    EXPECT_EQ(textOf(vexo_TrimRightWhiteSpaces(vexo_String(" \t"))), "");
}

TEST(PathUtilsTest, NumbersAreRecognisedAndReadInAnyBase) {
    struct Numeric {
        const char* text;
        bool numeric;
    };
    // Digits with at most one point qualify, and a lone point passes too. A sign or a leading
    // blank disqualifies the text, although vexo_atoi below reads both.
    for (const Numeric& c :
         {Numeric{"3.14", true}, Numeric{"42", true}, Numeric{".", true}, Numeric{"-1", false},
          Numeric{"3.1.4", false}, Numeric{"", false}, Numeric{" 1", false}}) {
        EXPECT_EQ(vexo_IsNumeric(c.text), c.numeric) << c.text;
        EXPECT_EQ(vexo_IsNumeric(vexo_String(c.text)), c.numeric) << c.text;
    }
    EXPECT_FALSE(vexo_IsNumeric(static_cast<const char*>(nullptr)));

    struct Parsed {
        const char* text;
        int base;
        int length;
        int value;
    };
    // The length counts digits, not characters: " -7" with length 1 still gives -7, while "FF"
    // gives 15. Reading stops at the first digit outside the base, so "9" in base 8 gives 0. Base
    // 1 gives 0 as well, and a value too large is held at INT32_MAX.
    for (const Parsed& c :
         {Parsed{"1f", 16, -1, 31}, Parsed{"-101", 2, -1, -5}, Parsed{"12x", 10, -1, 12},
          Parsed{" -7", 10, 1, -7}, Parsed{"FFz", 16, -1, 255}, Parsed{"FF", 16, 1, 15},
          Parsed{"z", 36, -1, 35}, Parsed{"9", 8, -1, 0}, Parsed{"11", 1, -1, 0},
          Parsed{"7fffffffff", 16, -1, INT32_MAX}}) {
        EXPECT_EQ(vexo_atoi(c.text, c.base, c.length), c.value) << c.text << " in " << c.base;
    }
    EXPECT_EQ(vexo_atoi(nullptr, 16, -1), 0);
}

TEST(PathUtilsTest, ListsAreSplitAtSemicolons) {
    std::vector<std::string> entries;
    // Empty entries are skipped, and the last one is delivered without a closing semicolon.
    vexo_ForEachListEntry(";1;;22;333",
                          [&](const vexo_String& entry) { entries.push_back(entry.c_str()); });
    EXPECT_THAT(entries, testing::ElementsAre("1", "22", "333"));
}

} // namespace
