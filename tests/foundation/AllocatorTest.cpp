/*
 * Checks object creation and destruction through a caller-supplied allocator, the shared heap
 * allocator, and the desktop output of Android's log calls. The allocator tests judge by static
 * counters and by the number of live blocks, so a counter is set to 0 before the step it measures.
 */
#include <gmock/gmock.h>

#include <stdlib.h>

#include "DesktopLog.h"
#include "FailingAllocator.h"
#include "android/log.h"
#include "vexo_NativeAllocator.h"

namespace {

struct Plain {
    Plain() { ++constructions; }
    static inline int constructions = 0;
    int value = 7;
};

struct First {
    virtual ~First() = default;
    long first = 1;
};

struct Second {
    virtual ~Second() { ++destructions; }
    static inline int destructions = 0;
    long second = 2;
};

struct Both : First, Second {};

TEST(AllocatorTest, AnAllocatorWithoutMemoryMakesNoObject) {
    FailingAllocator allocator;
    allocator.failFromNow();
    Plain::constructions = 0;
    // A null block must skip the constructor, which the language does only when the `operator new`
    // used is declared not to throw.
    EXPECT_EQ(new (allocator) Plain, nullptr);
    EXPECT_EQ(new (allocator) Plain[3], nullptr);
    EXPECT_EQ(Plain::constructions, 0);
}

TEST(AllocatorTest, AnObjectIsDestroyedThroughAnyOfItsBases) {
    FailingAllocator allocator;
    // As the second polymorphic base, `Second` does not start where the block starts, so freeing
    // needs the address of the whole object, not this pointer.
    Second* object = new (allocator) Both;
    ASSERT_NE(object, nullptr);
    EXPECT_NE(static_cast<void*>(object), dynamic_cast<void*>(object));
    Second::destructions = 0;
    AllocDelete(object, allocator);
    EXPECT_EQ(Second::destructions, 1);
    EXPECT_EQ(allocator.liveBlocks(), 0);
    AllocDelete(static_cast<Plain*>(nullptr), allocator);

    // `Plain` has no virtual function, so `dynamic_cast` cannot be used to find its start;
    // `AllocDelete` must take such types too.
    Plain* plain = new (allocator) Plain;
    EXPECT_EQ(plain->value, 7);
    AllocDelete(plain, allocator);
    EXPECT_EQ(allocator.liveBlocks(), 0);
}

TEST(AllocatorTest, TheNativeAllocatorIsOneObjectOverTheHeap) {
    vexo_NativeAllocator& allocator = vexo_NativeAllocator::Instance();
    EXPECT_EQ(&allocator, &vexo_NativeAllocator::Instance());
    void* block = allocator.malloc(16);
    ASSERT_NE(block, nullptr);
    block = allocator.realloc(block, 4096);
    ASSERT_NE(block, nullptr);
    allocator.free(block);
    allocator.free(nullptr);

    Plain* plain = NativeNew<Plain>();
    ASSERT_NE(plain, nullptr);
    NativeDelete(plain);
}

TEST(DesktopLogTest, WarningsAndWorseReachStandardErrorAndMoreWhenAsked) {
    unsetenv("DORV_LOG_ALL");
    testing::internal::CaptureStderr();
    __android_log_print(ANDROID_LOG_DEBUG, "TAG", "quiet %d", 1);
    __android_log_print(ANDROID_LOG_WARN, "TAG", "loud %d", 2);
    __android_log_print(ANDROID_LOG_FATAL, "TAG", "fatal");
    setenv("DORV_LOG_ALL", "1", 1);
    // The variable set just before already counts here, and stops counting once it is unset.
    __android_log_print(ANDROID_LOG_VERBOSE, "V", "everything %s", "now");
    unsetenv("DORV_LOG_ALL");
    __android_log_print(ANDROID_LOG_INFO, "TAG", "quiet again");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "W/TAG: loud 2\nF/TAG: fatal\nV/V: everything now\n");
}

TEST(DesktopLogTest, ASinkGetsEveryLine) {
    // Static, because the sink is a lambda without captures and cannot reach a local vector.
    static std::vector<std::string> lines;
    lines.clear();
    setDesktopLogSink([](int priority, const char* tag, const char* text) {
        lines.push_back(std::to_string(priority) + tag + text);
    });
    __android_log_print(ANDROID_LOG_VERBOSE, "T", "%s", "v");
    __android_log_print(ANDROID_LOG_ERROR, "T", "%s", "e");
    // Takes the sink away so that it does not go on collecting lines from later tests.
    setDesktopLogSink(nullptr);
    EXPECT_THAT(lines, testing::ElementsAre("2Tv", "6Te"));
}

} // namespace
