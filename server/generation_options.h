#pragma once
// How the content server makes pages past the committed ones.
#include <chrono>
#include <cstdint>
#include <string>

#include "difficulty.h"

namespace pebbleway_server {

struct GenerationOptions {
  std::string cacheDir;  // empty: no pages are generated
  uint32_t contentSeed = 1105;
  int firstPage = levels::kLastCommittedPage + 1;
  int pageLimit = 10000; // the last page made
  int workers = 2;       // generations at once
  int queueLimit = 16;   // pages waiting for a worker; more are refused
  std::chrono::milliseconds wait{4000};        // the longest a request waits for its page
  std::chrono::milliseconds timeLimit{60000};  // a generation running longer is cut off
};

// Takes one generation option of the command line (--cache, --content-seed,
// --page-limit, --generators, --generate-wait, --generate-limit). False when
// arg is none of them; `error` is set when its value is bad.
bool parseGenerationOption(const std::string& arg, const char* value, GenerationOptions& options, std::string& error);
// The usage lines of these options.
const char* generationUsage();

}  // namespace pebbleway_server
