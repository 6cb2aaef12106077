#pragma once
// The rule code reports bad input as plain text lines. It knows no engine, so
// the game points this sink at the engine's log; until then lines go to stderr.
#include <functional>
#include <string>

namespace core {

using LogSink = std::function<void(const std::string&)>;

// An empty sink restores the stderr default.
void setLogSink(LogSink sink);
void logLine(const std::string& line);

}  // namespace core
