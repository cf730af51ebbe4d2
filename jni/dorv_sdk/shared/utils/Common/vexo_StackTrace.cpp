#include "vexo_StackTrace.h"

#include <algorithm>

#include "vexo_Logger.h"

namespace {

/// Leaves room in a line for the marker and the terminator.
constexpr int kMaxIndent = kLogLineSize - 2;

bool isTraced(vexo_uint32 category) {
    return vexo_Logger::Instance().Passes(vexo_Logger::kTrace, category);
}

vexo_time_t elapsedBetween(vexo_time_t start, vexo_time_t end) {
    return end > start ? end - start : 0;
}

} // namespace

int vexo_StackTrace::mDepth = 0;
vexo_time_t vexo_StackTrace::mPrintThreshold_ms = 0;
char* vexo_StackTrace::mMessageBusyStack[kMaxDepth];
char* vexo_StackTrace::mMessageEmptyStack[kMaxDepth];
vexo_uint16 vexo_StackTrace::mMessageBusyStackCounter = 0;
vexo_uint16 vexo_StackTrace::mMessageEmptyStackCounter = 0;
char vexo_StackTrace::mHyphenLine[kLogLineSize];
vexo_time_t vexo_StackTrace::mInternalTicksByDepth[kMaxDepth];
const vexo_StackTrace* vexo_StackTrace::mspLastObject = nullptr;

vexo_StackTrace::vexo_StackTrace(vexo_uint32 category, const char* signature)
    : mSignature(signature), mCategory(category), mActive(isTraced(category)) {
    if (mActive) {
        Open(nullptr, nullptr);
    }
}

vexo_StackTrace::vexo_StackTrace(vexo_uint32 category, const char* signature,
                                 const char* argumentFormat, ...)
    : mSignature(signature), mCategory(category), mActive(isTraced(category)) {
    if (mActive) {
        va_list arguments;
        va_start(arguments, argumentFormat);
        Open(argumentFormat, &arguments);
        va_end(arguments);
    }
}

vexo_StackTrace::~vexo_StackTrace() {
    if (mActive) {
        Close();
    }
}

void vexo_StackTrace::ReleaseIdleBuffers() {
    while (mMessageEmptyStackCounter > 0) {
        vexo_free(mMessageEmptyStack[--mMessageEmptyStackCounter]);
    }
}

void vexo_StackTrace::Init() {
    if (mHyphenLine[0] == '\0') {
        vexo_memset(mHyphenLine, '-', sizeof(mHyphenLine));
    }
}

void vexo_StackTrace::AssertDepth() {
    vexo_assert_msg(__FILE__, __LINE__, mDepth <= kMaxDepth ? 1 : 0, "%s", "");
}

void vexo_StackTrace::Open(const char* argumentFormat, va_list* arguments) {
    const vexo_time_t openedAt = vexo_get_uptime_ms();
    mEnclosing = mspLastObject;
    mspLastObject = this;
    ++mDepth;
    AssertDepth();
    if (mDepth < kMaxDepth) {
        mInternalTicksByDepth[mDepth] = 0;
    }

    if (InitMessage(true) && argumentFormat != nullptr) {
        const size_t used = vexo_strlen(mMessage);
        vexo_vsnprintf(mMessage + used, kLogLineSize - used, argumentFormat, *arguments);
    }
    if (mPrintThreshold_ms == 0) {
        PrintMessage();
        ReturnBuffer();
    }

    mFreeMemoryAtEntry = vexo_get_mem_avail();
    mStartTime = vexo_get_uptime_ms();
    mOwnOverhead = elapsedBetween(openedAt, mStartTime);
}

void vexo_StackTrace::Close() const {
    const vexo_time_t now = vexo_get_uptime_ms();
    const vexo_time_t nestedOverhead = mDepth < kMaxDepth ? mInternalTicksByDepth[mDepth] : 0;
    const vexo_time_t elapsed = elapsedBetween(mStartTime + nestedOverhead, now);
    if (elapsed >= mPrintThreshold_ms) {
        PrintMessage();
        PrintExit(elapsed);
    }
    ReturnBuffer();

    AssertDepth();
    if (mDepth <= kMaxDepth) {
        mInternalTicksByDepth[mDepth - 1] +=
            mOwnOverhead + nestedOverhead + elapsedBetween(now, vexo_get_uptime_ms());
    }
    --mDepth;
    mspLastObject = mEnclosing;
}

void vexo_StackTrace::PrintExit(vexo_time_t elapsed) const {
    if (InitMessage(false)) {
        vexo_Logger::Instance().Log(vexo_Logger::kTrace, mCategory, "%s(%u ms %d B)", mMessage,
                                    static_cast<vexo_uint32>(elapsed),
                                    mFreeMemoryAtEntry - vexo_get_mem_avail());
    }
}

bool vexo_StackTrace::InitMessage(bool entry) const {
    TakeBuffer();
    if (mMessage == nullptr) {
        return false;
    }
    // Plain copies: every traced call pays for this, even if its line is never printed.
    Init();
    const auto indent = static_cast<size_t>(std::min(mDepth, kMaxIndent));
    vexo_memcpy(mMessage, mHyphenLine, indent);
    mMessage[indent] = entry ? '>' : '<';
    mMessage[indent + 1] = '\0';
    vexo_strncat(mMessage, mSignature, kMaxIndent - indent);
    return true;
}

void vexo_StackTrace::PrintMessage() const {
    if (mEntryPrinted) {
        return;
    }
    if (mEnclosing != nullptr) {
        mEnclosing->PrintMessage();
    }
    if (mMessage != nullptr) {
        vexo_Logger::Instance().Log(vexo_Logger::kTrace, mCategory, "%s", mMessage);
    }
    mEntryPrinted = true;
}

void vexo_StackTrace::TakeBuffer() const {
    if (mMessage != nullptr) {
        return;
    }
    mMessage = mMessageEmptyStackCounter > 0 ? mMessageEmptyStack[--mMessageEmptyStackCounter]
                                             : static_cast<char*>(vexo_malloc(kLogLineSize));
    if (mMessage != nullptr && mMessageBusyStackCounter < kMaxDepth) {
        mMessageBusyStack[mMessageBusyStackCounter++] = mMessage;
    }
}

void vexo_StackTrace::ReturnBuffer() const {
    if (mMessage == nullptr) {
        return;
    }
    char** const busyEnd = mMessageBusyStack + mMessageBusyStackCounter;
    char** const held = std::find(mMessageBusyStack, busyEnd, mMessage);
    const bool pooled = held != busyEnd;
    // Scopes close in the reverse order of their opening, so a held buffer is always the top one.
    vexo_assert_msg(__FILE__, __LINE__, !pooled || held + 1 == busyEnd ? 1 : 0, "%s", "");
    if (pooled) {
        std::copy(held + 1, busyEnd, held);
        --mMessageBusyStackCounter;
    }
    if (pooled && mMessageEmptyStackCounter < kMaxDepth) {
        mMessageEmptyStack[mMessageEmptyStackCounter++] = mMessage;
    } else {
        vexo_free(mMessage);
    }
    mMessage = nullptr;
}
