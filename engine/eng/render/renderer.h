#pragma once
// Collects the triangles of one frame and hands them to SDL in as few
// SDL_RenderGeometry calls as it can: triangles that share a texture and a
// blend mode go out as one call. A draw may join an earlier call of its kind
// when nothing queued since then covers the pixels it touches: the order of
// draws that do not overlap does not show, so the frame's pixels stay the
// ones the scene order gives (a tile's additive glow between two tiles of
// the same sheet costs no extra calls that way). Coordinates are output
// pixels; the world transform a node receives in draw() already maps its
// local space there, so nodes only transform their own corners.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/base/ref_ptr.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class Scene;
class Texture;

enum class BlendMode : uint8_t {
  Alpha,     // straight alpha: src * a + dst * (1 - a)
  Additive,  // src * a + dst (glows, sparks)
  Multiply,  // src * dst
  Opaque,    // src replaces dst
};

// Laid out exactly like SDL_Vertex so a batch goes to SDL without copying.
struct Vertex {
  Vec2 position;  // output pixels
  Color4B color;  // multiplies the texel (or is the colour when untextured)
  Vec2 uv;        // normalised texture coordinates
};

class Renderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int culledQuads = 0;
    int sprites = 0;  // quads and meshes handed over and not culled
  };

  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer of the open window or headless surface; null when none.
  static Renderer* current();
  SDL_Renderer* sdlRenderer() const { return sdl_; }

  // A whole frame: clear, visit the scene stretched onto the output
  // (exact fit, y flipped so design y grows upwards), flush.
  void drawScene(Scene* scene, Size outputPixels, Color4B clearColor = {0, 0, 0, 255});
  void beginFrame(Size outputPixels, Color4B clearColor = {0, 0, 0, 255});
  void endFrame();

  // Design units to output pixels for the frame being drawn.
  const Affine& designToPixels() const { return designToPixels_; }
  Size outputSize() const { return output_; }

  // Four corners in drawing order around the quad (two triangles 0-1-2, 0-2-3).
  // A quad lying wholly outside the output is dropped. A null texture draws
  // flat colour.
  void drawQuad(Texture* texture, const Vertex corners[4], BlendMode blend = BlendMode::Alpha);
  // Indexed triangles; indices refer to `vertices`.
  void drawTriangles(Texture* texture, const Vertex* vertices, size_t vertexCount, const int* indices,
                     size_t indexCount, BlendMode blend = BlendMode::Alpha);
  // Sends the pending batches to SDL.
  void flush();

  // Restricts drawing to a rectangle of output pixels, intersected with the
  // clip already active; pops restore the previous one.
  void pushClip(Rect pixels);
  void popClip();

  const Stats& lastFrameStats() const { return last_; }  // last finished frame

  // Counts renderers destroyed so far; a texture uploaded under an older
  // value belongs to a destroyed SDL renderer and must not be freed again.
  static uint64_t generation();

 private:
  // An opaque, untextured, axis-aligned quad on whole output pixels: SDL's
  // software renderer fills it as a rectangle, many times faster than two
  // triangles and with the very same pixels.
  struct PixelRect {
    int x, y, w, h;
  };
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // One future call: triangles of one texture and blend mode, or rectangle
  // fills of one colour, with the box of each draw in it and of them all.
  struct Batch {
    RefPtr<Texture> texture;  // kept alive until the batch is sent
    BlendMode blend = BlendMode::Alpha;
    bool fill = false;
    Color4B fillColor;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<PixelRect> rects;
    std::vector<Box> items;
    Box all{};
  };
  bool opaqueFill(Texture* texture, const Vertex corners[4], BlendMode blend, PixelRect& out) const;
  // The batch a draw of this kind covering `box` goes into: the latest one
  // of its kind that no later batch overlapping the box stands after, else
  // a new one.
  Batch& batchFor(Texture* texture, BlendMode blend, bool fill, Color4B fillColor, const Box& box);
  void send(Batch& batch);
  void applyClip();
  bool clippedAway() const;
  void adjustForSoftwareRects(Vertex* quad, const Texture* texture) const;

  SDL_Renderer* sdl_;
  bool software_ = false;
  Affine designToPixels_;
  Size output_;
  std::vector<Batch> batches_;  // the first pending_ are waiting; the rest keep their buffers
  size_t pending_ = 0;
  std::vector<Rect> clips_;
  Stats frame_, last_;
};

}  // namespace eng
