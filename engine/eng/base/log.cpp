/*
 * Formats a printf-style message into one line, then writes it to stderr and the sink under a
 * single mutex that also guards the sink and the quiet flag.
 */
#include "eng/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {
std::mutex gLogMutex;  // the sound worker thread logs too
LogSink gSink;
bool gQuiet = false;
}  // namespace

void log(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures. It consumes its va_list, which is why it runs on a copy and
  // leaves args for the real formatting.
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string line;
  if (n > 0) {
    // One extra byte for the terminator that vsnprintf writes; it is not copied into the line.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    line.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(args);
  while (!line.empty() && line.back() == '\n') line.pop_back();

  std::lock_guard<std::mutex> lock(gLogMutex);
  if (!gQuiet) {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  // The sink runs with the mutex held, so lines reach it one at a time, and it must not call log
  // itself because std::mutex is not recursive.
  if (gSink) gSink(line);
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  LogSink old = std::move(gSink);
  gSink = std::move(sink);
  return old;
}

void setLogQuiet(bool quiet) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gQuiet = quiet;
}

}  // namespace eng
