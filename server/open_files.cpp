/*
 * Raises and reads the process's open-file limit and works out how many connections fit under it,
 * with 0 for an unlimited or unreadable limit.
 */
#include "open_files.h"

#include <sys/resource.h>

namespace pebbleway_server {

namespace {

// Standard streams, the listening socket, the log, and some to spare.
constexpr size_t kOwnDescriptors = 32;
constexpr size_t kNoCap = static_cast<size_t>(-1);

size_t asSize(rlim_t value) { return value == RLIM_INFINITY ? 0 : static_cast<size_t>(value); }

}  // namespace

size_t raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur != limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return asSize(limit.rlim_cur);
}

size_t openFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  return asSize(limit.rlim_cur);
}

// With a limit of 1024 and 8 workers, 40 descriptors are reserved and 984 connections remain; a
// limit too small for the reserve still gives 1.
size_t connectionCap(size_t limit, size_t workers) {
  if (limit == 0) return kNoCap;
  const size_t reserved = kOwnDescriptors + workers;
  return limit > reserved + 1 ? limit - reserved : 1;
}

}  // namespace pebbleway_server
