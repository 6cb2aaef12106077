#pragma once
// Decoded picture pixels plus their copy on the GPU side. The pixels stay in
// memory so the picture can be uploaded again to a new renderer (the window
// and a headless surface may come and go); the upload happens on first use.
#include <cstddef>
#include <string>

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
  Color4B pixelAt(int x, int y) const;

  // The texture on `renderer`, uploading the pixels when needed.
  SDL_Texture* sdlTexture(SDL_Renderer* renderer);

  // Memory held by textures: the kept pixels and the renderer's copies
  // (counted as 4 bytes a pixel while this side holds the upload), now and
  // at their highest since the start of the process.
  struct Memory {
    size_t textures = 0;
    size_t pixelBytes = 0;
    size_t uploadedBytes = 0;
    size_t peakBytes = 0;  // highest pixelBytes + uploadedBytes
  };
  static Memory memory();

 private:
  Texture() = default;
  void dropUpload();

  SDL_Surface* pixels_ = nullptr;  // RGBA32
  int width_ = 0, height_ = 0;
  std::string name_;
  bool linear_ = true;
  SDL_Texture* uploaded_ = nullptr;
  SDL_Renderer* uploadedTo_ = nullptr;
  unsigned long long uploadGeneration_ = 0;
  bool uploadFailed_ = false;  // logged once, not every frame
};

}  // namespace eng
