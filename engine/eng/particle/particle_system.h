#pragma once
// The scene node of a particle effect read from a property-list file. The
// texture is the one the file names, else the one embedded in it, unless the
// caller supplies its own (a rectangle of an atlas). A file that fails to
// load leaves an empty node. By default the node removes itself from its
// parent once a finite emission is over and its last particle has died.
#include <memory>
#include <string>

#include "eng/base/ref_ptr.h"
#include "eng/particle/particle_emitter.h"
#include "eng/render/renderer.h"
#include "eng/scene/node.h"

namespace eng {

class Texture;

class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& plistFile);
  // The file's own texture is neither loaded nor decoded; `rect` is in the
  // texture's pixels, from its top-left corner.
  static ParticleSystem* createWithTexture(const std::string& plistFile, Texture* texture, const Rect& rect);
  bool init() override { return true; }
  bool init(const std::string& plistFile, Texture* texture, const Rect& rect);
  ~ParticleSystem() override;

  // False when the file did not load: the node is empty.
  bool hasEmitter() const { return emitter_ != nullptr; }
  const ParticleEmitter* getEmitter() const { return emitter_.get(); }

  void setTextureWithRect(Texture* texture, const Rect& rect);
  Texture* getTexture() const { return texture_.get(); }
  const Rect& getTextureRect() const { return rect_; }

  size_t getParticleCount() const { return emitter_ ? emitter_->count() : 0; }
  bool isActive() const { return emitter_ && emitter_->isActive(); }
  void stopSystem();
  void resetSystem();

  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  void setPositionType(ParticleConfig::PositionType type) { positionType_ = type; }
  ParticleConfig::PositionType getPositionType() const { return positionType_; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }

  void update(float dt) override;
  void draw(Renderer* renderer, const Affine& world) override;
  const char* kind() const override { return "ParticleSystem"; }

  // The renderer mode for a pair of GL blend factors from a file.
  static BlendMode blendFor(int source, int destination);

 private:
  Vec2 origin() const;

  std::unique_ptr<ParticleEmitter> emitter_;
  RefPtr<Texture> texture_;
  Rect rect_;
  BlendMode blend_ = BlendMode::Alpha;
  ParticleConfig::PositionType positionType_ = ParticleConfig::PositionType::Free;
  bool autoRemove_ = true;
};

}  // namespace eng
