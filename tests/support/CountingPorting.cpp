/*
 * Each table entry is replaced by a lambda that counts the call, or notes its text, and mostly
 * forwards it to the functions kept in mReal. The lambdas capture nothing, so they become plain
 * function pointers and find their object through gTable, which the constructor sets first.
 */
#include "support/CountingPorting.h"

#include <algorithm>

namespace {

CountingPorting* gTable = nullptr;

} // namespace

CountingPorting::CountingPorting() {
    gTable = this;
    malloc = [](size_t size) {
        // The count before this call is compared, so 0 fails the first allocation and kNever,
        // being -1, fails none.
        const bool fails = gTable->allocations++ == gTable->failingAllocation;
        void* block =
            fails || size > gTable->largestAllocation ? nullptr : gTable->mReal.malloc(size);
        gTable->liveBlocks += block ? 1 : 0;
        return block;
    };
    free = [](void* block) {
        gTable->liveBlocks -= block ? 1 : 0;
        gTable->mReal.free(block);
    };
    openFile = [](const char* path, _Vyrn_OpenMode mode) {
        void* file = gTable->mReal.openFile(path, mode);
        gTable->openFiles += file ? 1 : 0;
        return file;
    };
    closeFile = [](void* file) {
        --gTable->openFiles;
        gTable->mReal.closeFile(file);
    };
    read = [](void* file, void* buffer, uint32_t count) {
        const bool fails = gTable->reads++ == gTable->failingRead;
        // A failing read comes up short instead of returning an error: 7 bytes asked for become 3.
        return gTable->mReal.read(file, buffer, fails ? count / 2 : count);
    };
    logPrint = [](const char* text) { gTable->logLines.emplace_back(text); };
    assertion = [](const char*, int, int condition, const char* text) {
        if (!condition) {
            gTable->failedAssertions.emplace_back(text);
        }
    };
}

int CountingPorting::countLogLines(const std::string& part) const {
    return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const auto& line) {
        return line.find(part) != std::string::npos;
    }));
}
