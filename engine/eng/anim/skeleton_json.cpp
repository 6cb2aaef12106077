/*
 * Turns skeleton JSON text into a SkeletonData, or into one error message that names the place in
 * the document. SkeletonJson::load checks the file size and reads the text; parse runs the JSON
 * parser, lets checkTree test the whole tree and hands the document to a Reader, which fills the
 * data section by section. Sections turn names into indices of sections read before them, so the
 * order in Reader::read matters. Helpers report a problem by throwing a Fault, which parse catches
 * and turns into a null result, so a half-filled SkeletonData is never returned.
 */
#include "eng/anim/skeleton_json.h"

#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>

#include "eng/anim/atlas.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "json/bounded_parse.h"

namespace eng {
namespace {

using rapidjson::Value;

constexpr size_t kMaxFileBytes = 8 * 1024 * 1024;
// Counted in bytes, not characters, and applied to keys as well as string values.
constexpr size_t kMaxString = 1024;
constexpr size_t kMaxBones = 256, kMaxSlots = 256, kMaxAttachments = 4096, kMaxClips = 256;
// Applies to each timeline separately, not to a clip or the whole file.
constexpr size_t kMaxKeys = 10000;
constexpr const char* kReexport = "made by a newer exporter; re-export for 3.8";

// Carries an error from any depth of the reader up to SkeletonJson::parse, which catches it. The
// path is the place in the document, such as bones[3].parent, and is empty for the top level.
struct Fault {
  std::string path, message;
};

[[noreturn]] void fail(const std::string& path, const std::string& message) { throw Fault{path, message}; }

// These overloads build the path one step at a time: at(at("bones", 3), "parent") gives
// "bones[3].parent". With an empty path the key stands alone, without a leading dot.
std::string at(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
std::string at(const std::string& path, const std::string& key) { return at(path, key.c_str()); }
std::string at(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Duplicate keys, long strings and non-finite numbers anywhere in the tree.
void checkTree(const Value& v, const std::string& path) {
  // The recursion goes as deep as the document nests, which parse has already limited. The views
  // in the set below point into the document, so no key is copied for the duplicate test.
  if (v.IsObject()) {
    std::unordered_set<std::string_view> seen;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string_view key(it->name.GetString(), it->name.GetStringLength());
      if (key.size() > kMaxString) fail(path, "key longer than 1 KiB");
      if (!seen.insert(key).second) fail(at(path, std::string(key)), "duplicate key");
      checkTree(it->value, at(path, std::string(key)));
    }
  } else if (v.IsArray()) {
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) checkTree(v[i], at(path, i));
  } else if (v.IsString()) {
    if (v.GetStringLength() > kMaxString) fail(path, "string longer than 1 KiB");
  } else if (v.IsNumber()) {
    if (!std::isfinite(v.GetDouble())) fail(path, "number is not finite");
  }
}

// Null means the key is absent; a JSON null comes back as a value, so callers that treat the two
// alike must test for both. The object must already have been checked to be one. The pointer leads
// into the document.
const Value* member(const Value& obj, const char* key) {
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

// Hands back the value it was given, so a caller can check and bind in one expression; array below
// does the same.
const Value& object(const Value& v, const std::string& path) {
  if (!v.IsObject()) fail(path, "expected an object");
  return v;
}

const Value& array(const Value& v, const std::string& path) {
  if (!v.IsArray()) fail(path, "expected an array");
  return v;
}

// The default is used only when the key is absent. A present value of the wrong type, null
// included, is an error, so mistakes in the file do not turn into defaults.
float number(const Value& obj, const char* key, float def, const std::string& path) {
  const Value* v = member(obj, key);
  if (!v) return def;
  if (!v->IsNumber()) fail(at(path, key), "expected a number");
  float f = static_cast<float>(v->GetDouble());
  // checkTree has tested the number as a double, but 1e39, say, is finite there and too large for
  // a float, so the narrowed value is tested again.
  if (!std::isfinite(f)) fail(at(path, key), "number out of range");
  return f;
}

// The default matters only when required is false. An empty string that is present passes even
// when required is true.
std::string string(const Value& obj, const char* key, const std::string& path, bool required,
                   const std::string& def = "") {
  const Value* v = member(obj, key);
  if (!v) {
    if (required) fail(at(path, key), "missing");
    return def;
  }
  if (!v->IsString()) fail(at(path, key), "expected a string");
  return std::string(v->GetString(), v->GetStringLength());
}

bool boolean(const Value& obj, const char* key, bool def, const std::string& path) {
  const Value* v = member(obj, key);
  if (!v) return def;
  if (!v->IsBool()) fail(at(path, key), "expected true or false");
  return v->GetBool();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBBAA" (or "RRGGBB" when digits is 6) to 0..1 channels.
Color4F hexColor(const Value& obj, const char* key, const std::string& path, size_t digits, bool required,
                 Color4F def = Color4F{}) {
  const Value* v = member(obj, key);
  if (!v) {
    if (required) fail(at(path, key), "missing");
    return def;
  }
  if (!v->IsString() || v->GetStringLength() != digits)
    fail(at(path, key), "colour must be exactly " + std::to_string(digits) + " hex digits");
  const char* s = v->GetString();
  // Alpha starts at 1 and keeps that value when only six digits are read.
  float ch[4] = {1, 1, 1, 1};
  // Each pair of digits makes one channel: "FF8000CC" gives 1, 128 / 255 = 0.502, 0 and 204 / 255
  // = 0.8.
  for (size_t i = 0; i < digits / 2; ++i) {
    int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) fail(at(path, key), "colour must be exactly " + std::to_string(digits) + " hex digits");
    ch[i] = (hi * 16 + lo) / 255.0f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

// Used for the root and for each clip, which is why both an array and an object are accepted as
// the container. Empty ones pass, since there is nothing in them to apply; a constraint that was
// merely ignored would give a wrong pose.
void rejectConstraints(const Value& obj, const std::string& path) {
  for (const char* key : {"ik", "transform", "path"}) {
    const Value* v = member(obj, key);
    if (!v) continue;
    if (!v->IsArray() && !v->IsObject()) fail(at(path, key), "expected an array");
    bool empty = v->IsArray() ? v->Empty() : v->ObjectEmpty();
    if (!empty) fail(at(path, key), "constraints are not supported");
  }
}

// Fills the SkeletonData it is given in a single pass over a document that checkTree has accepted.
// A throw leaves that data partly filled, so the caller must discard it.
class Reader {
 public:
  Reader(SkeletonData& data, const Atlas* atlas, float scale) : data_(data), atlas_(atlas), scale_(scale) {}

  // Slots need the bones, skins need the slots, and clips need bones, slots and events, because
  // each refers to the others by index. The setup attachments can be checked only once both slots
  // and skins are known.
  void read(const Value& root) {
    object(root, "");
    readVersion(root);
    if (member(root, "physics")) fail("physics", kReexport);
    rejectConstraints(root, "");
    readBones(root);
    readSlots(root);
    readSkins(root);
    checkSetupAttachments();
    readEvents(root);
    readAnimations(root);
  }

 private:
  void readVersion(const Value& root) {
    const Value* skel = member(root, "skeleton");
    if (!skel) fail("skeleton", "missing");
    object(*skel, "skeleton");
    std::string version = string(*skel, "spine", "skeleton", true);
    // rfind(prefix, 0) == 0 is a test for "starts with". This case comes before the general one
    // below so that a newer export gets advice on what to do: "4.1" lands here, "3.6" gets the
    // unsupported message and "3.8.99" passes.
    if (version.rfind("4", 0) == 0) fail("skeleton.spine", "version " + version + " " + kReexport);
    if (version.rfind("3.8", 0) != 0 && version.rfind("3.7", 0) != 0)
      fail("skeleton.spine", "unsupported version '" + version + "' (3.8 or 3.7)");
    data_.version = version;
  }

  // Parents must stand earlier in the array, which rules out cycles and lets code that walks the
  // bones in order meet a parent before its children. The position in the array becomes the bone's
  // index.
  void readBones(const Value& root) {
    const Value* bones = member(root, "bones");
    if (!bones) fail("bones", "missing");
    array(*bones, "bones");
    if (bones->Empty()) fail("bones", "no bones");
    if (bones->Size() > kMaxBones) fail("bones", "more than 256 bones");
    std::map<std::string, int> index;
    for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
      std::string path = at("bones", i);
      const Value& b = object((*bones)[i], path);
      BoneData bone;
      bone.name = string(b, "name", path, true);
      if (index.count(bone.name)) fail(at(path, "name"), "duplicate bone name '" + bone.name + "'");
      const Value* parent = member(b, "parent");
      if (i == 0 && parent) fail(at(path, "parent"), "the first bone must be the root");
      if (i > 0) {
        if (!parent) fail(at(path, "parent"), "only the first bone may lack a parent");
        std::string name = string(b, "parent", path, true);
        // The lookup below would refuse this too, as the bone is not in the index yet; the
        // separate test gives a clearer message.
        if (name == bone.name) fail(at(path, "parent"), "a bone cannot be its own parent");
        auto it = index.find(name);
        if (it == index.end()) fail(at(path, "parent"), "'" + name + "' is not an earlier bone");
        bone.parent = it->second;
      }
      // The scale applies to lengths and positions only. Angles, shear and scale factors have no
      // length unit and are kept as they are, here and in the attachments and timelines.
      bone.length = number(b, "length", 0, path) * scale_;
      bone.x = number(b, "x", 0, path) * scale_;
      bone.y = number(b, "y", 0, path) * scale_;
      bone.rotation = number(b, "rotation", 0, path);
      bone.scaleX = number(b, "scaleX", 1, path);
      bone.scaleY = number(b, "scaleY", 1, path);
      bone.shearX = number(b, "shearX", 0, path);
      bone.shearY = number(b, "shearY", 0, path);
      // The value is checked for its type and then dropped; nothing is stored for it.
      boolean(b, "skin", false, path);
      if (member(b, "inherit")) fail(at(path, "inherit"), kReexport);
      std::string mode = string(b, "transform", path, false, "normal");
      if (mode == "onlyTranslation") bone.onlyTranslation = true;
      else if (mode == "noRotationOrReflection" || mode == "noScale" || mode == "noScaleOrReflection")
        fail(at(path, "transform"), "inheritance mode '" + mode + "' is not supported");
      else if (mode != "normal") fail(at(path, "transform"), "unknown inheritance mode '" + mode + "'");
      // Added only after the parent lookup, so the index holds just the bones before this one
      // while a parent is being resolved.
      index[bone.name] = static_cast<int>(i);
      data_.bones.push_back(bone);
    }
  }

  // A skeleton without slots is accepted. The position in this array is the slot index that skins,
  // timelines and draw orders use.
  void readSlots(const Value& root) {
    const Value* slots = member(root, "slots");
    if (!slots) return;
    array(*slots, "slots");
    if (slots->Size() > kMaxSlots) fail("slots", "more than 256 slots");
    for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
      std::string path = at("slots", i);
      const Value& s = object((*slots)[i], path);
      SlotData slot;
      slot.name = string(s, "name", path, true);
      if (data_.findSlot(slot.name) >= 0) fail(at(path, "name"), "duplicate slot name '" + slot.name + "'");
      std::string bone = string(s, "bone", path, true);
      slot.bone = data_.findBone(bone);
      if (slot.bone < 0) fail(at(path, "bone"), "unknown bone '" + bone + "'");
      slot.color = hexColor(s, "color", path, 8, false);
      // A second tint colour is checked for its form but not kept.
      hexColor(s, "dark", path, 6, false);
      const Value* att = member(s, "attachment");
      // A null attachment means the same as a missing one: the key stays empty and the slot starts
      // with nothing attached.
      if (att && !att->IsNull()) slot.attachment = string(s, "attachment", path, true);
      std::string blend = string(s, "blend", path, false, "normal");
      if (blend == "normal") slot.blend = SkeletonBlend::Normal;
      else if (blend == "additive") slot.blend = SkeletonBlend::Additive;
      else if (blend == "multiply") slot.blend = SkeletonBlend::Multiply;
      else if (blend == "screen") slot.blend = SkeletonBlend::Screen;
      else fail(at(path, "blend"), "unknown blend mode '" + blend + "'");
      data_.slots.push_back(slot);
    }
  }

  void readSkins(const Value& root) {
    const Value* skins = member(root, "skins");
    if (!skins) return;
    // Two layouts are accepted: an array of objects that carry their own name and attachments, and
    // an object whose keys are the skin names and whose values are the attachments directly.
    if (skins->IsArray()) {
      for (rapidjson::SizeType i = 0; i < skins->Size(); ++i) {
        std::string path = at("skins", i);
        const Value& s = object((*skins)[i], path);
        std::string name = string(s, "name", path, true);
        for (const char* key : {"bones", "ik", "transform", "path"}) {
          const Value* v = member(s, key);
          if (v && (!v->IsArray() || !v->Empty())) fail(at(path, key), "skin constraints are not supported");
        }
        const Value* atts = member(s, "attachments");
        readSkin(name, atts, at(path, "attachments"));
      }
    } else if (skins->IsObject()) {
      for (auto it = skins->MemberBegin(); it != skins->MemberEnd(); ++it) {
        std::string name = it->name.GetString();
        readSkin(name, &it->value, at("skins", name));
      }
    } else {
      fail("skins", "expected an array or an object");
    }
    // Stays -1 when no skin has that name; this is not an error.
    data_.defaultSkin = data_.findSkin("default");
  }

  void readSkin(const std::string& name, const Value* slots, const std::string& path) {
    if (data_.findSkin(name) >= 0) fail(path, "duplicate skin name '" + name + "'");
    Skin skin;
    skin.name = name;
    // One map for each slot, even when the skin has nothing for it, so that Skin::find can index
    // by slot. This is why slots must be read before skins.
    skin.slots.resize(data_.slots.size());
    if (slots) {
      object(*slots, path);
      for (auto it = slots->MemberBegin(); it != slots->MemberEnd(); ++it) {
        std::string slotName = it->name.GetString();
        std::string slotPath = at(path, slotName);
        int slot = data_.findSlot(slotName);
        if (slot < 0) fail(slotPath, "unknown slot '" + slotName + "'");
        object(it->value, slotPath);
        for (auto a = it->value.MemberBegin(); a != it->value.MemberEnd(); ++a) {
          std::string key = a->name.GetString();
          // Counts over all skins together, and includes the kinds that are never drawn.
          if (++attachmentCount_ > kMaxAttachments) fail(slotPath, "more than 4096 attachments");
          // Keys are unique within one object (checked over the whole tree).
          skin.slots[slot][key] = readAttachment(key, a->value, at(slotPath, key));
        }
      }
    }
    data_.skins.push_back(std::move(skin));
  }

  Attachment readAttachment(const std::string& key, const Value& v, const std::string& path) {
    object(v, path);
    Attachment att;
    // The names fall back in a chain: the name defaults to the key, and the atlas path further
    // down defaults to the name. With key "head", name "red/head" and no path, the region looked
    // up is "red/head".
    att.name = string(v, "name", path, false, key);
    std::string type = string(v, "type", path, false, "region");
    static const std::set<std::string> kSkipped = {"mesh", "linkedmesh", "boundingbox", "path", "point", "clipping"};
    if (kSkipped.count(type)) return att;  // present but never drawn
    if (type != "region") fail(at(path, "type"), "unknown attachment type '" + type + "'");
    att.drawable = true;
    RegionAttachment& r = att.region;
    r.path = string(v, "path", path, false, att.name);
    r.x = number(v, "x", 0, path) * scale_;
    r.y = number(v, "y", 0, path) * scale_;
    r.rotation = number(v, "rotation", 0, path);
    r.scaleX = number(v, "scaleX", 1, path);
    r.scaleY = number(v, "scaleY", 1, path);
    // Tested apart because number would supply 0 for a missing key, and the message would then
    // complain about the value.
    if (!member(v, "width")) fail(at(path, "width"), "missing");
    if (!member(v, "height")) fail(at(path, "height"), "missing");
    r.width = number(v, "width", 0, path) * scale_;
    r.height = number(v, "height", 0, path) * scale_;
    // Tested after scaling, since the product can overflow to infinity or shrink to 0 although the
    // number in the file was fine.
    if (!(r.width > 0) || !std::isfinite(r.width)) fail(at(path, "width"), "must be above 0");
    if (!(r.height > 0) || !std::isfinite(r.height)) fail(at(path, "height"), "must be above 0");
    r.color = hexColor(v, "color", path, 8, false);

    float W = r.width, H = r.height;
    float left = -W / 2, bottom = -H / 2, right = W / 2, top = H / 2;
    // Without an atlas the quad covers the full image. v grows downwards, so the bottom-left
    // corner has v = 1.
    Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    if (atlas_) {
      const AtlasRegion* region = atlas_->findRegion(r.path);
      if (!region) fail(at(path, "path"), "region '" + r.path + "' is not in the atlas");
      float ow = static_cast<float>(region->originalWidth), oh = static_cast<float>(region->originalHeight);
      // The atlas may have trimmed empty borders, so the quad covers just the packed part of the
      // original image, placed where it was. With W = 100, an original width of 200, offsetX 20
      // and packed width 100, left is -50 + 10 = -40 and right is -40 + 50 = 10. offsetY is
      // measured from the bottom.
      left = -W / 2 + region->offsetX / ow * W;
      bottom = -H / 2 + region->offsetY / oh * H;
      right = left + region->width / ow * W;
      top = bottom + region->height / oh * H;
      float u = region->u, vv = region->v, u2 = region->u2, v2 = region->v2;
      if (region->rotate) {
        // The image lies on the page turned a quarter counter-clockwise, so its top edge runs
        // along the side at u. Only the texture coordinates change; the corners keep their order
        // and the drawn quad stays upright.
        uv[0] = {u2, v2}; uv[1] = {u, v2}; uv[2] = {u, vv}; uv[3] = {u2, vv};
      } else {
        uv[0] = {u, v2}; uv[1] = {u, vv}; uv[2] = {u2, vv}; uv[3] = {u2, v2};
      }
      r.page = region->page;
    }
    Vec2 corners[4] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
    // Scale, then rotation, then offset. A corner at (10, 0) with scaleX 2, rotation 90 and x = 5
    // goes to (20, 0), then (0, 20), then (5, 20). The result is stored in bone space, so drawing
    // needs no trigonometry for the region.
    float rad = degToRad(r.rotation), cs = std::cos(rad), sn = std::sin(rad);
    for (int i = 0; i < 4; ++i) {
      float px = corners[i].x * r.scaleX, py = corners[i].y * r.scaleY;
      r.corners[i] = {px * cs - py * sn + r.x, px * sn + py * cs + r.y};
      r.uvs[i] = uv[i];
    }
    return att;
  }

  // Catches a setup attachment that no skin could supply. Being in any one skin is enough, as the
  // skin in use is not known at load time.
  void checkSetupAttachments() {
    for (size_t i = 0; i < data_.slots.size(); ++i) {
      const SlotData& slot = data_.slots[i];
      if (slot.attachment.empty()) continue;
      bool found = false;
      for (const Skin& skin : data_.skins) found = found || skin.find(static_cast<int>(i), slot.attachment);
      if (!found) fail(at(at("slots", i), "attachment"), "'" + slot.attachment + "' is in no skin");
    }
  }

  void readEvents(const Value& root) {
    const Value* events = member(root, "events");
    if (!events) return;
    object(*events, "events");
    for (auto it = events->MemberBegin(); it != events->MemberEnd(); ++it) {
      std::string path = at("events", it->name.GetString());
      const Value& e = object(it->value, path);
      SkeletonEventData ev;
      ev.name = it->name.GetString();
      ev.intValue = integer(e, "int", 0, path);
      ev.floatValue = number(e, "float", 0, path);
      ev.stringValue = string(e, "string", path, false);
      ev.audio = string(e, "audio", path, false);
      ev.volume = number(e, "volume", 1, path);
      ev.balance = number(e, "balance", 0, path);
      data_.events.push_back(ev);
    }
  }

  // Stricter than number: a fraction, a value written as 3.0 or one beyond 32 bits is refused
  // instead of rounded.
  static int integer(const Value& obj, const char* key, int def, const std::string& path) {
    const Value* v = member(obj, key);
    if (!v) return def;
    if (!v->IsInt()) fail(at(path, key), "expected an integer");
    return v->GetInt();
  }

  void readAnimations(const Value& root) {
    const Value* clips = member(root, "animations");
    if (!clips) return;
    object(*clips, "animations");
    if (clips->MemberCount() > kMaxClips) fail("animations", "more than 256 clips");
    for (auto it = clips->MemberBegin(); it != clips->MemberEnd(); ++it) {
      std::string name = it->name.GetString();
      std::string path = at("animations", name);
      data_.animations.push_back(readAnimation(name, it->value, path));
    }
  }

  SkeletonClip readAnimation(const std::string& name, const Value& v, const std::string& path) {
    object(v, path);
    SkeletonClip anim;
    anim.name = name;
    // Runs before the loop, so an ik, transform or path section met there is known to be empty and
    // can be passed over.
    rejectConstraints(v, path);
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string section = it->name.GetString();
      std::string spath = at(path, section);
      if (section == "bones") readBoneTimelines(anim, it->value, spath);
      else if (section == "slots") readSlotTimelines(anim, it->value, spath);
      else if (section == "drawOrder" || section == "draworder") readDrawOrder(anim, it->value, spath);
      else if (section == "events") readEventTimeline(anim, it->value, spath);
      else if (section == "deform" || section == "ffd") object(it->value, spath);  // meshes only: ignored
      else if (section == "ik" || section == "transform" || section == "path") continue;
      else if (section == "attachments") fail(spath, kReexport);
      else fail(spath, "unknown timeline section '" + section + "'");
    }
    return anim;
  }

  // Key array checks shared by every timeline; returns the key times.
  std::vector<float> keyTimes(const Value& keys, const std::string& path, SkeletonClip& anim) {
    array(keys, path);
    if (keys.Empty()) fail(path, "no keys");
    if (keys.Size() > kMaxKeys) fail(path, "more than 10000 keys");
    std::vector<float> times;
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
      std::string kpath = at(path, i);
      object(keys[i], kpath);
      float t = number(keys[i], "time", 0, kpath);
      if (t < 0) fail(at(kpath, "time"), "negative time");
      // Equal times are allowed, so keys at 0, 0.5 and 0.5 pass; only going backwards is refused.
      if (!times.empty() && t < times.back()) fail(at(kpath, "time"), "earlier than the key before");
      times.push_back(t);
    }
    // Times ascend, so the last one is the largest. The clip ends up as long as its longest
    // timeline.
    anim.duration = std::max(anim.duration, times.back());
    return times;
  }

  static Curve readCurve(const Value& key, const std::string& path) {
    const Value* c = member(key, "curve");
    if (!c) return Curve::linear();
    std::string cpath = at(path, "curve");
    Curve curve;
    if (c->IsString()) {
      if (std::string(c->GetString()) != "stepped") fail(cpath, "unknown curve '" + std::string(c->GetString()) + "'");
      return Curve::stepped();
    } else if (c->IsNumber()) {
      // The flat form keeps the first number in "curve" and the rest beside it, with defaults for
      // those left out: a curve of 0.25 with c3 of 0.75 gives the control points (0.25, 0) and
      // (0.75, 1).
      curve = Curve::bezier(static_cast<float>(c->GetDouble()), number(key, "c2", 0, path), number(key, "c3", 1, path),
                            number(key, "c4", 1, path));
    } else if (c->IsArray()) {
      if (c->Size() != 4) fail(cpath, "a bezier curve has 4 numbers (newer exports: re-export for 3.8)");
      float p[4];
      for (rapidjson::SizeType i = 0; i < 4; ++i) {
        if (!(*c)[i].IsNumber()) fail(at(cpath, i), "expected a number");
        p[i] = static_cast<float>((*c)[i].GetDouble());
      }
      curve = Curve::bezier(p[0], p[1], p[2], p[3]);
    } else {
      fail(cpath, "expected \"stepped\", a number or 4 numbers");
    }
    // With both x values in [0, 1] the curve never runs back in time, so each moment has one
    // result. The y values may leave that range, which lets a motion overshoot. The negated form
    // also refuses NaN.
    if (!(curve.cx1 >= 0 && curve.cx1 <= 1 && curve.cx2 >= 0 && curve.cx2 <= 1))
      fail(cpath, "bezier x values must lie in [0, 1]");
    if (!std::isfinite(curve.cy1) || !std::isfinite(curve.cy2)) fail(cpath, "number out of range");
    return curve;
  }

  void readBoneTimelines(SkeletonClip& anim, const Value& v, const std::string& path) {
    object(v, path);
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string boneName = it->name.GetString();
      std::string bpath = at(path, boneName);
      int bone = data_.findBone(boneName);
      if (bone < 0) fail(bpath, "unknown bone '" + boneName + "'");
      object(it->value, bpath);
      for (auto t = it->value.MemberBegin(); t != it->value.MemberEnd(); ++t) {
        std::string kind = t->name.GetString();
        std::string tpath = at(bpath, kind);
        BoneTimeline tl;
        tl.bone = bone;
        // def fills in a missing x or y, and unit converts to the loaded scale. At scale 0.5 a
        // translate key with only x = 10 gives (5, 0), while a scale key with only x = 2 gives (2,
        // 1).
        float def = 0, unit = scale_;
        if (kind == "rotate") tl.property = BoneTimeline::Property::Rotate, unit = 1;
        else if (kind == "translate") tl.property = BoneTimeline::Property::Translate;
        else if (kind == "scale") tl.property = BoneTimeline::Property::Scale, def = 1, unit = 1;
        else if (kind == "shear") tl.property = BoneTimeline::Property::Shear, unit = 1;
        else if (kind == "translatex" || kind == "translatey" || kind == "scalex" || kind == "scaley" ||
                 kind == "shearx" || kind == "sheary")
          fail(tpath, kReexport);
        else fail(tpath, "unknown bone timeline '" + kind + "'");
        // Must come before the loop, which relies on it having checked that the value is an array
        // of objects. times, values and curves get one entry per key and stay parallel.
        tl.times = keyTimes(t->value, tpath, anim);
        for (rapidjson::SizeType i = 0; i < t->value.Size(); ++i) {
          const Value& key = t->value[i];
          std::string kpath = at(tpath, i);
          if (tl.property == BoneTimeline::Property::Rotate) {
            // Without this test a key that holds its angle under the newer name would be read as
            // angle 0 without a word. A key with neither name does mean 0.
            if (member(key, "value") && !member(key, "angle")) fail(at(kpath, "value"), kReexport);
            tl.values.push_back({number(key, "angle", 0, kpath), 0});
          } else {
            tl.values.push_back({number(key, "x", def, kpath) * unit, number(key, "y", def, kpath) * unit});
          }
          tl.curves.push_back(readCurve(key, kpath));
        }
        anim.bones.push_back(std::move(tl));
      }
    }
  }

  void readSlotTimelines(SkeletonClip& anim, const Value& v, const std::string& path) {
    object(v, path);
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
      std::string slotName = it->name.GetString();
      std::string spath = at(path, slotName);
      int slot = data_.findSlot(slotName);
      if (slot < 0) fail(spath, "unknown slot '" + slotName + "'");
      object(it->value, spath);
      for (auto t = it->value.MemberBegin(); t != it->value.MemberEnd(); ++t) {
        std::string kind = t->name.GetString();
        std::string tpath = at(spath, kind);
        if (kind == "attachment") {
          AttachmentTimeline tl;
          tl.slot = slot;
          tl.times = keyTimes(t->value, tpath, anim);
          for (rapidjson::SizeType i = 0; i < t->value.Size(); ++i) {
            const Value* name = member(t->value[i], "name");
            // A missing or null name is stored as no value at all, apart from any string, to say
            // that the key leaves the slot without an attachment.
            if (!name || name->IsNull()) tl.names.push_back(std::nullopt);
            else tl.names.push_back(string(t->value[i], "name", at(tpath, i), true));
          }
          anim.attachments.push_back(std::move(tl));
        } else if (kind == "color" || kind == "twoColor") {
          ColorTimeline tl;
          tl.slot = slot;
          tl.times = keyTimes(t->value, tpath, anim);
          const char* field = kind == "color" ? "color" : "light";
          for (rapidjson::SizeType i = 0; i < t->value.Size(); ++i) {
            std::string kpath = at(tpath, i);
            // Unlike a slot's setup colour, a colour key has no default and must be present. For
            // twoColor the light colour is used, and the dark one is only checked.
            tl.colors.push_back(hexColor(t->value[i], field, kpath, 8, true));
            if (kind == "twoColor") hexColor(t->value[i], "dark", kpath, 6, false);
            tl.curves.push_back(readCurve(t->value[i], kpath));
          }
          anim.colors.push_back(std::move(tl));
        } else if (kind == "rgba" || kind == "rgb" || kind == "alpha" || kind == "rgba2" || kind == "rgb2" ||
                   kind == "sequence") {
          fail(tpath, kReexport);
        } else {
          fail(tpath, "unknown slot timeline '" + kind + "'");
        }
      }
    }
  }

  // Turns each key's list of moved slots into a full order, where order[place] is a slot index.
  // Slots named in the list land at their own index plus the offset; the others fill the free
  // places in their former sequence.
  void readDrawOrder(SkeletonClip& anim, const Value& v, const std::string& path) {
    // Possible because the section is accepted under two spellings, and one clip could hold both.
    if (anim.drawOrder) fail(path, "a second draw-order timeline");
    DrawOrderTimeline tl;
    tl.times = keyTimes(v, path, anim);
    int n = static_cast<int>(data_.slots.size());
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      std::string kpath = at(path, i);
      const Value* offsets = member(v[i], "offsets");
      if (!offsets || offsets->IsNull()) {
        // A key without offsets keeps its entry, left empty, so that orders stays parallel to
        // times.
        tl.orders.emplace_back();
        continue;
      }
      std::string opath = at(kpath, "offsets");
      array(*offsets, opath);
      std::vector<int> order(n, -1), unchanged;
      int original = 0;
      for (rapidjson::SizeType j = 0; j < offsets->Size(); ++j) {
        std::string epath = at(opath, j);
        const Value& e = object((*offsets)[j], epath);
        std::string slotName = string(e, "slot", epath, true);
        int slot = data_.findSlot(slotName);
        if (slot < 0) fail(at(epath, "slot"), "unknown slot '" + slotName + "'");
        // original only moves forward, so a slot behind it cannot be reached any more. This also
        // catches a slot listed twice, as placing a slot moves original past it.
        if (slot < original) fail(at(epath, "slot"), "offsets must be in ascending slot order");
        if (!member(e, "offset")) fail(at(epath, "offset"), "missing");
        int offset = integer(e, "offset", 0, epath);
        while (original != slot) unchanged.push_back(original++);
        // Widened so that a huge offset cannot overflow the addition before the range test.
        long long target = static_cast<long long>(original) + offset;
        if (target < 0 || target >= n) fail(at(epath, "offset"), "moves the slot out of range");
        if (order[target] != -1) fail(at(epath, "offset"), "target place already taken");
        order[target] = original++;
      }
      while (original < n) unchanged.push_back(original++);
      // Filling from the back while popping from the back keeps the sequence of the unmoved slots.
      // With four slots and slot 0 moved by 2, place 2 holds 0 and the unmoved ones are 1, 2, 3;
      // place 3 takes 3, place 1 takes 2 and place 0 takes 1, giving 1, 2, 0, 3.
      for (int k = n - 1; k >= 0; --k) {
        if (order[k] != -1) continue;
        if (unchanged.empty()) fail(opath, "inconsistent offsets");
        order[k] = unchanged.back();
        unchanged.pop_back();
      }
      tl.orders.push_back(std::move(order));
    }
    anim.drawOrder = std::move(tl);
  }

  void readEventTimeline(SkeletonClip& anim, const Value& v, const std::string& path) {
    if (anim.events) fail(path, "a second event timeline");
    EventTimeline tl;
    tl.times = keyTimes(v, path, anim);
    for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
      std::string kpath = at(path, i);
      const Value& k = v[i];
      std::string name = string(k, "name", kpath, true);
      int index = -1;
      for (size_t e = 0; e < data_.events.size(); ++e)
        if (data_.events[e].name == name) index = static_cast<int>(e);
      if (index < 0) fail(at(kpath, "name"), "unknown event '" + name + "'");
      const SkeletonEventData& d = data_.events[index];
      SkeletonEvent ev;
      ev.data = index;
      ev.time = tl.times[i];
      // Each field falls back to the event's own default when the key leaves it out: an event
      // declared with int 5 fires with 5 unless the key says otherwise.
      ev.intValue = integer(k, "int", d.intValue, kpath);
      ev.floatValue = number(k, "float", d.floatValue, kpath);
      ev.stringValue = string(k, "string", kpath, false, d.stringValue);
      ev.volume = number(k, "volume", d.volume, kpath);
      ev.balance = number(k, "balance", d.balance, kpath);
      tl.events.push_back(ev);
    }
    anim.events = std::move(tl);
  }

  SkeletonData& data_;
  // May be null; regions then keep full-image coordinates and page -1. It is used only while
  // reading, since the results are copied into the data.
  const Atlas* atlas_;
  float scale_;
  size_t attachmentCount_ = 0;
};

}  // namespace

// Returns null on failure and, if error is not null, stores a message there that starts with
// fileName. Nothing is logged here; load does that.
std::shared_ptr<SkeletonData> SkeletonJson::parse(const std::string& text, const std::string& fileName,
                                                  const Atlas* atlas, float scale, std::string* error) {
  auto report = [&](const std::string& message) {
    if (error) *error = fileName + ": " + message;
    return nullptr;
  };
  // Repeats the limit from load because text can also be passed in directly.
  if (text.size() > kMaxFileBytes) return report("file larger than 8 MiB");
  if (!std::isfinite(scale) || scale <= 0) return report("scale must be above 0");
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse<rapidjson::kParseValidateEncodingFlag>(doc, text);
  if (parsed.tooDeep) return report("nesting deeper than 64 levels");
  if (!parsed.ok())
    return report(std::string("not valid JSON at byte ") + std::to_string(parsed.offset) + ": " + parsed.reason());
  auto data = std::make_shared<SkeletonData>();
  try {
    if (!doc.IsObject()) fail("", "the top level is not an object");
    // Comes before the Reader, which counts on unique keys and finite numbers.
    checkTree(doc, "");
    Reader(*data, atlas, scale).read(doc);
  } catch (const Fault& f) {
    return report((f.path.empty() ? std::string() : f.path + ": ") + f.message);
  }
  return data;
}

std::shared_ptr<SkeletonData> SkeletonJson::load(const std::string& path, const Atlas* atlas, float scale) {
  Files& files = Files::instance();
  // The size is asked first so that a missing file gets its own message and one over the limit is
  // not read into memory.
  long long size = files.size(path);
  if (size < 0) {
    log("Skeleton %s: file not found", path.c_str());
    return nullptr;
  }
  if (size > static_cast<long long>(kMaxFileBytes)) {
    log("Skeleton %s: file larger than 8 MiB", path.c_str());
    return nullptr;
  }
  std::string error;
  std::shared_ptr<SkeletonData> data = parse(files.readText(path), path, atlas, scale, &error);
  if (!data) log("Skeleton %s", error.c_str());
  return data;
}

}  // namespace eng
