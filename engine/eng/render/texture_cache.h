#pragma once
// Pictures by name. A name is the path a caller asks for ("gameplay/bg.jpg");
// the first request decodes the file, later ones share the texture. Pictures
// that live inside packed containers are decoded from memory and stored
// under their own name, so a later lookup by that path finds them without a
// file on disk.
#include <cstddef>
#include <map>
#include <string>

#include "eng/base/ref_ptr.h"
#include "eng/render/texture.h"

namespace eng {

class TextureCache {
 public:
  static TextureCache& instance();

  // Cached texture for `path`, decoded from the file on the first call;
  // null (logged) when the file is missing or not a picture.
  Texture* addImage(const std::string& path);
  // Decodes `data` and stores it under `key`, replacing what was there;
  // null (logged) when the bytes are not a picture.
  Texture* addImageFromMemory(const std::string& key, const void* data, size_t size);
  Texture* getTextureForKey(const std::string& key) const;

  void removeTextureForKey(const std::string& key);
  // Forgets textures nobody else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const { return textures_.size(); }

 private:
  TextureCache() = default;
  std::map<std::string, RefPtr<Texture>> textures_;
};

}  // namespace eng
