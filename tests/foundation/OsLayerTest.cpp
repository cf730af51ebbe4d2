/*
 * Checks the platform layer group by group: files, temporary path, clock, number and text helpers,
 * logging, assertions, sound and math. Where log output matters, a LogCapture is made before the
 * calls under test and its lines are read back as tag, priority and text. Most file tests work
 * inside a TempDir. The uptime test calls a second copy of the clock source, compiled into its own
 * namespace, because the plain name leads to the stepped clock. Locale and temporary path belong
 * to the whole process, so a change to them lasts beyond the call that makes it.
 */
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <string>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vexo_OS.h"

// The real clock, which every test program replaces with a stepped one, under a name of its own.
namespace real {
#include "vexo_Clock.cpp"
} // namespace real

namespace {

using testing::StartsWith;

// Priorities as Android's log numbers them. Plain vexo_Log lines use 3, while the level text
// "DEBUG" maps to 2.
constexpr int kVerbose = 2;
constexpr int kDebug = 3;
constexpr int kError = 6;

TEST(OsLayerTest, APathMustLeaveRoomForItsTerminator) {
    TempDir folder;
    const std::string base = folder.path();
    // Pads the path to exactly 255 characters, which with the terminator fill 256. One more letter
    // makes the path that has to be refused.
    const std::string fits = base + std::string(255 - base.size(), 'f');
    const std::string tooLong = fits + "g";
    ASSERT_EQ(fits.size(), 255U);

    LogCapture log;
    folder.write(fits.substr(base.size()), "x");
    vexo_FileHandle file = vexo_OpenFile(fits.c_str(), kOpenRead);
    EXPECT_NE(file, nullptr);
    vexo_CloseFile(file);
    EXPECT_EQ(vexo_OpenFile(tooLong.c_str(), kOpenRead), nullptr);
    // Two opens leave one line: the path that is too long is turned down without a log entry.
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].tag, "FS");
    EXPECT_EQ(log.lines()[0].priority, kVerbose);
    EXPECT_THAT(log.lines()[0].text, testing::EndsWith("Open File " + fits + " Succeeded"));
}

TEST(OsLayerTest, AFailedOpenIsLoggedWithItsPath) {
    TempDir folder;
    LogCapture log;
    // The %s is part of the file name and has to come out unchanged, which it would not if the
    // path were used as a format.
    const std::string missing = folder.path("missing%s.txt");
    EXPECT_EQ(vexo_OpenFile(missing.c_str(), kOpenRead), nullptr);
    EXPECT_EQ(vexo_OpenFile(missing.c_str(), static_cast<vexo_OpenMode>(3)), nullptr);
    // Both opens fail, yet there is a single line, so a null handle does not imply a log entry.
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_THAT(log.lines()[0].text, testing::EndsWith("Open File " + missing + " Error"));
}

TEST(OsLayerTest, FilesAreWrittenAppendedAndReadBack) {
    TempDir folder;
    const std::string path = folder.path("data.bin");
    vexo_FileHandle file = vexo_OpenFile(path.c_str(), kOpenWrite);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(vexo_Write(file, "hello", 5), 5U);
    vexo_CloseFile(file);
    file = vexo_OpenFileW(path.c_str(), kOpenAppend);
    EXPECT_EQ(vexo_Write(file, " world", 6), 6U);
    vexo_CloseFile(file);

    file = vexo_OpenFile(path.c_str(), kOpenRead);
    char text[16] = {};
    EXPECT_EQ(vexo_Read(file, text, 3), 3U);
    EXPECT_EQ(vexo_GetFileSize(file), 11U);
    // The size rewinds the stream, wherever it stood.
    EXPECT_EQ(vexo_Read(file, text, sizeof(text)), 11U);
    EXPECT_STREQ(text, "hello world");
    vexo_CloseFile(file);
    vexo_CloseFile(nullptr);

    EXPECT_EQ(vexo_DeleteFileW(path.c_str()), 0);
    // Deleting what is already gone is reported as -1, not passed over.
    EXPECT_EQ(vexo_DeleteFileW(path.c_str()), -1);
}

TEST(OsLayerTest, AFolderHasNoSize) {
    TempDir folder;
    vexo_FileHandle file = vexo_OpenFile(folder.path().c_str(), kOpenRead);
    // Linux lets a folder be opened for reading, so a handle alone does not prove a regular file;
    // the size of 0 has to cover this case.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(vexo_GetFileSize(file), 0U);
    vexo_CloseFile(file);
}

TEST(OsLayerTest, AWriteToAFullDeviceComesUpShort) {
    vexo_FileHandle file = vexo_OpenFile("/dev/full", kOpenWrite);
    ASSERT_NE(file, nullptr);
    // Writes to /dev/full fail for want of space. A buffered write would appear to succeed and
    // fail at the close, so a result of 0 means that the bytes were pushed to the device before
    // the call returned.
    EXPECT_EQ(vexo_Write(file, "abc", 3), 0U);
    vexo_CloseFile(file);
}

TEST(OsLayerTest, TheTemporaryFolderIsKept) {
    wchar_t path[kMaxPathSize] = {};
    vexo_SetTempPath(L"/tmp/globe");
    vexo_GetTempPath(path);
    EXPECT_EQ(std::wcscmp(path, L"/tmp/globe"), 0);
}

TEST(OsLayerTest, ALongTemporaryFolderIsCutToLeaveRoomForItsTerminator) {
    for (const size_t length : {kMaxPathSize - 1, kMaxPathSize, kMaxPathSize + 40}) {
        SCOPED_TRACE(length);
        const std::wstring folder(length, L'd');
        vexo_SetTempPath(folder.c_str());
        // Left without initial values on purpose of the check below: it reads up to the
        // terminator, which vexo_GetTempPath has to supply even for a folder that was cut.
        wchar_t path[kMaxPathSize];
        vexo_GetTempPath(path);
        EXPECT_EQ(std::wstring(path), folder.substr(0, kMaxPathSize - 1));
    }
}

TEST(OsLayerTest, TheUptimeIsTheMonotonicClockInMilliseconds) {
    const auto milliseconds = [](const timespec& time) {
        return static_cast<vexo_time_t>(time.tv_sec) * 1000 +
               static_cast<vexo_time_t>(time.tv_nsec) / 1000000;
    };
    // Milliseconds in 32 bits would wrap after about 49.7 days of uptime.
    static_assert(sizeof(vexo_time_t) == 8);
    timespec before{};
    timespec after{};
    clock_gettime(CLOCK_MONOTONIC, &before);
    const vexo_time_t uptime = real::vexo_get_uptime_ms();
    clock_gettime(CLOCK_MONOTONIC, &after);
    // Both bounds drop the part below a millisecond, so they hold even if all three readings fall
    // within the same one.
    EXPECT_GE(uptime, milliseconds(before));
    EXPECT_LE(uptime, milliseconds(after));
}

TEST(OsLayerTest, NumbersAreReadWithAPointWhateverTheLocale) {
    // A locale whose decimal point is a comma, as a JVM may adopt from its user.
    TempDir folder;
    const std::string command =
        "localedef -c -i de_DE -f UTF-8 " + folder.path("de_DE.UTF-8") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // glibc looks for locales under LOCPATH, so it has to be set before setlocale asks for the one
    // just built.
    setenv("LOCPATH", folder.path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    EXPECT_DOUBLE_EQ(std::strtod("0,5", nullptr), 0.5) << "the comma locale is in use";

    EXPECT_DOUBLE_EQ(vexo_atof("0.5"), 0.5);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(vexo_strtod("1.25;2", &end), 1.25);
    EXPECT_EQ(*end, ';');
    EXPECT_DOUBLE_EQ(vexo_wcstod(L"2.5", nullptr), 2.5);
    // The locale applies to the whole process, and a comma left as the decimal point would reach
    // the tests that follow.
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

TEST(OsLayerTest, IntegersBecomeDigits) {
    struct Case {
        int value;
        int base;
        const char* text;
    };
    // Base 16 gives capital letters and base 1 gives an empty text. INT32_MIN has no positive
    // counterpart in an int, so simply negating the value before taking digits would overflow.
    for (const Case& c : {Case{0, 10, "0"}, Case{-42, 10, "-42"}, Case{255, 16, "FF"},
                          Case{5, 2, "101"}, Case{INT32_MIN, 10, "-2147483648"}, Case{12, 1, ""}}) {
        // The first character is preset so that the empty result for base 1 counts only if a
        // terminator was really written.
        char buffer[40] = {'?'};
        EXPECT_EQ(vexo_itoa(c.value, buffer, c.base), buffer);
        EXPECT_STREQ(buffer, c.text) << c.value << " in base " << c.base;
    }
}

TEST(OsLayerTest, CaseChangesOnlyTouchAsciiLetters) {
    // The bytes E9 and C9 are a small and a capital letter in Latin-1. They have to stay as they
    // are in both directions, so the result must not depend on a character set.
    char text[] = "aZ9-\xE9\xC9z";
    EXPECT_STREQ(vexo_strupr(text), "AZ9-\xE9\xC9Z");
    EXPECT_STREQ(vexo_strlwr(text), "az9-\xE9\xC9z");
}

TEST(OsLayerTest, TextFunctionsKeepTheirOddResults) {
    char buffer[8] = {};
    // A cut text returns 0, where the standard snprintf would return the full length of 13.
    // Callers cannot use the result to size a buffer.
    EXPECT_EQ(vexo_snprintf(buffer, sizeof(buffer), "%s", "much too long"), 0);
    EXPECT_STREQ(buffer, "much to");
    EXPECT_EQ(vexo_sprintf(buffer, "%d", 1234), 4);

    char copy[4] = {'x', 'x', 'x', 'x'};
    // A null target returns the given count, 255; otherwise the result is the source length, 3,
    // even if just 2 characters were copied.
    EXPECT_EQ(vexo_mbscpy(nullptr, "abc", 255), 255U);
    EXPECT_EQ(vexo_mbscpy(copy, "abc", 2), 3U);
    // The cut copy gets no terminator, so the four bytes are compared by length and not as a C
    // string.
    EXPECT_EQ(std::string(copy, 4), "abxx");

    // vexo_wtof yields 0 for a text that vexo_wcstod below reads as 2.5, so the two cannot be
    // exchanged.
    EXPECT_EQ(vexo_wtof(L"2.5"), 0.0);
    EXPECT_EQ(vexo_wcstombs(buffer, L"abc", 3), 0U);
    EXPECT_EQ(vexo_snwprintf(nullptr, 0, L"x"), -1);
    EXPECT_EQ(vexo_wcstok(nullptr, L" "), nullptr);

    EXPECT_DOUBLE_EQ(vexo_atof("0.5"), 0.5);
    char* end = nullptr;
    EXPECT_DOUBLE_EQ(vexo_strtod("1.25x", &end), 1.25);
    EXPECT_EQ(*end, 'x');
    wchar_t* wideEnd = nullptr;
    EXPECT_DOUBLE_EQ(vexo_wcstod(L"2.5", &wideEnd), 2.5);
    EXPECT_EQ(vexo_strtol("ff", nullptr, 16), 255);
    EXPECT_EQ(vexo_atoi(" -17x"), -17);
    EXPECT_EQ(vexo_atoi("99999999999"), INT32_MAX);
    EXPECT_EQ(vexo_atoi(""), 0);
}

TEST(OsLayerTest, MemoryFunctionsFillBytes) {
    unsigned char block[4] = {};
    // The count is in bytes and the low byte of the value fills them: 0x1234 over 3 bytes writes
    // 0x34 three times and leaves the fourth alone.
    EXPECT_EQ(vexo_memset16(block, 0x1234, 3), block);
    EXPECT_EQ(block[0], 0x34);
    EXPECT_EQ(block[2], 0x34);
    EXPECT_EQ(block[3], 0);
    vexo_free(nullptr);
    EXPECT_EQ(vexo_get_mem_avail(), 0);
    EXPECT_EQ(vexo_get_process_used_memory(), 0);
}

TEST(OsLayerTest, LevelTextsGiveAndroidPriorities) {
    struct Case {
        const char* level;
        int priority;
    };
    // The texts must match to the blank: "ERROR " gives 6, but "ERROR" falls back to 2, as do
    // "DEBUG" and the other texts without a priority of their own.
    for (const Case& c :
         {Case{"CRITIC", 7}, Case{"ERROR ", 6}, Case{"WARNING", 5}, Case{" INFO ", 4},
          Case{"DEBUG", 2}, Case{"DBG", 2}, Case{" PRFC ", 2}, Case{"ERROR", 2}}) {
        EXPECT_EQ(GetLogLevel(c.level), c.priority) << '"' << c.level << '"';
    }
}

TEST(OsLayerTest, LogLinesCarryTheirSourceAndPrintPercentSignsLiterally) {
    LogCapture log;
    // The percent sign arrives inside an argument, so the finished text must not serve as a format
    // a second time.
    vexo_Log("%s %d", "plain%d", 5);
    vexo_LogEx("x%s.cpp", 7, "TAG", "ERROR ", "value %s", "100%");
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[0].tag, "VEXO");
    EXPECT_EQ(log.lines()[0].priority, kDebug);
    EXPECT_EQ(log.lines()[0].text, "plain%d 5");
    EXPECT_EQ(log.lines()[1].tag, "TAG");
    EXPECT_EQ(log.lines()[1].priority, kError);
    EXPECT_EQ(log.lines()[1].text, "x%s.cpp(7):\tvalue 100%");
}

TEST(OsLayerTest, ALongLogLineIsCutTo511Characters) {
    LogCapture log;
    const std::string message(600, 'm');
    vexo_LogEx("f.cpp", 1, "T", "DEBUG", "%s", message.c_str());
    ASSERT_EQ(log.lines().size(), 1U);
    // The cap includes the source prefix: 10 characters of "f.cpp(1):" and tab leave room for 501
    // of the 600 letters.
    EXPECT_EQ(log.lines()[0].text.size(), 511U);
    EXPECT_THAT(log.lines()[0].text, StartsWith("f.cpp(1):\tmmm"));
}

TEST(OsLayerTest, OnlyAFalseAssertionIsLogged) {
    LogCapture log;
    vexo_assert_msg("a.cpp", 3, 1, "holds");
    vexo_assert_msg("a.cpp", 4, 0, "count %d", 2);
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].tag, "ASSERT");
    EXPECT_EQ(log.lines()[0].priority, kError);
    EXPECT_EQ(log.lines()[0].text, "a.cpp(4):\tcount 2");
}

TEST(OsLayerTest, SoundPlaysNothingButAnswersByKind) {
    vexo_SoundHandle sound = vexo_InitSound(nullptr, 0);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(vexo_PlaySound(sound, "a.wav", kSoundSync), 2);
    EXPECT_EQ(vexo_PlaySound(sound, "a.wav", kSoundAsync), 0);
    EXPECT_EQ(vexo_PlaySound(sound, "a.wav", kSoundLoop), 1);
    // A missing file name answers 1 even for kSoundSync, which otherwise gives 2, so the name
    // counts before the kind.
    EXPECT_EQ(vexo_PlaySound(sound, nullptr, kSoundSync), 1);
    EXPECT_EQ(vexo_StopSound(sound), -1);
    vexo_CloseSound(sound);
}

TEST(OsLayerTest, MathIsWorkedInDoublePrecision) {
    EXPECT_FLOAT_EQ(vexo_sin(0.5f), static_cast<float>(std::sin(0.5)));
    EXPECT_FLOAT_EQ(vexo_cos(0.5f), static_cast<float>(std::cos(0.5)));
    EXPECT_FLOAT_EQ(vexo_powf(2.0f, 10.0f), 1024.0f);
    EXPECT_FLOAT_EQ(vexo_sqrtf(9.0f), 3.0f);
    EXPECT_GE(vexo_rand(), 0);
}

} // namespace
