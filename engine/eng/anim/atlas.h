#pragma once
// Texture atlas text files: pages (an image each) cut into named regions.
// Parsing is pure text work; the textures themselves are loaded by whoever
// draws, which also checks each page's declared size against its image.
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AtlasPage {
  std::string name;  ///< image file, relative to the atlas folder
  int width = 0, height = 0;
  bool linear = false;  ///< filtering: linear when either filter asks for it
  bool repeatX = false, repeatY = false;
  bool pma = false;  ///< premultiplied alpha (only newer files say so)
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0;            ///< top-left corner on the page, y down
  int width = 0, height = 0;   ///< trimmed size, unrotated
  int offsetX = 0, offsetY = 0;  ///< pixels trimmed at the left and bottom
  int originalWidth = 0, originalHeight = 0;
  bool rotate = false;  ///< stored a quarter-turn counter-clockwise
  int index = -1;
  float u = 0, v = 0, u2 = 0, v2 = 0;  ///< page coordinates of the stored rectangle
};

class Atlas {
 public:
  // Null and *error set ("file: line N: ...") when the text is malformed.
  static std::unique_ptr<Atlas> parse(const std::string& text, const std::string& fileName,
                                      std::string* error);
  // Reads the file through Files; logs and returns null on any failure.
  static std::unique_ptr<Atlas> load(const std::string& path);

  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  // First region with this name, or null.
  const AtlasRegion* findRegion(const std::string& name) const;
  // The folder the page names are relative to ("" or ending with '/').
  const std::string& folder() const { return folder_; }

 private:
  friend class AtlasParser;
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
  std::string folder_;
};

}  // namespace eng
