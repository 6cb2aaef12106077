/*
 * Holds a picture through three forms: the encoded bytes, decoded RGBA pixels and a texture
 * uploaded to an SDL renderer. Creation decodes at once, and the upload waits until a draw asks
 * for it through sdlTexture(). After an upload the pixels are freed if the encoded bytes were
 * kept, and decode() brings them back when another renderer needs them. A picture made from a bare
 * surface has no encoded bytes, so its pixels stay. Shared counters follow the bytes of each form,
 * so every path that gains or loses one must adjust them.
 */
#include "eng/render/texture.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/render/image_codec.h"
#include "eng/render/renderer.h"

namespace eng {
namespace {

Texture::Memory gMemory;

// Widens before multiplying, so a large picture does not overflow int. Four bytes a pixel: 100 x
// 50 gives 20000.
size_t bytesOf(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

void noteMemory() {
  gMemory.peakBytes =
      std::max(gMemory.peakBytes, gMemory.pixelBytes + gMemory.encodedBytes + gMemory.uploadedBytes);
}

// Takes ownership of the surface: it comes back as it is, or is freed once converted, even when
// the conversion fails. Callers must not touch their old pointer afterwards.
SDL_Surface* asRgba(SDL_Surface* surface, const std::string& name) {
  if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) log("texture %s: cannot convert the pixels: %s", name.c_str(), SDL_GetError());
  return rgba;
}

}  // namespace

Texture* Texture::createFromFile(const std::string& path) {
  std::string full = Files::instance().fullPath(path);
  if (full.empty()) {
    log("texture %s: file not found", path.c_str());
    return nullptr;
  }
  std::vector<unsigned char> bytes = Files::instance().readBytes(full);
  if (bytes.empty()) {
    log("texture %s: file is empty or unreadable", path.c_str());
    return nullptr;
  }
  return createFromMemory(bytes.data(), bytes.size(), path);
}

Texture* Texture::createFromMemory(const void* data, size_t size, const std::string& name) {
  if (!data || size == 0) {
    log("texture %s: no image data", name.c_str());
    return nullptr;
  }
  std::string why;
  SDL_Surface* decoded = decodeImage(data, size, why);
  if (!decoded) {
    log("texture %s: cannot decode the image: %s", name.c_str(), why.c_str());
    return nullptr;
  }
  // The decoded surface is consumed here even on failure, so there is nothing to free afterwards.
  Texture* t = createFromSurface(decoded, name);
  if (t) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    t->encoded_.assign(bytes, bytes + size);
    gMemory.encodedBytes += size;
    noteMemory();
  }
  return t;
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
  if (!surface) {
    log("texture %s: no pixels", name.c_str());
    return nullptr;
  }
  SDL_Surface* rgba = asRgba(surface, name);
  if (!rgba) return nullptr;
  auto* t = new Texture();
  t->width_ = rgba->w;
  t->height_ = rgba->h;
  t->name_ = name;
  ++gMemory.textures;
  t->keepPixels(rgba);
  t->autorelease();
  return t;
}

// Needs width_ and height_ set, since the count comes from them, and pixels_ empty, since an older
// surface would not be freed.
void Texture::keepPixels(SDL_Surface* rgba) {
  pixels_ = rgba;
  gMemory.pixelBytes += bytesOf(width_, height_);
  noteMemory();
}

void Texture::freePixels() {
  if (!pixels_) return;
  SDL_FreeSurface(pixels_);
  pixels_ = nullptr;
  gMemory.pixelBytes -= bytesOf(width_, height_);
}

// The caller owns the surface returned; pixels_ and the counters are left alone.
SDL_Surface* Texture::decode() const {
  std::string why;
  SDL_Surface* decoded = encoded_.empty() ? nullptr : decodeImage(encoded_.data(), encoded_.size(), why);
  SDL_Surface* rgba = decoded ? asRgba(decoded, name_) : nullptr;
  // The same bytes decoded once already; a picture of another size now
  // would not fit the texture's place in the scene.
  if (rgba && (rgba->w != width_ || rgba->h != height_)) {
    SDL_FreeSurface(rgba);
    rgba = nullptr;
    why = "another size than before";
  }
  if (!rgba) log("texture %s: cannot decode the image again: %s", name_.c_str(), why.c_str());
  return rgba;
}

Texture::Memory Texture::memory() { return gMemory; }

Texture::~Texture() {
  dropUpload();
  freePixels();
  gMemory.encodedBytes -= encoded_.size();
  --gMemory.textures;
}

void Texture::dropUpload() {
  // A texture of a renderer that has been destroyed went with it.
  if (uploaded_ && uploadGeneration_ == Renderer::generation()) SDL_DestroyTexture(uploaded_);
  // The count drops even when the renderer took the texture with it, because the upload was added
  // to it once.
  if (uploaded_) gMemory.uploadedBytes -= bytesOf(width_, height_);
  uploaded_ = nullptr;
  uploadedTo_ = nullptr;
}

void Texture::setLinearFilter(bool on) {
  linear_ = on;
  if (uploaded_ && uploadGeneration_ == Renderer::generation())
    SDL_SetTextureScaleMode(uploaded_, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// Once the pixels have been released each call decodes the whole picture again, so reading many
// points this way is slow.
Color4B Texture::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  SDL_Surface* decoded = pixels_ ? nullptr : decode();
  const SDL_Surface* from = pixels_ ? pixels_ : decoded;
  if (!from) return {0, 0, 0, 0};
  // Rows are pitch bytes apart, which may be more than width * 4.
  const auto* row = static_cast<const uint8_t*>(from->pixels) + static_cast<size_t>(y) * from->pitch;
  const uint8_t* p = row + static_cast<size_t>(x) * 4;
  const Color4B c{p[0], p[1], p[2], p[3]};
  if (decoded) SDL_FreeSurface(decoded);
  return c;
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  // The generation is compared as well as the pointer, because a new renderer may get the address
  // of a destroyed one.
  if (uploaded_ && uploadedTo_ == renderer && uploadGeneration_ == Renderer::generation()) return uploaded_;
  dropUpload();
  if (!pixels_) {
    SDL_Surface* again = decodeFailed_ ? nullptr : decode();
    if (!again) {
      decodeFailed_ = true;  // logged once, not every frame
      return nullptr;
    }
    keepPixels(again);
  }
  uploaded_ = SDL_CreateTextureFromSurface(renderer, pixels_);
  if (!uploaded_) {
    if (!uploadFailed_) log("texture %s: upload failed: %s", name_.c_str(), SDL_GetError());
    // Only the message is held back: the pixels stay, and the next call tries the upload again.
    uploadFailed_ = true;
    return nullptr;
  }
  uploadedTo_ = renderer;
  uploadGeneration_ = Renderer::generation();
  gMemory.uploadedBytes += bytesOf(width_, height_);
  // Noted before the pixels go, so the peak includes both copies: 20000 + 20000 bytes for 100 x
  // 50.
  noteMemory();
  SDL_SetTextureScaleMode(uploaded_, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // The renderer holds the pixels now; what can be decoded again need not
  // be held twice.
  if (!encoded_.empty()) freePixels();
  return uploaded_;
}

}  // namespace eng
