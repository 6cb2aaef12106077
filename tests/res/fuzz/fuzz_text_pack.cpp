// libFuzzer entry point for the reader of the packed text pack file.
#include "fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::textPack(data, size);
  return 0;
}
