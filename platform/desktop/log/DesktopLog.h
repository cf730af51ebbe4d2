#pragma once

/// Receives finished lines in place of standard error.
using DesktopLogSink = void (*)(int priority, const char* tag, const char* text);

/// Null sends the lines to standard error again.
void setDesktopLogSink(DesktopLogSink sink);
