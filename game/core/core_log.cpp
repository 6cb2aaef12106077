/*
 * Sends each line to the installed sink, or to stderr while none is set.
 */
#include "core/core_log.h"

#include <cstdio>

namespace core {
namespace {

LogSink& sink() {
  static LogSink s;
  return s;
}

}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void logLine(const std::string& line) {
  if (sink()) {
    sink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace core
