/*
 * Decodes pictures into RGBA surfaces kept in main memory and copies them to a renderer on demand.
 * The creators form a chain from file to bytes to surface, and a failure at any stage logs and
 * returns null. sdlTexture uploads on first use and keeps that copy until the renderer or its
 * generation changes, when dropUpload discards it. Creation, upload and destruction adjust one
 * process-wide tally, so each addition needs its matching subtraction.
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

// Widening before the multiplication keeps the product from overflowing int on large pictures.
size_t bytesOf(int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; }

void noteMemory() {
  // Must run after each increase of either count, as a peak can only be reached by growth.
  gMemory.peakBytes = std::max(gMemory.peakBytes, gMemory.pixelBytes + gMemory.uploadedBytes);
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
  return createFromSurface(decoded, name);
}

Texture* Texture::createFromSurface(SDL_Surface* surface, const std::string& name) {
  if (!surface) {
    log("texture %s: no pixels", name.c_str());
    return nullptr;
  }
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The surface belongs to this function, so the source is freed whether or not the conversion
    // worked. One already in RGBA32 is kept as it is.
    SDL_FreeSurface(surface);
    if (!rgba) {
      log("texture %s: cannot convert the pixels: %s", name.c_str(), SDL_GetError());
      return nullptr;
    }
  }
  auto* t = new Texture();
  t->pixels_ = rgba;
  t->width_ = rgba->w;
  t->height_ = rgba->h;
  t->name_ = name;
  ++gMemory.textures;
  gMemory.pixelBytes += bytesOf(t->width_, t->height_);
  noteMemory();
  t->autorelease();
  return t;
}

Texture::Memory Texture::memory() { return gMemory; }

Texture::~Texture() {
  dropUpload();
  if (pixels_) {
    SDL_FreeSurface(pixels_);
    --gMemory.textures;
    gMemory.pixelBytes -= bytesOf(width_, height_);
  }
}

void Texture::dropUpload() {
  // A texture of a renderer that has been destroyed went with it.
  if (uploaded_ && uploadGeneration_ == Renderer::generation()) SDL_DestroyTexture(uploaded_);
  // The bytes were added at upload, so they are taken off even when the renderer has already
  // destroyed the copy.
  if (uploaded_) gMemory.uploadedBytes -= bytesOf(width_, height_);
  uploaded_ = nullptr;
  uploadedTo_ = nullptr;
}

void Texture::setLinearFilter(bool on) {
  linear_ = on;
  // Only a live copy needs changing now; otherwise sdlTexture applies linear_ at the next upload.
  if (uploaded_ && uploadGeneration_ == Renderer::generation())
    SDL_SetTextureScaleMode(uploaded_, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

Color4B Texture::pixelAt(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // Rows lie pitch bytes apart, which can be more than width * 4 because of padding: pixel (2, 1)
  // starts at byte pitch + 8.
  const auto* row = static_cast<const uint8_t*>(pixels_->pixels) + static_cast<size_t>(y) * pixels_->pitch;
  const uint8_t* p = row + static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

SDL_Texture* Texture::sdlTexture(SDL_Renderer* renderer) {
  if (!renderer || !pixels_) return nullptr;
  // The pointer alone would not do, since a new renderer may get the address of a destroyed one;
  // the generation tells them apart.
  if (uploaded_ && uploadedTo_ == renderer && uploadGeneration_ == Renderer::generation()) return uploaded_;
  dropUpload();
  uploaded_ = SDL_CreateTextureFromSurface(renderer, pixels_);
  if (!uploaded_) {
    if (!uploadFailed_) log("texture %s: upload failed: %s", name_.c_str(), SDL_GetError());
    uploadFailed_ = true;
    return nullptr;
  }
  uploadedTo_ = renderer;
  uploadGeneration_ = Renderer::generation();
  gMemory.uploadedBytes += bytesOf(width_, height_);
  noteMemory();
  SDL_SetTextureScaleMode(uploaded_, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return uploaded_;
}

}  // namespace eng
