#pragma once
// A picture and its copy on the renderer's side. The upload happens on
// first use. A picture read from a file or from packed bytes keeps only
// those (compressed) bytes once it is uploaded: the decoded pixels are
// freed, and decoded again when a new renderer (the window and a headless
// surface may come and go) or pixelAt asks for them. Pixels handed over as
// a surface (text, drawn pictures) have nothing to be decoded from and stay.
#include <cstddef>
#include <string>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/base/ref.h"

struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Texture : public Ref {
 public:
  // PNG or JPEG (or anything SDL2_image reads) from a file through the asset
  // lookup; null with a log line when missing or undecodable.
  static Texture* createFromFile(const std::string& path);
  // Same from bytes in memory (pictures kept inside packed containers).
  // `name` only labels log lines and the cache key.
  static Texture* createFromMemory(const void* data, size_t size, const std::string& name);
  // Takes ownership of the surface, whatever its pixel format.
  static Texture* createFromSurface(SDL_Surface* surface, const std::string& name);
  ~Texture() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  const std::string& getName() const { return name_; }

  // Smooth (linear) or blocky (nearest) sampling when scaled; smooth by default.
  void setLinearFilter(bool on);
  bool isLinearFilter() const { return linear_; }

  // The pixel at (x, y) from the top-left, as RGBA; transparent outside.
  // Decodes the picture again when its pixels have been freed (slow: for
  // tests and tools, not for every frame).
  Color4B pixelAt(int x, int y) const;
  // Whether the decoded pixels are held right now.
  bool holdsPixels() const { return pixels_ != nullptr; }

  // The texture on `renderer`, uploading the pixels when needed.
  SDL_Texture* sdlTexture(SDL_Renderer* renderer);

  // Memory held by textures: the decoded pixels, the compressed bytes kept
  // to decode them again, and the renderer's copies (counted as 4 bytes a
  // pixel while this side holds the upload), now and at their highest since
  // the start of the process.
  struct Memory {
    size_t textures = 0;
    size_t pixelBytes = 0;
    size_t encodedBytes = 0;
    size_t uploadedBytes = 0;
    size_t peakBytes = 0;  // highest pixelBytes + encodedBytes + uploadedBytes
  };
  static Memory memory();

 private:
  Texture() = default;
  void dropUpload();
  // The decoded pixels from encoded_ (RGBA32), or null with a log line.
  SDL_Surface* decode() const;
  void keepPixels(SDL_Surface* rgba);
  void freePixels();

  SDL_Surface* pixels_ = nullptr;  // RGBA32; null while only encoded_ is held
  std::vector<unsigned char> encoded_;  // the file's bytes; empty for a surface handed over
  int width_ = 0, height_ = 0;
  std::string name_;
  bool linear_ = true;
  SDL_Texture* uploaded_ = nullptr;
  SDL_Renderer* uploadedTo_ = nullptr;
  unsigned long long uploadGeneration_ = 0;
  bool uploadFailed_ = false;  // logged once, not every frame
  bool decodeFailed_ = false;
};

}  // namespace eng
