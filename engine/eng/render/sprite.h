#pragma once
// A picture node: a rectangle of a texture drawn over the node's content
// size, tinted by its displayed colour and opacity, optionally mirrored.
// Its anchor is the centre by default.
#include <string>

#include "eng/base/ref_ptr.h"
#include "eng/render/renderer.h"
#include "eng/render/sprite_frame.h"
#include "eng/render/texture.h"
#include "eng/scene/node.h"

namespace eng {

class Sprite : public Node {
 public:
  // An empty sprite (draws nothing): a container with a sprite's anchor.
  static Sprite* create();
  // Null (logged) when the picture cannot be loaded.
  static Sprite* create(const std::string& path);
  static Sprite* create(const std::string& path, const Rect& rect);
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);

  bool init() override;
  bool initWithTexture(Texture* texture, const Rect& rect);
  const char* kind() const override { return "Sprite"; }

  // Changing the texture keeps the rectangle unless it no longer fits.
  void setTexture(Texture* texture);
  void setTexture(const std::string& path);
  Texture* getTexture() const { return texture_.get(); }
  // Shows another rectangle; the content size follows it.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }
  void setSpriteFrame(SpriteFrame* frame);
  // A frame made of the current texture and rectangle.
  SpriteFrame* getSpriteFrame() const;

  void setFlippedX(bool on) { flipX_ = on; }
  bool isFlippedX() const { return flipX_; }
  void setFlippedY(bool on) { flipY_ = on; }
  bool isFlippedY() const { return flipY_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  // A backdrop: mirrored copies of the picture are laid around it out to
  // the output's edges, so the art runs on seamlessly into the margins of
  // a screen of another aspect instead of leaving them bare.
  void setFillsMargins(bool on) { fillsMargins_ = on; }
  bool fillsMargins() const { return fillsMargins_; }

  void draw(Renderer* renderer, const Affine& world) override;

 public:
  Sprite() = default;

 protected:
  RefPtr<Texture> texture_;
  Rect rect_;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
  bool fillsMargins_ = false;
};

// The output's rectangle (and a hair beyond) in the local units of a node drawn with `world`:
// false where `world` turns or shears (no such rectangle) or is degenerate.
bool outputInLocal(const Renderer& renderer, const Affine& world, Rect& out);

// Fills four corners of the local rectangle (x0, y0)-(x1, y1) in pixels,
// texture rectangle `uv` (normalised, top-left origin), colour `color`.
void makeQuad(Vertex out[4], const Affine& world, float x0, float y0, float x1, float y1, float u0, float v0,
              float u1, float v1, Color4B color);
// The colour a node draws with: its displayed colour and opacity.
Color4B displayedColor4B(const Node& node);

}  // namespace eng
