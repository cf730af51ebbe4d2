/*
 * Checks the string class against literal results: searching, cutting, comparing, changing in
 * place, and its behaviour when memory runs out. An allocator that counts live blocks and can be
 * told to fail shows which allocator a string draws from, and that a failed change leaves the old
 * text readable. Most results pass through one helper that turns a string into a standard one by
 * pointer and length.
 */
#include <gmock/gmock.h>

#include <string>

#include "FailingAllocator.h"
#include "vexo_String.h"

namespace {

std::string textOf(const vexo_String& text) {
    // Taking the stored length, and not the terminator, makes a wrong size show up as a different
    // text.
    return {text.c_str(), text.size()};
}

TEST(StringTest, TheEmptyTextIsAllocatedAndTerminated) {
    FailingAllocator allocator;
    vexo_String empty(allocator);
    EXPECT_EQ(empty.size(), 0U);
    EXPECT_TRUE(empty.empty());
    ASSERT_NE(empty.c_str(), nullptr);
    EXPECT_EQ(empty.c_str()[0], '\0');
    // Even an empty text owns a block, which is why its pointer can be read without a null check.
    EXPECT_EQ(allocator.liveBlocks(), 1);
    EXPECT_EQ(vexo_String().c_mbstr()[0], '\0');
}

TEST(StringTest, SearchesGiveMinusOneWhenNothingIsFound) {
    const vexo_String text("a/bx/c");
    EXPECT_EQ(text.find('x'), 3);
    // Starting at the very end is allowed and finds nothing.
    EXPECT_EQ(text.find('x', text.size()), -1);
    EXPECT_EQ(text.find('q'), -1);
    // The second argument is the lowest index the backward search may reach, unlike in
    // std::string. The last slash is at 4, so a limit of 0 finds it and a limit of 5 does not.
    EXPECT_EQ(text.rfind('/', 0), 4);
    EXPECT_EQ(text.rfind('/', 5), -1);
    EXPECT_EQ(text.find("bx"), 2);
    EXPECT_EQ(text.find(vexo_String("/c"), 3), 4);
    // The third argument limits how much of the pattern counts: two characters match "/c" at 4,
    // while three would need the z.
    EXPECT_EQ(text.find("/cz", 0, 2), 4);
    EXPECT_EQ(text.find("/cz", 0, 3), -1);
    EXPECT_EQ(text.find("a", 6), -1);
}

TEST(StringTest, SubstringsStopAtTheEnd) {
    const vexo_String text("hello");
    EXPECT_EQ(textOf(text.substr(1, 3)), "ell");
    EXPECT_EQ(textOf(text.substr(2)), "llo");
    EXPECT_EQ(textOf(text.substr(3, 100)), "lo");
    EXPECT_TRUE(text.substr(5, 5).empty());
    // A start beyond the end gives an empty text, where std::string would throw.
    EXPECT_TRUE(text.substr(8, 5).empty());
}

TEST(StringTest, ComparisonsAreByteWise) {
    const vexo_String abc("abc");
    // The index equal to the length reads the terminator.
    EXPECT_EQ(abc.at(3), '\0');
    EXPECT_EQ(abc.at(1), 'b');
    // The count limits both sides, so only "abc" of the longer text is compared.
    EXPECT_EQ(abc.compare(0, 3, "abcdef"), 0);
    EXPECT_NE(abc.compare(1, 2, "bd"), 0);
    EXPECT_LT(abc.compare("abd"), 0);
    EXPECT_TRUE(abc == "abc");
    EXPECT_TRUE(abc != vexo_String("ab"));

    // The last entry is a byte above 0x7F. It must sort after z, which holds only if bytes are
    // compared as unsigned.
    const char* ordered[] = {"", "a", "ab", "b", "z", "\xE9"};
    for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
        EXPECT_TRUE(vexo_String(ordered[i]) < vexo_String(ordered[i + 1])) << i;
        EXPECT_FALSE(vexo_String(ordered[i + 1]) < vexo_String(ordered[i])) << i;
    }
    EXPECT_FALSE(abc < abc);
}

TEST(StringTest, AppendingAndAssigningKeepTheLength) {
    vexo_String text("ab");
    text += 'c';
    EXPECT_EQ(textOf(text), "abc");
    EXPECT_EQ(text.size(), 3U);
    text += vexo_String("de");
    text += "f";
    EXPECT_EQ(textOf(text), "abcdef");
    text = 'x';
    EXPECT_EQ(textOf(text), "x");
    EXPECT_EQ(text.size(), 1U);
    text = vexo_String(3, 'z');
    EXPECT_EQ(textOf(text), "zzz");
    text.clear();
    EXPECT_TRUE(text.empty());

    EXPECT_EQ(textOf(vexo_String("a") + vexo_String("b") + "c" + 'd'), "abcd");
    EXPECT_EQ(textOf("x" + vexo_String("y")), "xy");
    EXPECT_EQ(textOf('x' + vexo_String("z")), "xz");
}

TEST(StringTest, ErasingRemovesAtMostTheRest) {
    struct Case {
        unsigned position;
        unsigned count;
        const char* result;
    };
    // A count past the end is cut to what is left: from 3, only two of the ten characters exist. A
    // position at the end removes nothing.
    for (const Case& c :
         {Case{1, 2, "hlo"}, Case{3, 10, "hel"}, Case{5, 1, "hello"}, Case{0, 5, ""}}) {
        vexo_String text("hello");
        text.erase(c.position, c.count);
        EXPECT_EQ(textOf(text), c.result) << c.position << ", " << c.count;
        EXPECT_EQ(text.size(), std::string(c.result).size());
    }
}

TEST(StringTest, ItsOwnTextCanBeAssignedAndAppended) {
    vexo_String text("hello");
    // The source lies inside the string's own buffer, so that buffer must not be freed or
    // overwritten before the text has been read.
    text = text.c_str() + 1;
    EXPECT_EQ(textOf(text), "ello");
    text = text.c_str();
    EXPECT_EQ(textOf(text), "ello");
    text += text;
    EXPECT_EQ(textOf(text), "elloello");
    // Growing may move the buffer while the argument still points into it. The tail from index 4
    // is "ello", giving 8 + 4 = 12 characters.
    text += text.c_str() + 4;
    EXPECT_EQ(textOf(text), "elloelloello");
    text = text;
    EXPECT_EQ(textOf(text), "elloelloello");
}

TEST(StringTest, ACopyTakesTheSourcesAllocatorAndAnAssignmentKeepsItsOwn) {
    FailingAllocator allocator;
    vexo_String source(allocator);
    source = "text";
    const vexo_String copy(source);
    EXPECT_EQ(allocator.liveBlocks(), 2);
    vexo_String native("other");
    native = source;
    // The count stays at 2 because native stores the text in memory from its own allocator.
    EXPECT_EQ(allocator.liveBlocks(), 2);
    EXPECT_EQ(textOf(source.substr(1)), "ext");
    EXPECT_EQ(textOf(native), "text");
}

TEST(StringTest, WithoutMemoryTheTextStaysAsItWas) {
    FailingAllocator allocator;
    vexo_String text(allocator);
    text = "keep";
    allocator.failFromNow();
    text = "other";
    text += "more";
    text += 'c';
    text.erase(1, 1);
    // Clearing needs memory as well, so here it leaves the text alone.
    text.clear();
    // The substring is a new string whose block cannot be had, and it reads as empty.
    EXPECT_EQ(textOf(text.substr(0)), "");
    // Erasing works in place, so only the shrinking of its buffer failed.
    EXPECT_EQ(textOf(text), "kep");
    allocator.failNever();
    text += "t";
    EXPECT_EQ(textOf(text), "kept");
}

TEST(StringTest, AppendingFallsBackToAFreshBlockWhenReallocationFails) {
    FailingAllocator allocator;
    vexo_String text(allocator);
    text = "ab";
    allocator.failReallocations();
    text += "cd";
    EXPECT_EQ(textOf(text), "abcd");
    // One live block means the old one was freed after its text had been copied over.
    EXPECT_EQ(allocator.liveBlocks(), 1);
}

TEST(StringTest, DuplicatesAreTerminatedAndMeasured) {
    FailingAllocator allocator;
    vexo_uint32 length = 0;
    char* copy = vexo_String::strdup("abc", allocator, length);
    EXPECT_EQ(length, 3U);
    EXPECT_STREQ(copy, "abc");
    // The caller owns the duplicate and gives it back to the allocator that made it.
    allocator.free(copy);
    allocator.failFromNow();
    EXPECT_EQ(vexo_String::strdup("abc", allocator, length), nullptr);
}

} // namespace
