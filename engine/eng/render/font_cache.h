#pragma once
// Open fonts by file and pixel size, shared by every label. A font file is
// read once through the asset lookup and stays in memory while any of its
// sizes is open (SDL2_ttf reads glyphs from it lazily).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
 public:
  static FontCache& instance();
  ~FontCache();

  // Null when the file is missing or not a font (logged once per file and size).
  TTF_Font* font(const std::string& path, int pixelSize);
  void clear();

  // Labels that ask for `asked` are drawn with `shown` instead: a language
  // whose letters the asked face lacks names a face that has them. An
  // empty `shown` takes the substitute away. Fonts open already stay open.
  void setFaceFor(const std::string& asked, const std::string& shown);
  void clearFaces() { faces_.clear(); }
  // The file a label asking for `asked` is drawn with.
  const std::string& faceFor(const std::string& asked) const;

 private:
  FontCache() = default;
  bool ensureInit();

  std::map<std::string, std::shared_ptr<std::vector<unsigned char>>> files_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::set<std::pair<std::string, int>> failed_;
  std::map<std::string, std::string> faces_;
  bool initFailed_ = false;
};

}  // namespace eng
