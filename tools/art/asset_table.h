#pragma once
// The table of generated assets: pictures and their sizes, the rectangles the
// game cuts out of them, skeletons with their clips, and plain output files.
#include <string>
#include <vector>

namespace art {

struct ImageSpec {
  std::string path;  ///< relative to the asset root, e.g. "gameplay/block.png"
  int width = 0;
  int height = 0;
  bool transparent = false;  ///< must stay fully transparent
  bool palette = false;      ///< written as an 8-bit palette PNG (decodes faster)
};

struct RectSpec {
  std::string image;  ///< path of the image it is cut from
  std::string name;   ///< unique within its image
  int x = 0, y = 0, w = 0, h = 0;  ///< top-left corner, y grows downwards
};

struct SkeletonSpec {
  std::string base;  ///< path without extension, e.g. "spine/Cen/Cen"
  std::vector<std::string> clips;
};

struct AssetTable {
  std::vector<ImageSpec> images;
  std::vector<RectSpec> rects;
  std::vector<SkeletonSpec> skeletons;
  std::vector<std::string> files;

  const ImageSpec* findImage(const std::string& path) const;
  const RectSpec* findRect(const std::string& image, const std::string& name) const;
  std::vector<const RectSpec*> rectsOf(const std::string& image) const;
  /// Every path the generator writes, in table order.
  std::vector<std::string> outputs() const;
};

/// Parses the table text. On failure returns false and says which line and why.
bool parseAssetTable(const std::string& text, AssetTable& table, std::string& error);
bool loadAssetTable(const std::string& path, AssetTable& table, std::string& error);

}  // namespace art
