/*
 * Reads one generation option at a time into GenerationOptions. parseGenerationOption() matches
 * the name and hands numbers to two parsers that accept a text only if all of it is a number in
 * range. Since true means only that the name was known, the options count only while error is
 * empty.
 */
#include "generation_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pebbleway_server {
namespace {

bool parseLong(const char* text, long long low, long long high, long long& out) {
  // strtoll reads an empty text as 0 with nothing left over, so it would pass for a zero.
  if (!*text) return false;
  char* end = nullptr;
  // Cleared because strtoll sets errno on overflow but does not reset it on success.
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno || *end || value < low || value > high) return false;
  out = value;
  return true;
}

// Seconds with an optional fraction ("4", "0.5"), within [low, high].
bool parseSeconds(const char* text, double low, double high, std::chrono::milliseconds& out) {
  if (!*text) return false;
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  // strtod also reads "nan", which no range comparison would turn down, hence isfinite.
  if (errno || *end || !std::isfinite(value) || value < low || value > high) return false;
  // "0.5" becomes 500 ms; rounding keeps a product that lands just under a whole number from
  // losing one.
  out = std::chrono::milliseconds(static_cast<long long>(std::llround(value * 1000)));
  return true;
}

}  // namespace

bool parseGenerationOption(const std::string& arg, const char* value, GenerationOptions& options, std::string& error) {
  long long n = 0;
  if (arg == "--cache") {
    // An empty folder would quietly turn generation off.
    if (!*value) error = "--cache needs a folder";
    options.cacheDir = value;
  } else if (arg == "--content-seed") {
    if (!parseLong(value, 0, UINT32_MAX, n)) error = std::string("bad content seed ") + value;
    options.contentSeed = static_cast<uint32_t>(n);
  } else if (arg == "--page-limit") {
    // No limit below the first page made on demand is taken.
    if (!parseLong(value, options.firstPage, 99999999, n)) error = std::string("bad page limit ") + value;
    options.pageLimit = static_cast<int>(n);
  } else if (arg == "--generators") {
    if (!parseLong(value, 1, 64, n)) error = std::string("bad generator count ") + value;
    options.workers = static_cast<int>(n);
  } else if (arg == "--generate-wait") {
    if (!parseSeconds(value, 0, 60, options.wait)) error = std::string("bad generation wait ") + value;
  } else if (arg == "--generate-limit") {
    if (!parseSeconds(value, 0.1, 3600, options.timeLimit)) error = std::string("bad generation limit ") + value;
  } else {
    return false;
  }
  return true;
}

const char* generationUsage() {
  return "  --cache=DIR        make pages past the committed ones on demand into DIR\n"
         "  --content-seed=N   seed of the generated pages (default 1105)\n"
         "  --page-limit=N     last page made (default 10000)\n"
         "  --generators=N     pages made at once (default 2)\n"
         "  --generate-wait=S  longest a page link waits for its page (default 4)\n"
         "  --generate-limit=S a generation running longer is cut off (default 60)\n";
}

}  // namespace pebbleway_server
