#pragma once
// Plain text log lines. Every line goes to stderr and to an optional sink
// (tests capture lines through it; the game may mirror them to a file).
#include <functional>
#include <string>

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; returns the previous one.
LogSink setLogSink(LogSink sink);
// Silences stderr output (the sink still receives every line).
void setLogQuiet(bool quiet);

}  // namespace eng
