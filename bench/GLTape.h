#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// What the library asks of GL, seen from outside it.
///
/// The program that links this file takes over every driver function that the ES 2.0 back end
/// calls by name, and `watchGLTable` puts a tap on each entry of the active GL table; so every
/// driver call the library makes passes through here, and can be counted or kept on a tape.
namespace gl_tape {

/// One driver call as it was made, with copies of what its pointers showed at the time.
struct Call {
    void (*replay)(const Call&) = nullptr;
    const char* name = nullptr;
    uint64_t words[10] = {};
    /// The argument that `data` stands in for on replay, or -1.
    int keptArgument = -1;
    std::vector<uint8_t> data;
};

/// The driver calls of a stretch of work, replayed with no library code between them.
class Tape {
public:
    /// Keeps every driver call from now until `stop`, in place of what was kept before.
    void record();
    void stop();
    /// Makes the kept calls again, in order, into the current context.
    void replay() const;

    const std::vector<Call>& calls() const { return mCalls; }
    /// Empty when every call could be kept whole; else the calls that could not.
    const std::string& problem() const { return mProblem; }

private:
    friend struct Recorder;

    std::vector<Call> mCalls;
    std::string mProblem;
    /// For each vertex attribute: whether its array is on, and the call that last pointed it.
    std::vector<bool> mArrayEnabled;
    std::vector<size_t> mArrayCall;
    uint32_t mArrayBuffer = 0;
    uint32_t mElementBuffer = 0;
};

/// Puts a counting tap on each entry of the active table, and a keeping tap on each entry that
/// is a driver function. Run again after the library makes a new table.
void watchGLTable();

/// Calls through the table's entries, and driver calls, since the process began.
uint64_t tableCalls();
uint64_t driverCalls();

} // namespace gl_tape
