#pragma once
// Reads skeleton JSON files (3.8 layout, 3.7 variants accepted, newer exports
// refused) into SkeletonData. The reader validates everything before any of
// it is used: a malformed file gives one message naming the file and the
// path into it (e.g. "bones[3].parent"), never a half-built skeleton.
#include <memory>
#include <string>

#include "eng/anim/skeleton_data.h"

namespace eng {

class Atlas;

class SkeletonJson {
 public:
  // `atlas` resolves region attachments to texture coordinates; with a null
  // atlas regions keep their geometry only (tools and tests). `scale`
  // multiplies every length. Null and *error set on failure.
  static std::shared_ptr<SkeletonData> parse(const std::string& text, const std::string& fileName,
                                             const Atlas* atlas, float scale, std::string* error);
  // Reads the file through Files; logs and returns null on any failure.
  static std::shared_ptr<SkeletonData> load(const std::string& path, const Atlas* atlas, float scale);
};

}  // namespace eng
