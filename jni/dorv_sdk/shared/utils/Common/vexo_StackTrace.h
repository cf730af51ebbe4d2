#pragma once

#include "vexo_OS.h"

/// Traces the rest of the enclosing block under the function's own signature.
#define VEXO_TRACE(category) const vexo_StackTrace scopeTrace(category, __PRETTY_FUNCTION__)

/// The same with printf-style arguments after the signature: `VEXO_TRACE_ARGS(c, "(%d)", id)`.
#define VEXO_TRACE_ARGS(category, ...) \
    const vexo_StackTrace scopeTrace(category, __PRETTY_FUNCTION__, __VA_ARGS__)

/// Logs the entry to a scope and its exit with the time spent, indented by depth, provided that
/// the logger passes the trace level and the category. With a print threshold, an entry line is
/// held back until the scope, or one inside it, proves that slow. The tracer's own work does not
/// count towards the times.
class vexo_StackTrace {
public:
    /// The signature is not copied.
    vexo_StackTrace(vexo_uint32 category, const char* signature);
    vexo_StackTrace(vexo_uint32 category, const char* signature, const char* argumentFormat, ...)
        VEXO_PRINTF(4, 5);
    ~vexo_StackTrace();
    vexo_StackTrace(const vexo_StackTrace&) = delete;
    vexo_StackTrace& operator=(const vexo_StackTrace&) = delete;

    /// At 0, where it starts, every line is written at once.
    static void SetPrintThreshold_ms(vexo_time_t threshold) { mPrintThreshold_ms = threshold; }

    /// Frees the pooled line buffers that no open scope holds.
    static void ReleaseIdleBuffers();

private:
    /// Scopes nested deeper are still logged, but left out of the time accounting.
    static constexpr int kMaxDepth = 100;

    static void Init();
    static void AssertDepth();

    void Open(const char* argumentFormat, va_list* arguments);
    void Close() const;
    void PrintExit(vexo_time_t elapsed) const;
    bool InitMessage(bool entry) const;
    void PrintMessage() const;
    void TakeBuffer() const;
    void ReturnBuffer() const;

    static int mDepth;
    static vexo_time_t mPrintThreshold_ms;
    /// The line buffers held by open scopes, innermost on top, and the idle ones. A scope that
    /// finds the held stack full gets a buffer of its own, freed when it is done.
    static char* mMessageBusyStack[kMaxDepth];
    static char* mMessageEmptyStack[kMaxDepth];
    static vexo_uint16 mMessageBusyStackCounter;
    static vexo_uint16 mMessageEmptyStackCounter;
    static char mHyphenLine[kLogLineSize];
    /// By depth, the milliseconds that the tracers nested in the open scope have cost.
    static vexo_time_t mInternalTicksByDepth[kMaxDepth];
    static const vexo_StackTrace* mspLastObject;

    const char* mSignature;
    vexo_time_t mStartTime = 0;
    vexo_time_t mOwnOverhead = 0;
    vexo_int32 mFreeMemoryAtEntry = 0;
    vexo_uint32 mCategory;
    bool mActive;
    /// Scopes nested inside print this one's entry line.
    mutable bool mEntryPrinted = false;
    mutable char* mMessage = nullptr;
    const vexo_StackTrace* mEnclosing = nullptr;
};
