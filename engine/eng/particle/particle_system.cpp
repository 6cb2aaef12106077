/*
 * Joins the particle file, the simulation and the renderer: init reads the file, builds the
 * emitter and finds a texture, update advances the emitter with the node's current origin, and
 * draw makes one quad for each visible particle. A null emitter_ marks an empty node, which the
 * other methods test for before using it. update and draw must take origin in the same space,
 * because draw compares the present origin with the one stored at birth to hold free and relative
 * particles in place.
 */
#include "eng/particle/particle_system.h"

#include <cmath>

#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/particle/embedded_image.h"
#include "eng/particle/plist.h"
#include "eng/platform/files.h"
#include "eng/render/texture.h"
#include "eng/render/texture_cache.h"

namespace eng {
namespace {

constexpr long long kMaxFileBytes = 2 * 1024 * 1024;

// Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The tests before it clamp the value
// and send NaN to 0, since converting a float outside the byte's range is undefined.
uint8_t channel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Linear part of the inverse of m: turns a displacement in m's target space
// into one in its source space.
Vec2 inverseLinear(const Affine& m, Vec2 v) {
  // For a scale of 2 in both directions det is 4, and (10, 0) becomes 2 * 10 / 4 = 5 along x. A
  // node scaled to nothing has no inverse, so its displacement comes back unchanged.
  float det = m.a * m.d - m.b * m.c;
  if (det == 0) return v;
  return {(m.d * v.x - m.c * v.y) / det, (-m.b * v.x + m.a * v.y) / det};
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return makeAutoreleased<ParticleSystem>(plistFile, static_cast<Texture*>(nullptr), Rect());
}

ParticleSystem* ParticleSystem::createWithTexture(const std::string& plistFile, Texture* texture, const Rect& rect) {
  return makeAutoreleased<ParticleSystem>(plistFile, texture, rect);
}

ParticleSystem::~ParticleSystem() = default;

BlendMode ParticleSystem::blendFor(int source, int destination) {
  // 1/771 is written for premultiplied textures; ours are straight, so it
  // draws as ordinary alpha, as does every pair the renderer cannot do.
  if (destination == 1) return BlendMode::Additive;
  // Reached only when the destination is not 1, so 774 with 1 stays additive while 774 with 0
  // multiplies.
  if (source == 774 || destination == 768) return BlendMode::Multiply;
  if (source == 1 && destination == 0) return BlendMode::Opaque;
  return BlendMode::Alpha;
}

bool ParticleSystem::init(const std::string& plistFile, Texture* texture, const Rect& rect) {
  if (!Node::init()) return false;
  Files& files = Files::instance();
  // The size is asked for first, so an oversized file is turned away before its text is read into
  // memory.
  long long size = files.size(plistFile);
  if (size < 0) {
    log("Particle %s: file not found", plistFile.c_str());
    return true;
  }
  if (size > kMaxFileBytes) {
    log("Particle %s: file larger than 2 MiB", plistFile.c_str());
    return true;
  }
  std::string error;
  Plist plist;
  ParticleConfig config;
  if (!plist.parse(files.readText(plistFile), plistFile, &error) ||
      !config.read(plist, plistFile, texture != nullptr, &error)) {
    log("Particle %s", error.c_str());
    return true;  // an empty node, so the scene carries on
  }
  // Each node draws its own seed, so two effects made from one file do not move in step.
  emitter_ = std::make_unique<ParticleEmitter>(config, static_cast<uint32_t>(sharedRandom()()));
  positionType_ = config.positionType;
  blend_ = blendFor(config.blendSource, config.blendDestination);

  if (texture) {
    setTextureWithRect(texture, rect);
  } else {
    size_t slash = plistFile.rfind('/');
    // The slash stays on: fx/fire.plist gives fx/, and a name with no folder gives an empty
    // prefix.
    std::string folder = slash == std::string::npos ? "" : plistFile.substr(0, slash + 1);
    Texture* own = nullptr;
    if (!config.textureFileName.empty() && files.exists(folder + config.textureFileName))
      own = TextureCache::instance().addImage(folder + config.textureFileName);
    if (!own && !config.textureImageData.empty()) {
      std::vector<unsigned char> png;
      std::string key = plistFile + "#textureImageData";
      // The decoded image is cached under a key made from the particle file's name, so while it
      // stays there, later nodes of the same file skip the base64 and decompression work.
      own = TextureCache::instance().getTextureForKey(key);
      if (!own) {
        if (EmbeddedImage::decode(config.textureImageData, &png, &error))
          own = TextureCache::instance().addImageFromMemory(key, png.data(), png.size());
        else
          log("Particle %s: %s", plistFile.c_str(), error.c_str());
      }
    }
    if (own) setTextureWithRect(own, Rect(0, 0, own->getContentSize().width, own->getContentSize().height));
    else log("Particle %s: no usable texture; nothing is drawn until one is set", plistFile.c_str());
  }
  // Every failure to load has returned by now, so an empty node is not scheduled.
  scheduleUpdate();
  return true;
}

void ParticleSystem::setTextureWithRect(Texture* texture, const Rect& rect) {
  texture_ = texture;
  rect_ = rect;
}

void ParticleSystem::stopSystem() {
  if (emitter_) emitter_->stop();
}

void ParticleSystem::resetSystem() {
  if (emitter_) emitter_->reset();
}

// The emitter's place in the space its particles stay fixed in: world for free, parent for
// relative. Grouped particles travel with the node, so they need no origin and get zero.
Vec2 ParticleSystem::origin() const {
  switch (positionType_) {
    case ParticleConfig::PositionType::Free: return getNodeToWorldTransform().apply(Vec2());
    case ParticleConfig::PositionType::Relative: return getPosition();
    case ParticleConfig::PositionType::Grouped: break;
  }
  return Vec2();
}

void ParticleSystem::update(float dt) {
  if (!emitter_) return;
  emitter_->update(dt, origin());
  // stopSystem leads here too: an endless effect stopped by hand is removed once its last particle
  // dies. With no parent there is nothing to leave, and the node stays.
  if (autoRemove_ && emitter_->isFinished() && getParent()) {
    // Kept alive through the pool until the end of the frame.
    retain();
    autorelease();
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || !emitter_ || !texture_ || emitter_->count() == 0) return;
  const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
  if (tw <= 0 || th <= 0) return;
  const float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw, v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity() / 255.0f;
  const Vec2 here = origin();
  // Free and relative particles stay where they were born: undo the
  // emitter's movement since then, measured in the space the origin is in.
  Affine toOriginSpace;
  // The displacement is in world or parent space, but centre is in the node's own. If an
  // unrotated, unscaled node has moved 10 to the right since a birth, that particle shifts by -10
  // here and so stays put on screen.
  if (positionType_ == ParticleConfig::PositionType::Free) toOriginSpace = getNodeToWorldTransform();
  else if (positionType_ == ParticleConfig::PositionType::Relative) toOriginSpace = getNodeToParentTransform();

  for (const Particle& p : emitter_->particles()) {
    Vec2 centre = p.pos;
    if (positionType_ != ParticleConfig::PositionType::Grouped)
      centre += inverseLinear(toOriginSpace, p.birthOrigin - here);
    const float h = p.size / 2;
    // Spin turns clockwise on screen, i.e. negative in y-up space.
    const float r = -degToRad(p.rotation), cs = std::cos(r), sn = std::sin(r);
    const Vec2 corner[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    // Corners start at the lower left with y growing upwards, while v grows downwards from the
    // texture's top, so the two lower corners take v1.
    const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    Color4B color{channel(p.color.r * tint.r / 255.0f), channel(p.color.g * tint.g / 255.0f),
                  channel(p.color.b * tint.b / 255.0f), channel(p.color.a * opacity)};
    if (color.a == 0 || h <= 0) continue;
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
      Vec2 local{centre.x + corner[i].x * cs - corner[i].y * sn, centre.y + corner[i].x * sn + corner[i].y * cs};
      quad[i] = {world.apply(local), color, uv[i]};
    }
    renderer->drawQuad(texture_.get(), quad, blend_);
  }
}

}  // namespace eng
