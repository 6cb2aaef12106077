/*
 * Opens fonts on demand and keeps them for reuse. A request is mapped to its substitute face, then
 * looked up by path and size; a miss starts the font library, reads the file and opens it. Sizes
 * of one file share its bytes, and a failure is remembered instead of tried again. Open fonts read
 * from those bytes, so clear() closes them first.
 */
#include "eng/render/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "eng/base/log.h"
#include "eng/render/font_library.h"
#include "eng/platform/files.h"

namespace eng {

FontCache& FontCache::instance() {
  static FontCache cache;
  return cache;
}

FontCache::~FontCache() { clear(); }

bool FontCache::ensureInit() {
  if (ttf::WasInit()) return true;
  if (initFailed_) return false;
  std::string why;
  // Loading has to come before Init(): on an unloaded library Init() returns 0, which the test
  // below would take for success.
  if (!ttf::load(why)) {
    log("fonts: cannot start the font renderer: %s", why.c_str());
    initFailed_ = true;
    return false;
  }
  if (ttf::Init() != 0) {
    log("fonts: cannot start the font renderer: %s", TTF_GetError());
    initFailed_ = true;
    return false;
  }
  return true;
}

void FontCache::setFaceFor(const std::string& asked, const std::string& shown) {
  if (shown.empty()) faces_.erase(asked);
  else faces_[asked] = shown;
}

const std::string& FontCache::faceFor(const std::string& asked) const {
  auto it = faces_.find(asked);
  return it == faces_.end() ? asked : it->second;
}

TTF_Font* FontCache::font(const std::string& askedPath, int pixelSize) {
  const std::string& path = faceFor(askedPath);
  if (pixelSize <= 0) pixelSize = 1;
  // The key holds the substituted path, so a changed substitute takes effect at the next request,
  // and two asked faces with the same substitute share one font.
  auto key = std::make_pair(path, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (failed_.count(key) || !ensureInit()) return nullptr;

  auto file = files_.find(path);
  if (file == files_.end()) {
    std::string full = Files::instance().fullPath(path);
    std::vector<unsigned char> bytes = full.empty() ? std::vector<unsigned char>() : Files::instance().readBytes(full);
    if (bytes.empty()) {
      log("font %s: file not found or empty", path.c_str());
      failed_.insert(key);
      return nullptr;
    }
    file = files_.emplace(path, std::make_shared<std::vector<unsigned char>>(std::move(bytes))).first;
  }
  // This wraps the bytes without copying them, so the entry in files_ must outlive the font.
  SDL_RWops* rw = SDL_RWFromConstMem(file->second->data(), static_cast<int>(file->second->size()));
  TTF_Font* f = rw ? ttf::OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (!f) {
    log("font %s: cannot open at size %d: %s", path.c_str(), pixelSize, TTF_GetError());
    failed_.insert(key);
    return nullptr;
  }
  fonts_[key] = f;
  return f;
}

void FontCache::clear() {
  if (ttf::WasInit()) {
    for (auto& [key, f] : fonts_) ttf::CloseFont(f);
  }
  fonts_.clear();
  files_.clear();
  failed_.clear();
}

}  // namespace eng
