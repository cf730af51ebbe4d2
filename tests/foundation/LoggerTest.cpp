/*
 * Drives the logger and last-error singletons and compares what they emit with captured log lines
 * or with the text of log_curr.txt. A log call first has to pass the filter masks, then shows up
 * in LogCapture, and a LogEx line also reaches the file while file logging is on. A formatted last
 * error is sent through the logger too, so one capture watches both. State in the singletons and
 * the stepped clock outlasts a test body, so the fixtures clear it on the way out.
 */
#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/LogCapture.h"
#include "support/SteppedClock.h"
#include "support/TempDir.h"
#include "vexo_LastError.h"
#include "vexo_Logger.h"
#include "vexo_NativeAllocator.h"

namespace {

using testing::EndsWith;
using testing::StartsWith;

constexpr vexo_uint32 kEveryCategory = 0xFFFF;

class LoggerTest : public testing::Test {
protected:
    // Masks, file logging and the error text live in singletons, so without these releases one
    // test's settings would carry over into the next.
    ~LoggerTest() override {
        vexo_Logger::ReleaseInstance();
        vexo_LastError::ReleaseInstance();
        SteppedClock::reset();
    }

    vexo_Logger& logger = vexo_Logger::Instance();
    LogCapture log;
};

/// Runs the test in a folder of its own, where the log file goes.
class LogFileTest : public LoggerTest {
protected:
    // The old directory has to be noted before chdir leaves it. With a null buffer getcwd
    // allocates the path itself, which is why the destructor frees it.
    LogFileTest() : mPrevious(getcwd(nullptr, 0)) { EXPECT_EQ(chdir(folder.path().c_str()), 0); }
    ~LogFileTest() override {
        // The logger goes first, while the log's folder is still the working directory. The base
        // destructor then releases it once more, so ReleaseInstance has to bear a repeated call.
        vexo_Logger::ReleaseInstance();
        EXPECT_EQ(chdir(mPrevious), 0);
        free(mPrevious);
    }

    TempDir folder;

private:
    char* mPrevious;
};

TEST_F(LoggerTest, ALinePassesWhenBothMasksShareABit) {
    struct Case {
        vexo_uint32 categoryMask;
        vexo_uint32 levelMask;
        vexo_Logger::LogLevelType level;
        vexo_uint32 category;
        bool passes;
    };
    // One miss is enough to drop a line: 0x10 shares no bit with category 2, although the error
    // level passes 0x4C. Category 0 has no bits at all, so even full masks reject it.
    for (const Case& c : {Case{0xFFFF, 0xFFFF, vexo_Logger::kDebug, 1, true},
                          Case{0, 0xFFFF, vexo_Logger::kError, 0xFFFF, false},
                          Case{0xFFFF, 0x4C, vexo_Logger::kDebug, 1, false},
                          Case{0xFFFF, 0x4C, vexo_Logger::kError, 2, true},
                          Case{0x10, 0x4C, vexo_Logger::kError, 2, false},
                          Case{0xFFFF, 0xFFFF, vexo_Logger::kError, 0, false}}) {
        logger.SetLogFilterMask(c.categoryMask, c.levelMask);
        log.clear();
        logger.LogEx("a.cpp", 1, "T", c.level, c.category, "line");
        logger.Log(c.level, c.category, "bare");
        EXPECT_EQ(log.lines().size(), c.passes ? 2U : 0U)
            << std::hex << c.categoryMask << " " << c.levelMask << " " << c.level;
    }
}

TEST_F(LoggerTest, LinesGoOutWithTheShortFileNameAndTheLevelsPriority) {
    // LogEx prints "c.cpp" for this mixed path, a deeper cut than one GetShortFileName call makes,
    // which leaves "b\c.cpp".
    logger.LogEx("a/b\\c.cpp", 12, "TAG", vexo_Logger::kWarning, 1, "n=%d %s", 4, "50%");
    logger.LogEx(nullptr, 3, "TAG", vexo_Logger::kPerformance, 1, "fast");
    // Log takes neither tag nor source, and its line goes out under "VEXO" with priority 3 even
    // for kCritical.
    logger.Log(vexo_Logger::kCritical, 1, "bare %d", 1);
    ASSERT_EQ(log.lines().size(), 3U);
    EXPECT_EQ(log.lines()[0].tag, "TAG");
    EXPECT_EQ(log.lines()[0].priority, 5);
    EXPECT_EQ(log.lines()[0].text, "c.cpp(12):\tn=4 50%");
    EXPECT_EQ(log.lines()[1].priority, 2);
    EXPECT_EQ(log.lines()[1].text, "(3):\tfast");
    EXPECT_EQ(log.lines()[2].tag, "VEXO");
    EXPECT_EQ(log.lines()[2].priority, 3);
    EXPECT_EQ(log.lines()[2].text, "bare 1");
}

TEST_F(LoggerTest, LevelsAndFileNamesHaveTheirTexts) {
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kDebug), "DEBUG");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kInfo), " INFO ");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kWarning), "WARNING");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kError), "ERROR ");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kCritical), "CRITIC");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kPerformance), " PRFC ");
    EXPECT_STREQ(vexo_Logger::GetLevelStr(vexo_Logger::kTrace), "UNKNOWN LEVEL");

    // With a slash in the path the cut falls there; the backslash counts once no slash is left.
    EXPECT_STREQ(vexo_Logger::GetShortFileName("a/b\\c.cpp"), "b\\c.cpp");
    EXPECT_STREQ(vexo_Logger::GetShortFileName("b\\c.cpp"), "c.cpp");
    EXPECT_STREQ(vexo_Logger::GetShortFileName("c.cpp"), "c.cpp");
    EXPECT_STREQ(vexo_Logger::GetShortFileName(nullptr), "");
}

TEST_F(LoggerTest, ReleasingTheLoggerRestoresItsStartValues) {
    logger.SetLogFilterMask(0, 0);
    vexo_Logger::ReleaseInstance();
    // Instance is asked again because the fixture's reference was bound before the release.
    // Surviving zero masks would block this line.
    vexo_Logger::Instance().LogEx("a.cpp", 1, "T", vexo_Logger::kDebug, 1, "again");
    EXPECT_EQ(log.lines().size(), 1U);
}

TEST_F(LogFileTest, FileLinesCarryTheUptimeTagAndLevel) {
    // The uptime is 4294967296 + 12345, and the file line shows 12345, its low 32 bits.
    SteppedClock::setUptime((vexo_time_t{1} << 32) + 12345);
    logger.LogEx("dir/x.cpp", 7, "LAST_ERR", vexo_Logger::kError, 1, "Err: %s", "gone");
    EXPECT_EQ(folder.read("log_curr.txt"), "");

    logger.SetLogToFile(true);
    logger.LogEx("dir/x.cpp", 7, "LAST_ERR", vexo_Logger::kError, 1, "Err: %s", "gone");
    logger.Log(vexo_Logger::kError, 1, "never in the file");
    logger.SetLogToFile(false);
    logger.LogEx("x.cpp", 8, "T", vexo_Logger::kError, 1, "after");
    EXPECT_EQ(folder.read("log_curr.txt"), "12345 [LAST_ERR] [ERROR ] x.cpp(7): Err: gone\n");
}

TEST_F(LogFileTest, SwitchingOnAgainStartsTheFileAnew) {
    logger.SetLogToFile(true);
    logger.LogEx("x.cpp", 1, "T", vexo_Logger::kInfo, 1, "old");
    logger.SetLogToFile(true);
    logger.LogEx("x.cpp", 2, "T", vexo_Logger::kInfo, 1, "%s", std::string(600, 'n').c_str());
    // File logging is still on here, so the line has to be readable from the file without
    // switching it off first.
    const std::string text = folder.read("log_curr.txt");
    EXPECT_THAT(text, StartsWith("1000000 [T] [ INFO ] x.cpp(2): nnn"));
    // The limit covers the whole line: 31 characters of prefix, 480 of the 600 letters and the
    // line feed make 512.
    EXPECT_EQ(text.size(), 512U);
    EXPECT_THAT(text, EndsWith("n\n"));
}

TEST_F(LoggerTest, AFormattedLastErrorIsLoggedAndAConstantOneIsNot) {
    vexo_LastError& error = vexo_LastError::Instance();
    EXPECT_STREQ(error.GetLastErrorStr(), "");
    error.SetLastErrorStr(
        "dorv_XML_NODE_NOT_FOUND: The XML node <%s> in parent node <%s> not found.", "scene",
        "dorv");
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].tag, "LAST_ERR");
    EXPECT_EQ(log.lines()[0].priority, 6);
    EXPECT_THAT(log.lines()[0].text,
                EndsWith(":\tErr: dorv_XML_NODE_NOT_FOUND: The XML node <scene> in parent node "
                         "<dorv> not found."));

    error.SetLastErrorConstStr("constant");
    EXPECT_STREQ(error.GetLastErrorStr(), "constant");
    error.SetLastErrorStr("%s", "formatted");
    EXPECT_STREQ(error.GetLastErrorStr(), "formatted");
    error.SetLastErrorConstStr(nullptr);
    EXPECT_STREQ(error.GetLastErrorStr(), "");
    EXPECT_EQ(log.lines().size(), 2U);
}

TEST_F(LoggerTest, ANullFormatEmptiesTheLastErrorSilently) {
    vexo_LastError& error = vexo_LastError::Instance();
    error.SetLastErrorStr("%s", "first");
    log.clear();
    error.SetLastErrorStr(nullptr);
    EXPECT_STREQ(error.GetLastErrorStr(), "");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LoggerTest, ALastErrorKeeps510CharactersAndMayQuoteItself) {
    vexo_LastError& error = vexo_LastError::Instance();
    error.SetLastErrorStr("%s", std::string(600, 'e').c_str());
    EXPECT_EQ(std::string(error.GetLastErrorStr()), std::string(510, 'e'));
    error.SetLastErrorStr("%s", "inner");
    // The argument is the text the error itself holds, so the new text must be composed elsewhere
    // before it replaces the old one.
    error.SetLastErrorStr("outer: %s", error.GetLastErrorStr());
    EXPECT_STREQ(error.GetLastErrorStr(), "outer: inner");
}

TEST_F(LoggerTest, TheLastErrorComesFromTheChosenAllocator) {
    // Drops any object made with the earlier allocator, so that the next Instance call allocates
    // from the chosen one.
    vexo_LastError::ReleaseInstance();
    // Keeps the number of blocks still out. The std:: prefix matters: a plain malloc or free in
    // here would find the member of that name and recurse.
    struct Counting : vexo_IAllocator {
        void* malloc(size_t size) override {
            ++blocks;
            return std::malloc(size);
        }
        void free(void* block) override {
            blocks -= block != nullptr ? 1 : 0;
            std::free(block);
        }
        void* realloc(void* block, size_t size) override { return std::realloc(block, size); }
        int blocks = 0;
    } allocator;
    vexo_LastError::SetAllocator(allocator);
    EXPECT_EQ(&vexo_LastError::GetAllocator(), &allocator);
    vexo_LastError::Instance().SetLastErrorConstStr("x");
    EXPECT_EQ(allocator.blocks, 1);
    vexo_LastError::ReleaseInstance();
    EXPECT_EQ(allocator.blocks, 0);
    // The counting allocator is a local, so the native one must be back in place before the scope
    // ends.
    vexo_LastError::SetAllocator(vexo_NativeAllocator::Instance());
}

} // namespace
