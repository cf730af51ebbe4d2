/*
 * Sends desktop log lines to the newest live capture through a static pointer, because the sink is
 * a plain function. Captures must end in reverse order of creation, since each destructor puts
 * back the one it found when it was built.
 */
#include "support/LogCapture.h"

#include <algorithm>

#include "DesktopLog.h"

LogCapture::LogCapture() {
    sInnermost = this;
    setDesktopLogSink(record);
}

LogCapture::~LogCapture() {
    sInnermost = mEnclosing;
    // Only the outermost capture removes the sink.
    if (sInnermost == nullptr) {
        setDesktopLogSink(nullptr);
    }
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> texts;
    for (const Line& line : mLines) {
        texts.push_back(line.text);
    }
    return texts;
}

size_t LogCapture::count(const std::string& part) const {
    return std::count_if(mLines.begin(), mLines.end(), [&](const Line& line) {
        return line.text.find(part) != std::string::npos;
    });
}

void LogCapture::record(int priority, const char* tag, const char* text) {
    sInnermost->mLines.push_back({priority, tag, text});
}
