/*
 * Keeps textures in one process-wide map by name, holding a reference to each until it is removed;
 * callers get plain pointers.
 */
#include "eng/render/texture_cache.h"

#include <vector>

namespace eng {

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::addImage(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second.get();
  Texture* t = Texture::createFromFile(path);
  // A failed load is not stored, so the next request tries the file again.
  if (t) textures_[path] = t;
  return t;
}

// Decodes on every call, without a lookup first; when decoding fails, the old entry stays.
Texture* TextureCache::addImageFromMemory(const std::string& key, const void* data, size_t size) {
  Texture* t = Texture::createFromMemory(data, size, key);
  if (t) textures_[key] = t;
  return t;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference.
    if (it->second->referenceCount() == 1) {
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace eng
