/*
 * Builds a node from a skeleton JSON file and an atlas, poses it over time and draws its regions
 * as textured quads. init finds the parsed data, atlas and page textures in a cache keyed by both
 * paths and the scale, or loads them, then makes a Skeleton and an AnimationState of the node's
 * own over that shared data. update advances the state and writes its pose into the skeleton; draw
 * reads the bones, slots and draw order left there. When loading fails, skeleton_ and state_ both
 * stay null, and the methods that use them test for that.
 */
#include "eng/anim/skeleton_animation.h"

#include <map>

#include "eng/anim/atlas.h"
#include "eng/anim/skeleton_json.h"
#include "eng/base/log.h"
#include "eng/render/renderer.h"
#include "eng/render/texture.h"
#include "eng/render/texture_cache.h"

namespace eng {

// What nodes made from the same files share: the skeleton description, the
// atlas and one texture per atlas page.
struct SkeletonAssets {
  std::shared_ptr<SkeletonData> data;
  std::unique_ptr<Atlas> atlas;
  // Indexed by the page number stored in RegionAttachment, so the order must stay that of
  // atlas->pages().
  std::vector<RefPtr<Texture>> pages;
};

namespace {

// Weak entries: the assets live as long as some node uses them.
std::map<std::string, std::weak_ptr<const SkeletonAssets>>& assetCache() {
  static std::map<std::string, std::weak_ptr<const SkeletonAssets>> cache;
  return cache;
}

BlendMode rendererBlend(SkeletonBlend blend) {
  switch (blend) {
    case SkeletonBlend::Normal: return BlendMode::Alpha;
    case SkeletonBlend::Additive: return BlendMode::Additive;
    case SkeletonBlend::Multiply: return BlendMode::Multiply;
    // The renderer has no screen mode; adding light is the nearest it offers.
    case SkeletonBlend::Screen: return BlendMode::Additive;
  }
  return BlendMode::Alpha;
}

// Maps 0..1 to a byte with rounding, so 0.5 gives 128. The first test is a negation so that NaN
// also ends up as 0, and the two tests together keep the cast from seeing a value that does not
// fit a byte.
uint8_t channel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
  return makeAutoreleased<SkeletonAnimation>(jsonFile, atlasFile, scale);
}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::init(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  if (!Node::init()) return false;
  setCascadeOpacityEnabled(true);
  // The scale is part of the key because the JSON reader bakes it into bone positions and region
  // corners.
  std::string key = jsonFile + "|" + atlasFile + "|" + std::to_string(scale);
  std::shared_ptr<const SkeletonAssets> assets = assetCache()[key].lock();
  if (!assets) {
    auto loaded = std::make_shared<SkeletonAssets>();
    loaded->atlas = Atlas::load(atlasFile);
    if (loaded->atlas) {
      bool pagesOk = true;
      // The loop goes on after a bad page so that one attempt logs them all; pagesOk then keeps
      // the JSON from being loaded, and the incomplete set is dropped.
      for (const AtlasPage& page : loaded->atlas->pages()) {
        std::string path = loaded->atlas->folder() + page.name;
        Texture* texture = TextureCache::instance().addImage(path);
        if (!texture) {
          log("Skeleton %s: page image %s did not load", atlasFile.c_str(), path.c_str());
          pagesOk = false;
        } else if (texture->getPixelsWide() != page.width || texture->getPixelsHigh() != page.height) {
          log("Skeleton %s: page %s is %d x %d in the atlas but the image is %d x %d", atlasFile.c_str(),
              page.name.c_str(), page.width, page.height, texture->getPixelsWide(), texture->getPixelsHigh());
          pagesOk = false;
        } else {
          texture->setLinearFilter(page.linear);
        }
        loaded->pages.emplace_back(pagesOk ? texture : nullptr);
      }
      if (pagesOk) loaded->data = SkeletonJson::load(jsonFile, loaded->atlas.get(), scale);
    }
    if (!loaded->data) {
      log("Skeleton %s: nothing to show", jsonFile.c_str());
      return true;  // an empty node, so the scene carries on
    }
    // Only complete sets reach the cache, so after a failure a later node with the same files
    // tries the load again.
    assets = loaded;
    assetCache()[key] = assets;
  }
  assets_ = assets;
  skeleton_ = std::make_unique<Skeleton>(assets_->data);
  state_ = std::make_unique<AnimationState>(assets_->data);
  scheduleUpdate();
  return true;
}

bool SkeletonAnimation::setPageTexture(int page, Texture* texture, const Rect& where) {
  if (!assets_ || !assets_->atlas || page < 0 || page >= static_cast<int>(assets_->atlas->pages().size())) {
    log("Skeleton: no page %d to place", page);
    return false;
  }
  const AtlasPage& p = assets_->atlas->pages()[static_cast<size_t>(page)];
  if (!texture || where.size.width != static_cast<float>(p.width) || where.size.height != static_cast<float>(p.height) ||
      where.origin.x < 0 || where.origin.y < 0 || where.maxX() > static_cast<float>(texture->getPixelsWide()) ||
      where.maxY() > static_cast<float>(texture->getPixelsHigh())) {
    log("Skeleton: page %s (%d x %d) does not fit the rectangle it was placed in", p.name.c_str(), p.width, p.height);
    return false;
  }
  // Grows only as far as this page needs. Pages skipped over get an empty texture, which draw
  // takes as not placed.
  if (placed_.size() <= static_cast<size_t>(page)) placed_.resize(static_cast<size_t>(page) + 1);
  const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
  PagePlacement& placement = placed_[static_cast<size_t>(page)];
  placement.texture = texture;
  // A page uv becomes offset + uv * scale. For a 256 x 256 page placed at (512, 0) in a 1024 x
  // 1024 texture, scale is (0.25, 0.25) and offset (0.5, 0), so u = 0.5 turns into 0.625.
  placement.scale = Vec2(where.size.width / tw, where.size.height / th);
  placement.offset = Vec2(where.origin.x / tw, where.origin.y / th);
  return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!state_) {
    log("Skeleton animation '%s': the skeleton did not load", name.c_str());
    return nullptr;
  }
  TrackEntry* entry = state_->setAnimation(track, name, loop);
  if (entry) {
    // Pose and bone transforms are brought up to date here, so a draw that comes before the next
    // update does not use the earlier ones.
    state_->pose(*skeleton_);
    skeleton_->updateWorldTransform();
  }
  return entry;
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return state_ ? state_->getCurrent(track) : nullptr; }

std::string SkeletonAnimation::getCurrentAnimationName(int track) const {
  return state_ ? state_->currentAnimationName(track) : std::string();
}

void SkeletonAnimation::clearTrack(int track) {
  if (state_) state_->clearTrack(track);
}

void SkeletonAnimation::clearTracks() {
  if (state_) state_->clearTracks();
}

// On an empty node the listener is dropped, not kept for later; the same holds for the three
// setters below.
void SkeletonAnimation::setStartListener(AnimationState::EntryListener l) {
  if (state_) state_->setStartListener(std::move(l));
}
void SkeletonAnimation::setEndListener(AnimationState::EntryListener l) {
  if (state_) state_->setEndListener(std::move(l));
}
void SkeletonAnimation::setCompleteListener(AnimationState::EntryListener l) {
  if (state_) state_->setCompleteListener(std::move(l));
}
void SkeletonAnimation::setEventListener(AnimationState::EventListener l) {
  if (state_) state_->setEventListener(std::move(l));
}

void SkeletonAnimation::setTimeScale(float scale) {
  if (state_) state_->timeScale = scale;
}

float SkeletonAnimation::getTimeScale() const { return state_ ? state_->timeScale : 1.0f; }

void SkeletonAnimation::update(float dt) {
  if (!state_) return;
  // A listener may detach this node and drop the last reference to it; the
  // extra reference goes to the pool, so the node outlives this call.
  retain();
  autorelease();
  state_->update(dt);
  state_->apply(*skeleton_);
  state_->drainEvents();
  // Comes last so that changes made to the skeleton by the calls above, or by listeners run during
  // them, are in the transforms that draw reads.
  skeleton_->updateWorldTransform();
}

void SkeletonAnimation::draw(Renderer* renderer, const Affine& world) {
  if (!renderer || !skeleton_) return;
  const Color3B tint = getDisplayedColor();
  const float opacity = getDisplayedOpacity() / 255.0f;
  const Color4F& sk = skeleton_->color;
  // The values are slot indices, and quads go to the renderer in this order.
  for (int index : skeleton_->drawOrder()) {
    const Slot& slot = skeleton_->slots()[index];
    const Attachment* att = slot.attachment;
    if (!att || !att->drawable) continue;
    const RegionAttachment& region = att->region;
    if (region.page < 0 || region.page >= static_cast<int>(assets_->pages.size())) continue;
    Texture* texture = assets_->pages[region.page].get();
    if (!texture) continue;
    const PagePlacement* placement = nullptr;
    if (static_cast<size_t>(region.page) < placed_.size() && placed_[static_cast<size_t>(region.page)].texture) {
      placement = &placed_[static_cast<size_t>(region.page)];
      texture = placement->texture.get();
    }
    const Bone& bone = skeleton_->bones()[slot.data->bone];
    // Skeleton, slot, region and node colours multiply together. The node's tint is in bytes,
    // hence the division by 255; its opacity was already divided above. channel clamps products
    // above 1.
    Color4B color{channel(sk.r * slot.color.r * region.color.r * tint.r / 255.0f),
                  channel(sk.g * slot.color.g * region.color.g * tint.g / 255.0f),
                  channel(sk.b * slot.color.b * region.color.b * tint.b / 255.0f),
                  channel(sk.a * slot.color.a * region.color.a * opacity)};
    if (color.a == 0) continue;
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
      // The bone takes the corner from bone space to skeleton space, then the node's transform
      // takes it to the world.
      quad[i].position = world.apply(bone.localToWorld(region.corners[i]));
      quad[i].color = color;
      quad[i].uv = region.uvs[i];
      if (placement) {
        quad[i].uv.x = placement->offset.x + region.uvs[i].x * placement->scale.x;
        quad[i].uv.y = placement->offset.y + region.uvs[i].y * placement->scale.y;
      }
    }
    renderer->drawQuad(texture, quad, rendererBlend(slot.data->blend));
  }
}

}  // namespace eng
