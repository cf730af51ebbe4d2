#pragma once

#include <string>
#include <vector>

/// Collects every line written to the Android log during its lifetime, and keeps those lines off
/// standard error. Of nested captures, the innermost gets them.
class LogCapture {
public:
    struct Line {
        int priority;
        std::string tag;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return mLines; }
    std::vector<std::string> texts() const;
    /// How many lines contain the text.
    size_t count(const std::string& part) const;
    bool contains(const std::string& part) const { return count(part) > 0; }
    void clear() { mLines.clear(); }

private:
    static void record(int priority, const char* tag, const char* text);

    static inline LogCapture* sInnermost = nullptr;

    LogCapture* mEnclosing = sInnermost;
    std::vector<Line> mLines;
};
