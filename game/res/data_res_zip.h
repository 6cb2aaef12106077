#pragma once
// One packed resource, an image or a sound, as its pack index describes it.
#include <cstdint>
#include <string>
#include <vector>

struct DataResZip {
  // The packaged container file of each slice, in order.
  std::vector<std::string> parts;
  // Sound: output path relative to the writable directory; image: a name
  // for the logs.
  std::string name;
  // One byte offset per slice, into the matching container.
  std::vector<std::int32_t> offsets;
  // Image: bytes of the picture, 0 for a plain packaged file. Sound: bytes
  // of the complete file.
  std::int32_t size = 0;
  // Images only: 1 PNG, 2 JPEG, anything else used as stored.
  std::int32_t imageType = 0;
};
