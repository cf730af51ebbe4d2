/*
 * Exercises the table of function pointers through which the engine reaches the platform layer. A
 * newly constructed table already has its slots filled, so the tests call through it directly and
 * watch the effect on files or on captured log lines. Installing is a separate step that publishes
 * the table's address in the global pVyrnPorting until vyrnUnsetPorting clears it.
 */
#include <gmock/gmock.h>

#include <string>

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "vexo_OS.h"
#include "vexo_VYRN_Porting_api.h"

namespace {

TEST(PortingTest, EverySlotButTheReservedOneIsFilled) {
    const vexo_VYRN_Porting_api table;
    EXPECT_EQ(table.reserved, nullptr);
    // These slots are checked for being set, not for a particular function; the ones further down
    // must be the vexo_ functions themselves.
    const void* slots[] = {reinterpret_cast<const void*>(table.openFile),
                           reinterpret_cast<const void*>(table.closeFile),
                           reinterpret_cast<const void*>(table.read),
                           reinterpret_cast<const void*>(table.write),
                           reinterpret_cast<const void*>(table.fileSize),
                           reinterpret_cast<const void*>(table.uptime),
                           reinterpret_cast<const void*>(table.logPrint),
                           reinterpret_cast<const void*>(table.assertion),
                           reinterpret_cast<const void*>(table.currentThread)};
    for (const void* slot : slots) {
        EXPECT_NE(slot, nullptr);
    }
    EXPECT_EQ(table.malloc, &vexo_malloc);
    EXPECT_EQ(table.free, &vexo_free);
    EXPECT_EQ(table.memset, &vexo_memset);
    EXPECT_EQ(table.memcpy, &vexo_memcpy);
    EXPECT_EQ(table.memmove, &vexo_memmove);
    EXPECT_EQ(table.memcmp, &vexo_memcmp);
    EXPECT_EQ(table.strcpy, &vexo_strcpy);
    EXPECT_EQ(table.strlen, &vexo_strlen);
    EXPECT_EQ(table.strcmp, &vexo_strcmp);
    EXPECT_EQ(table.strncmp, &vexo_strncmp);
    EXPECT_EQ(table.strchr, &vexo_strchr);
    EXPECT_EQ(table.strrchr, &vexo_strrchr);
    EXPECT_EQ(table.strstr, &vexo_strstr);
    EXPECT_EQ(table.strtod, &vexo_strtod);
    EXPECT_EQ(table.strtol, &vexo_strtol);
    EXPECT_EQ(table.sprintf, &vexo_sprintf);
    EXPECT_EQ(table.wcslen, &vexo_wcslen);
    EXPECT_EQ(table.wcstombs, &vexo_wcstombs);
    EXPECT_EQ(table.currentThread(), 0U);
    EXPECT_EQ(table.atoi("12"), 12);
    // Two separate readings can be equal because the clock in the test programs is stepped and
    // does not run by itself.
    EXPECT_EQ(table.uptime(), vexo_get_uptime_ms());
}

TEST(PortingTest, TheOpenSlotAppendsForEveryModeButReadAndWrite) {
    TempDir folder;
    const vexo_VYRN_Porting_api table;
    const std::string path = folder.write("f.txt", "ab");
    // The value 5 stands for a mode that is neither read nor write. Appending is the fallback, so
    // the "ab" already in the file survives.
    void* file = table.openFile(path.c_str(), static_cast<_Vyrn_OpenMode>(5));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(table.write(file, "cd", 2), 2U);
    table.closeFile(file);
    EXPECT_EQ(folder.read("f.txt"), "abcd");

    file = table.openFile(path.c_str(), kVyrnOpenRead);
    EXPECT_EQ(table.fileSize(file), 4U);
    char text[4] = {};
    EXPECT_EQ(table.read(file, text, 4), 4U);
    // Writing through a handle opened for reading reports 0 bytes.
    EXPECT_EQ(table.write(file, "x", 1), 0U);
    table.closeFile(file);

    file = table.openFile(path.c_str(), kVyrnOpenWrite);
    // Opening for writing and closing again is enough to empty the file.
    table.closeFile(file);
    EXPECT_EQ(folder.read("f.txt"), "");
    EXPECT_EQ(table.openFile(folder.path("no/such").c_str(), kVyrnOpenRead), nullptr);
}

TEST(PortingTest, EngineLinesArePrintedAsTheyStand) {
    const vexo_VYRN_Porting_api table;
    LogCapture log;
    char line[64];
    table.sprintf(line, "\t%s %d: ", "VyrnLoader.cpp", 12);
    table.logPrint(line);
    // The slot takes a finished text, not a format. The %s has no argument behind it, so
    // formatting this line again would read one that was not passed.
    table.logPrint("50% of %s");
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[0].text, "\tVyrnLoader.cpp 12: ");
    EXPECT_EQ(log.lines()[1].tag, "VEXO");
    EXPECT_EQ(log.lines()[1].priority, 3);
    EXPECT_EQ(log.lines()[1].text, "50% of %s");
}

TEST(PortingTest, TheAssertSlotLogsOnlyAFalseCondition) {
    const vexo_VYRN_Porting_api table;
    LogCapture log;
    table.assertion("VyrnImage2D.cpp", 40, 1, "potWidth > 0");
    EXPECT_TRUE(log.lines().empty());
    // The condition's own text is the message, and its percent sign has to come through unchanged.
    table.assertion("VyrnImage2D.cpp", 41, 0, "width % 2 == 0");
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].tag, "ASSERT");
    EXPECT_EQ(log.lines()[0].priority, 6);
    EXPECT_EQ(log.lines()[0].text, "VyrnImage2D.cpp(41):\twidth % 2 == 0");
}

TEST(PortingTest, TheTableInstallsTheEngineAndCanDoSoAgain) {
    // The global keeps the address of this object and no copy, so the table has to outlive the
    // time it is installed. Each round unsets it before the object goes out of scope.
    vexo_VYRN_Porting_api table;
    // The second round shows that unsetting leaves nothing behind that would block another
    // install.
    for (int round = 0; round < 2; ++round) {
        table.SetVyrnPorting(204800, 10);
        EXPECT_EQ(pVyrnPorting, &table);
        vyrnUnsetPorting();
        EXPECT_EQ(pVyrnPorting, nullptr);
    }
}

} // namespace
