#pragma once
// One fuzz target body, two ways to run it: as a libFuzzer program (the
// clang fuzz build defines PEBBLEWAY_LIBFUZZER), and in every ordinary build
// through the regression test, which feeds it the seeds and every input
// that once crashed it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace fuzz {

using Body = void (*)(const std::uint8_t* data, std::size_t size);
// Registered bodies by target name; the regression test runs them.
bool registerBody(const char* name, Body body);

// A broken promise of the code under test: abort, so that libFuzzer keeps
// the input and the regression test fails loudly.
inline void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// The first byte the JSON reader looks at: it skips the bytes of a UTF-8
// byte order mark (each on its own, in order) and then white space. '\0'
// when there is none.
inline char firstJsonByte(const std::string& text) {
  std::size_t at = 0;
  for (unsigned char bom : {0xEFu, 0xBBu, 0xBFu})
    if (at < text.size() && static_cast<unsigned char>(text[at]) == bom) ++at;
  at = text.find_first_not_of(" \t\r\n", at);
  return at == std::string::npos ? '\0' : text[at];
}

}  // namespace fuzz

#define PEBBLEWAY_FUZZ_CHECK(cond) ::fuzz::require((cond), #cond)

#ifdef PEBBLEWAY_LIBFUZZER
#define PEBBLEWAY_FUZZ_TARGET(name)                                                     \
  static void name##_body(const std::uint8_t* data, std::size_t size);                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {   \
    name##_body(data, size);                                                            \
    return 0;                                                                           \
  }                                                                                     \
  static void name##_body(const std::uint8_t* data, std::size_t size)
#else
#define PEBBLEWAY_FUZZ_TARGET(name)                                                     \
  static void name##_body(const std::uint8_t* data, std::size_t size);                  \
  [[maybe_unused]] static const bool name##_registered = ::fuzz::registerBody(#name, name##_body); \
  static void name##_body(const std::uint8_t* data, std::size_t size)
#endif
