/*
 * Resolves an image index to a path and a texture, which the factory and setter methods then wrap
 * or apply. The texture cache is asked first, under the path as key; on a miss the picture is
 * loaded from its own file or from a slice of a container. Indexes that failed are remembered in
 * the shared Res object, so a broken picture is not read again and logged at each request.
 */
#include "res/my_sprite.h"

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/render/texture_cache.h"
#include "res/image_pack.h"
#include "res/res.h"

namespace {

// Whole-texture rectangle in texture units (the content size of the picture).
eng::Rect fullRect(eng::Texture* t) {
  eng::Size s = t->getContentSize();
  return eng::Rect(0, 0, s.width, s.height);
}

// Reads and decodes the picture of a valid index; null (with a log line) when
// it cannot.
eng::Texture* loadPicture(int index, const std::string& path) {
  Res* res = Res::getInstance();
  eng::TextureCache& cache = eng::TextureCache::instance();
  const DataResZip* entry = nullptr;
  if (static_cast<size_t>(index) < res->imageEntries.size() && res->imageEntries[index]) {
    entry = res->imageEntries[index].get();
  }
  // Size 0 marks a picture packaged as a plain file, which the cache loads by its path.
  if (!entry || entry->size == 0 || entry->parts.empty()) return cache.addImage(path);

  // Only the picture's own bytes: the same result as cutting them out of the
  // whole container, without reading megabytes for one picture.
  if (entry->offsets.empty() || entry->offsets[0] < 0) {
    eng::log("image %d (%s): no offset into its container", index, path.c_str());
    return nullptr;
  }
  std::vector<unsigned char> slice = eng::Files::instance().readRange(entry->parts[0], entry->offsets[0], entry->size);
  if (slice.empty()) {
    eng::log("image %d (%s): container %s is missing or too short", index, path.c_str(), entry->parts[0].c_str());
    return nullptr;
  }
  // The slice already begins at the picture, so the copy's offset becomes 0 while the shared entry
  // keeps its own. For 300 bytes at offset 5000, the slice holds 300 bytes and the old offset
  // would fail the range check.
  DataResZip local = *entry;
  local.offsets[0] = 0;
  std::optional<std::vector<unsigned char>> picture = extractImage(slice, local);
  if (!picture) return nullptr;
  // Stored under the path, the same key the lookup uses, so the next request finds it without
  // reading the container.
  return cache.addImageFromMemory(path, picture->data(), picture->size());
}

}  // namespace

eng::Texture* MySprite::getTexttureCacle(int index) {
  // Range-checked with a log line: an index past the table gives nothing.
  const std::string path = Res::getImg(index);
  if (path.empty()) return nullptr;
  // The cache comes before the failure mark, so a texture that is present is returned even for a
  // marked index.
  if (eng::Texture* t = eng::TextureCache::instance().getTextureForKey(path)) return t;
  std::vector<bool>& failed = Res::getInstance()->failedImages;
  const size_t at = static_cast<size_t>(index);
  if (at < failed.size() && failed[at]) return nullptr;
  eng::Texture* t = loadPicture(index, path);
  if (!t) {
    // Grows the list only as far as needed: a failure of index 7 with 3 marks held makes it 8
    // long, the new ones false.
    if (failed.size() <= at) failed.resize(at + 1, false);
    failed[at] = true;
  }
  return t;
}

// Falls back to an empty sprite when the texture is missing, whereas the frame and nine-slice
// makers return null, which their callers must check.
eng::Sprite* MySprite::create(int index) {
  eng::Texture* t = getTexttureCacle(index);
  return t ? eng::Sprite::createWithTexture(t) : eng::Sprite::create();
}

eng::Sprite* MySprite::create(int index, const eng::Rect& rect) {
  eng::Texture* t = getTexttureCacle(index);
  return t ? eng::Sprite::createWithTexture(t, rect) : eng::Sprite::create();
}

eng::SpriteFrame* MySprite::createSpriteFrame(int index, const eng::Rect& rect) {
  eng::Texture* t = getTexttureCacle(index);
  return t ? eng::SpriteFrame::createWithTexture(t, rect) : nullptr;
}

eng::NineSliceSprite* MySprite::createUiScale(const eng::Rect& capInsets, int index) {
  eng::Texture* t = getTexttureCacle(index);
  return t ? eng::NineSliceSprite::createWithTexture(t, fullRect(t), capInsets) : nullptr;
}

eng::NineSliceSprite* MySprite::createUiScale(int index, const eng::Rect& rect, const eng::Rect& capInsets) {
  eng::Texture* t = getTexttureCacle(index);
  return t ? eng::NineSliceSprite::createWithTexture(t, rect, capInsets) : nullptr;
}

void MySprite::setTexture(eng::Sprite* sprite, int index) {
  if (!sprite) return;
  eng::Texture* t = getTexttureCacle(index);
  sprite->setTexture(t);
  // The rectangle is reset too, since the sprite may still hold the one of its previous picture.
  sprite->setTextureRect(t ? fullRect(t) : eng::Rect());
}

void MySprite::setTextureWithRect(eng::Sprite* sprite, int index, const eng::Rect& rect) {
  if (!sprite) return;
  sprite->setTexture(getTexttureCacle(index));
  sprite->setTextureRect(rect);
}
