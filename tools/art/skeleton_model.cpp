/*
 * Turns a skeleton of bones, slots, pictures and keyed clips into a drawn pose or into a set of
 * runtime files. For drawing, computePose samples a clip's keys over the setup values and chains
 * the bones into world transforms, and drawPose then maps the picture of each visible slot through
 * its bone onto a cairo canvas. For export, writeSkeleton packs the pictures into one page, then
 * saves the page, the atlas text and the JSON. Both paths rely on the order of the vectors: keys
 * sorted by time, parent bones ahead of their children, and slots from back to front.
 */
#include "skeleton_model.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace art {

namespace {
constexpr double kDeg = M_PI / 180.0;
// The ease of every InOut key: the common slow-in, slow-out bezier.
constexpr double kC1 = 0.25, kC2 = 0.0, kC3 = 0.75, kC4 = 1.0;
}  // namespace

// Takes the time of the last key in every timeline, so the keys must be in time order. A clip
// without keys lasts 0.
double Clip::duration() const {
  double d = 0;
  for (const auto& b : bones)
    for (const auto* keys : {&b.rotate, &b.translate, &b.scale})
      if (!keys->empty()) d = std::max(d, keys->back().time);
  for (const auto& s : slots) {
    if (!s.color.empty()) d = std::max(d, s.color.back().time);
    if (!s.attachment.empty()) d = std::max(d, s.attachment.back().time);
  }
  return d;
}

// Finds the timelines of a bone or appends an empty set. The reference points into the vector, so
// a later call that appends another bone can invalidate it; finish with one before asking for the
// next.
BoneTimelines& Clip::bone(const std::string& name) {
  for (auto& b : bones)
    if (b.bone == name) return b;
  bones.push_back(BoneTimelines{name, {}, {}, {}});
  return bones.back();
}

// Works like bone(), with the same limit on how long the reference stays valid, but over the
// separate slot vector.
SlotTimelines& Clip::slot(const std::string& name) {
  for (auto& s : slots)
    if (s.slot == name) return s;
  slots.push_back(SlotTimelines{name, {}, {}});
  return slots.back();
}

// Linear search that gives the first match, or -1 for an unknown name; computePose uses the -1 to
// skip timelines and to recognise root bones.
int Skeleton::boneIndex(const std::string& n) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == n) return static_cast<int>(i);
  return -1;
}

int Skeleton::slotIndex(const std::string& n) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == n) return static_cast<int>(i);
  return -1;
}

// Both names must match, so two slots may each have a region of the same name. The pointer leads
// into the regions vector and lasts until that vector changes.
const RegionDef* Skeleton::region(const std::string& slot, const std::string& n) const {
  for (const auto& r : regions)
    if (r.slot == slot && r.name == n) return &r;
  return nullptr;
}

const Clip* Skeleton::clip(const std::string& n) const {
  for (const auto& c : clips)
    if (c.name == n) return &c;
  return nullptr;
}

namespace {

// One coordinate of a cubic bezier that starts at 0 and ends at 1, with p1 and p2 as its inner
// control values. With s = 0.5, p1 = 0.25 and p2 = 0.75 the terms are 0.09375 + 0.28125 + 0.125 =
// 0.5.
double bezierAt(double s, double p1, double p2) {
  const double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// Maps linear progress p to eased progress. For InOut, p is the curve's x, so the curve parameter
// that gives this x has to be found before y can be read: p = 0.25 comes out near 0.18. Stepped
// stays at 0, which holds the earlier key's value until the next key.
double shaped(double p, Ease ease) {
  if (ease == Ease::Linear) return p;
  if (ease == Ease::Stepped) return 0;
  double lo = 0, hi = 1;
  // Bisection works because x rises steadily with the parameter when both control values lie
  // between 0 and 1. Thirty halvings narrow the range to about one part in 10^9.
  for (int i = 0; i < 30; ++i) {
    const double mid = (lo + hi) / 2;
    if (bezierAt(mid, kC1, kC3) < p) lo = mid;
    else hi = mid;
  }
  return bezierAt((lo + hi) / 2, kC2, kC4);
}

// Finds the segment holding t; returns false before the first key.
template <typename K>
bool segment(const std::vector<K>& keys, double t, size_t& i, double& p) {
  if (keys.empty() || t < keys.front().time) return false;
  // From the last key on, its value is held. Leaving here also guarantees that a later key exists
  // below, where keys[i + 1] is read.
  if (t >= keys.back().time) {
    i = keys.size() - 1;
    p = 0;
    return true;
  }
  // The <= makes a key take effect exactly at its own time, and picks the last of several keys
  // that share a time.
  i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const double span = keys[i + 1].time - keys[i].time;
  p = span > 0 ? std::clamp((t - keys[i].time) / span, 0.0, 1.0) : 0;
  p = shaped(p, keys[i].ease);
  return true;
}

// Interpolates a key pair at time t. Before the first key it returns false and leaves a and b
// unset, so callers must test the result before using them.
bool sample(const std::vector<Key>& keys, double t, bool rotate, double& a, double& b) {
  size_t i;
  double p;
  if (!segment(keys, t, i, p)) return false;
  a = keys[i].a;
  b = keys[i].b;
  if (i + 1 < keys.size() && t < keys.back().time) {
    double da = keys[i + 1].a - keys[i].a;
    // Turns the shorter way round: from 350 to 10 degrees da is -340, which becomes +20. A
    // difference of a full 360 therefore gives no motion, and exactly 180 becomes -180, so longer
    // turns need keys in between.
    if (rotate) da -= 360 * std::round(da / 360);
    a += da * p;
    b += (keys[i + 1].b - keys[i].b) * p;
  }
  return true;
}

}  // namespace

// Applies the clip to a copy of the setup bones, then resolves slots, then builds world
// transforms. A null clip gives the setup pose, and timelines naming an unknown bone or slot are
// skipped.
Pose computePose(const Skeleton& skel, const Clip* clip, double t) {
  Pose pose;
  std::vector<BoneDef> local = skel.bones;
  pose.slotAlpha.assign(skel.slots.size(), 1.0);
  for (const auto& s : skel.slots) pose.slotAttachment.push_back(s.attachment);
  if (clip) {
    for (const auto& tl : clip->bones) {
      const int bi = skel.boneIndex(tl.bone);
      if (bi < 0) continue;
      double a, b;
      // Keys are relative to the setup pose: rotation and translation are added, while scale below
      // is multiplied, so a scale key of 1 changes nothing.
      if (sample(tl.rotate, t, true, a, b)) local[bi].rotation += a;
      if (sample(tl.translate, t, false, a, b)) {
        local[bi].x += a;
        local[bi].y += b;
      }
      if (sample(tl.scale, t, false, a, b)) {
        local[bi].scaleX *= a;
        local[bi].scaleY *= b;
      }
    }
    for (const auto& st : clip->slots) {
      const int si = skel.slotIndex(st.slot);
      if (si < 0) continue;
      size_t i;
      double p;
      // Before the first colour key the alpha stays 1. The pose carries alpha alone; the red,
      // green and blue of the keys go to the JSON but not into this preview.
      if (segment(st.color, t, i, p)) {
        double alpha = st.color[i].a;
        if (i + 1 < st.color.size() && t < st.color.back().time) alpha += (st.color[i + 1].a - alpha) * p;
        pose.slotAlpha[si] = alpha;
      }
      // The last key at or before t wins, which needs the keys in time order. An empty name hides
      // the slot, and before the first key the setup attachment remains.
      for (const auto& k : st.attachment)
        if (k.time <= t) pose.slotAttachment[si] = k.name;
    }
  }
  pose.bones.resize(skel.bones.size());
  // A parent must come before its children in the bone list, since its world transform is read
  // from pose.bones while that vector is still being filled.
  for (size_t i = 0; i < local.size(); ++i) {
    const BoneDef& l = local[i];
    const double r = l.rotation * kDeg;
    // The columns of the local matrix are the bone's x axis at angle r and its y axis a quarter
    // turn further, each with its own scale. At 90 degrees and scale 1 this gives a = 0, b = -1, c
    // = 1, d = 0.
    const double la = std::cos(r) * l.scaleX, lb = std::cos(r + M_PI / 2) * l.scaleY;
    const double lc = std::sin(r) * l.scaleX, ld = std::sin(r + M_PI / 2) * l.scaleY;
    BoneWorld& w = pose.bones[i];
    const int pi = l.parent.empty() ? -1 : skel.boneIndex(l.parent);
    if (pi < 0) {
      w = BoneWorld{la, lb, lc, ld, l.x, l.y};
    } else {
      const BoneWorld& p = pose.bones[pi];
      // World is parent times local: the offset passes through the parent's matrix before the
      // parent's position is added, so a child follows its parent's rotation and scale.
      w.x = p.a * l.x + p.b * l.y + p.x;
      w.y = p.c * l.x + p.d * l.y + p.y;
      w.a = p.a * la + p.b * lc;
      w.b = p.a * lb + p.b * ld;
      w.c = p.c * la + p.d * lc;
      w.d = p.c * lb + p.d * ld;
    }
  }
  return pose;
}

// Paints slots in list order, so later ones cover earlier ones. The pose must come from the same
// skeleton, because slots and bones are matched by index.
void drawPose(cairo_t* cr, const Skeleton& skel, const Pose& pose, double ox, double oy, double scale) {
  for (size_t si = 0; si < skel.slots.size(); ++si) {
    const SlotDef& slot = skel.slots[si];
    const std::string& key = pose.slotAttachment[si];
    if (key.empty()) continue;
    const RegionDef* reg = skel.region(slot.name, key);
    const int bi = skel.boneIndex(slot.bone);
    if (!reg || bi < 0 || !reg->picture.valid()) continue;
    const BoneWorld& w = pose.bones[bi];
    const double th = reg->rotation * kDeg, cs = std::cos(th), sn = std::sin(th);
    const double W = reg->width, H = reg->height;
    // Picture pixel (u, v) -> attachment space -> bone space -> world -> canvas.
    auto apply = [&](double u, double v, double& X, double& Y) {
      // Puts the origin at the picture's centre and flips v, as pictures run down and bones run
      // up. In a 100 x 40 region, pixel (0, 0) becomes (-50, 20).
      const double lx = u - W / 2, ly = H / 2 - v;
      const double px = reg->x + cs * lx - sn * ly, py = reg->y + sn * lx + cs * ly;
      const double wx = w.a * px + w.b * py + w.x, wy = w.c * px + w.d * py + w.y;
      X = ox + scale * wx;
      // The minus turns the skeleton's upward y back into the canvas's downward y.
      Y = oy - scale * wy;
    };
    // Three mapped points fix the whole affine transform: the top-left pixel corner gives the
    // translation, and one-pixel steps right and down give the two columns of the matrix.
    double x0, y0, x1, y1, x2, y2;
    apply(0, 0, x0, y0);
    apply(1, 0, x1, y1);
    apply(0, 1, x2, y2);
    cairo_matrix_t m;
    cairo_matrix_init(&m, x1 - x0, y1 - y0, x2 - x0, y2 - y0, x0, y0);
    cairo_save(cr);
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, reg->picture.get(), 0, 0);
    // The filter belongs to the source pattern just created, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    if (slot.additive) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint_with_alpha(cr, std::clamp(pose.slotAlpha[si], 0.0, 1.0));
    cairo_restore(cr);
  }
}

namespace {

// The place of one region on the page, in pixels from the top left. The pointer refers to the
// skeleton's own regions, which must outlive it.
struct Placed {
  const RegionDef* region;
  int x, y, w, h;
};

// The widest page the packer makes: past it a page may grow only taller.
constexpr int kMaxPageWidth = 4096;

// Shelf packing, tallest first, into the narrowest power-of-two page that is
// no taller than it is wide. A region wider than the widest page gets no
// place (the writer refuses the skeleton, naming it).
std::vector<Placed> pack(const Skeleton& skel, int& pageW, int& pageH) {
  std::vector<const RegionDef*> order;
  for (const auto& r : skel.regions) order.push_back(&r);
  // With heights falling, the first picture on a shelf is its tallest, so little space is lost
  // above the later ones.
  std::sort(order.begin(), order.end(),
            [](const RegionDef* a, const RegionDef* b) { return a->picture.height() > b->picture.height(); });
  const int pad = 2;
  for (pageW = 128;; pageW *= 2) {
    std::vector<Placed> out;
    int x = pad, y = pad, shelf = 0;
    bool fits = true;
    for (const RegionDef* r : order) {
      const int w = r->picture.width(), h = r->picture.height();
      // Below the widest page, a picture that does not fit makes the loop try double the width. At
      // 4096 it is left out instead, which is what lets the loop end; with 2 pixels of padding on
      // both sides the limit is 4092.
      if (w + 2 * pad > pageW) {
        if (pageW >= kMaxPageWidth) continue;
        fits = false;
        break;
      }
      if (x + w + pad > pageW) {
        x = pad;
        y += shelf + pad;
        shelf = 0;
      }
      out.push_back(Placed{r, x, y, w, h});
      x += w + pad;
      shelf = std::max(shelf, h);
    }
    // Rounds the height up to a multiple of 4: one shelf of 50 gives 2 + 50 + 2 = 54, so the page
    // is 56 high.
    pageH = ((y + shelf + pad + 3) / 4) * 4;
    if (fits && (pageH <= pageW || pageW >= kMaxPageWidth)) return out;
  }
}

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Adds the ease to the key object the caller has open. Linear writes nothing because it is the
// format's default; a bezier puts its first number under "curve" itself and the rest under c2 to
// c4.
void curve(Writer& w, Ease e) {
  if (e == Ease::Stepped) {
    w.Key("curve");
    w.String("stepped");
  } else if (e == Ease::InOut) {
    w.Key("curve");
    w.Double(kC1);
    w.Key("c2");
    w.Double(kC2);
    w.Key("c3");
    w.Double(kC3);
    w.Key("c4");
    w.Double(kC4);
  }
}

// Clamps before scaling so that each channel stays within two hex digits; 0.5 becomes 127.5,
// rounds to 128 and prints as 80.
std::string colorHex(double r, double g, double b, double a) {
  auto c = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c(r), c(g), c(b), c(a));
  return buf;
}

void boneKeys(Writer& w, const char* name, const std::vector<Key>& keys, bool rotate) {
  if (keys.empty()) return;
  w.Key(name);
  w.StartArray();
  for (const Key& k : keys) {
    w.StartObject();
    w.Key("time");
    w.Double(k.time);
    if (rotate) {
      w.Key("angle");
      w.Double(k.a);
    } else {
      w.Key("x");
      w.Double(k.a);
      w.Key("y");
      w.Double(k.b);
    }
    curve(w, k.ease);
    w.EndObject();
  }
  w.EndArray();
}

bool writeText(const std::string& path, const std::string& text, std::string& error) {
  if (!makeParentDirs(path, error)) return false;
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Copies the pictures unscaled at whole pixels, so the page matches the xy and size entries of the
// atlas.
Surface paintPage(const std::vector<Placed>& placed, int pageW, int pageH) {
  Surface page(pageW, pageH);
  cairo_t* cr = cairo_create(page.get());
  for (const Placed& p : placed) {
    cairo_set_source_surface(cr, p.region->picture.get(), p.x, p.y);
    cairo_rectangle(cr, p.x, p.y, p.w, p.h);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  return page;
}

}  // namespace

// Repeats the packing of writeSkeleton, so the atlas coordinates fit this page too. A region too
// wide for a page is missing here without an error.
Surface skeletonPage(const Skeleton& skel) {
  int pageW = 0, pageH = 0;
  const std::vector<Placed> placed = pack(skel, pageW, pageH);
  return paintPage(placed, pageW, pageH);
}

// Saves the page, then the atlas, then the JSON, and stops at the first error; files saved before
// that stay on disk.
bool writeSkeleton(const Skeleton& skel, const std::string& base, std::string& error) {
  int pageW = 0, pageH = 0;
  const std::vector<Placed> placed = pack(skel, pageW, pageH);

  // The atlas, in the 3.x layout: a blank line, then the page. Made before
  // any file is written, so a region without a place leaves nothing behind.
  const std::string pageName = skel.name + ".png";
  // The page is named after the skeleton but saved under base, so the last part of base must equal
  // skel.name for the atlas to find its picture.
  std::string atlas = "\n" + pageName + "\n";
  atlas += "size: " + std::to_string(pageW) + "," + std::to_string(pageH) + "\n";
  atlas += "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const RegionDef& r : skel.regions) {
    const Placed* p = nullptr;
    // Matches by address, which works because pack stored pointers into this same regions vector.
    // The atlas thus keeps the skeleton's order rather than the packing order.
    for (const Placed& q : placed)
      if (q.region == &r) p = &q;
    if (!p) {
      error = skel.name + ": region " + r.name + " is " + std::to_string(r.picture.width()) +
              " pixels wide, more than an atlas page of " + std::to_string(kMaxPageWidth) + " holds";
      return false;
    }
    const std::string w = std::to_string(p->w), h = std::to_string(p->h);
    atlas += r.name + "\n";
    atlas += "  rotate: false\n";
    atlas += "  xy: " + std::to_string(p->x) + ", " + std::to_string(p->y) + "\n";
    atlas += "  size: " + w + ", " + h + "\n";
    // Nothing is trimmed or rotated when packed, so the original size equals the packed size and
    // the offset is zero.
    atlas += "  orig: " + w + ", " + h + "\n";
    atlas += "  offset: 0, 0\n";
    atlas += "  index: -1\n";
  }
  const Surface page = paintPage(placed, pageW, pageH);
  if (!savePng(page, base + ".png", error)) return false;
  if (!writeText(base + ".atlas", atlas, error)) return false;

  // Setup-pose bounds for the metadata.
  Pose setup = computePose(skel, nullptr, 0);
  // The limits start inside out, so the first corner replaces all four.
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (size_t si = 0; si < skel.slots.size(); ++si) {
    const RegionDef* reg = skel.region(skel.slots[si].name, skel.slots[si].attachment);
    if (!reg) continue;
    const BoneWorld& bw = setup.bones[skel.boneIndex(skel.slots[si].bone)];
    // All four corners are transformed, because after a rotation any of them can be the outermost.
    for (double sx : {-0.5, 0.5})
      for (double sy : {-0.5, 0.5}) {
        const double th = reg->rotation * kDeg;
        const double lx = sx * reg->width, ly = sy * reg->height;
        const double px = reg->x + std::cos(th) * lx - std::sin(th) * ly;
        const double py = reg->y + std::sin(th) * lx + std::cos(th) * ly;
        const double X = bw.a * px + bw.b * py + bw.x, Y = bw.c * px + bw.d * py + bw.y;
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
      }
  }

  rapidjson::StringBuffer buffer;
  Writer w(buffer);
  w.SetIndent(' ', 1);
  // RapidJSON cuts off further decimals instead of rounding: 0.6667 is written as 0.667 only if
  // rounded beforehand, otherwise as 0.666.
  w.SetMaxDecimalPlaces(3);
  w.StartObject();
  w.Key("skeleton");
  w.StartObject();
  w.Key("hash");
  w.String(("pebbleway-" + skel.name).c_str());
  w.Key("spine");
  w.String("3.8.99");
  w.Key("x");
  w.Double(minX);
  w.Key("y");
  w.Double(minY);
  w.Key("width");
  w.Double(maxX - minX);
  w.Key("height");
  w.Double(maxY - minY);
  w.Key("images");
  w.String("./images/");
  w.Key("audio");
  w.String("");
  w.EndObject();

  w.Key("bones");
  w.StartArray();
  for (const BoneDef& b : skel.bones) {
    w.StartObject();
    w.Key("name");
    w.String(b.name.c_str());
    if (!b.parent.empty()) {
      w.Key("parent");
      w.String(b.parent.c_str());
    }
    // Values equal to the format's defaults, 0 or a scale of 1, are left out; a reader fills them
    // in again.
    if (b.length != 0) { w.Key("length"); w.Double(b.length); }
    if (b.x != 0) { w.Key("x"); w.Double(b.x); }
    if (b.y != 0) { w.Key("y"); w.Double(b.y); }
    if (b.rotation != 0) { w.Key("rotation"); w.Double(b.rotation); }
    if (b.scaleX != 1) { w.Key("scaleX"); w.Double(b.scaleX); }
    if (b.scaleY != 1) { w.Key("scaleY"); w.Double(b.scaleY); }
    w.EndObject();
  }
  w.EndArray();

  w.Key("slots");
  w.StartArray();
  for (const SlotDef& s : skel.slots) {
    w.StartObject();
    w.Key("name");
    w.String(s.name.c_str());
    w.Key("bone");
    w.String(s.bone.c_str());
    if (!s.attachment.empty()) {
      w.Key("attachment");
      w.String(s.attachment.c_str());
    }
    if (s.additive) {
      w.Key("blend");
      w.String("additive");
    }
    w.EndObject();
  }
  w.EndArray();

  w.Key("skins");
  w.StartArray();
  w.StartObject();
  w.Key("name");
  w.String("default");
  w.Key("attachments");
  w.StartObject();
  for (const SlotDef& s : skel.slots) {
    // The slot's object is opened at its first region, so a slot without regions leaves no empty
    // entry. The inner loop gathers a slot's regions even when they are scattered through the
    // list.
    bool any = false;
    for (const RegionDef& r : skel.regions) {
      if (r.slot != s.name) continue;
      if (!any) {
        w.Key(s.name.c_str());
        w.StartObject();
        any = true;
      }
      w.Key(r.name.c_str());
      w.StartObject();
      if (r.x != 0) { w.Key("x"); w.Double(r.x); }
      if (r.y != 0) { w.Key("y"); w.Double(r.y); }
      if (r.rotation != 0) { w.Key("rotation"); w.Double(r.rotation); }
      w.Key("width");
      w.Double(r.width);
      w.Key("height");
      w.Double(r.height);
      w.EndObject();
    }
    if (any) w.EndObject();
  }
  w.EndObject();
  w.EndObject();
  w.EndArray();

  w.Key("animations");
  w.StartObject();
  for (const Clip& c : skel.clips) {
    w.Key(c.name.c_str());
    w.StartObject();
    if (!c.slots.empty()) {
      w.Key("slots");
      w.StartObject();
      for (const SlotTimelines& st : c.slots) {
        w.Key(st.slot.c_str());
        w.StartObject();
        if (!st.color.empty()) {
          w.Key("color");
          w.StartArray();
          for (const ColorKey& k : st.color) {
            w.StartObject();
            w.Key("time");
            w.Double(k.time);
            w.Key("color");
            w.String(colorHex(k.r, k.g, k.b, k.a).c_str());
            curve(w, k.ease);
            w.EndObject();
          }
          w.EndArray();
        }
        if (!st.attachment.empty()) {
          w.Key("attachment");
          w.StartArray();
          for (const AttachmentKey& k : st.attachment) {
            w.StartObject();
            w.Key("time");
            w.Double(k.time);
            w.Key("name");
            // A null name is how the format says that nothing is shown, matching the empty name in
            // computePose.
            if (k.name.empty()) w.Null();
            else w.String(k.name.c_str());
            w.EndObject();
          }
          w.EndArray();
        }
        w.EndObject();
      }
      w.EndObject();
    }
    if (!c.bones.empty()) {
      w.Key("bones");
      w.StartObject();
      for (const BoneTimelines& bt : c.bones) {
        w.Key(bt.bone.c_str());
        w.StartObject();
        boneKeys(w, "rotate", bt.rotate, true);
        boneKeys(w, "translate", bt.translate, false);
        boneKeys(w, "scale", bt.scale, false);
        w.EndObject();
      }
      w.EndObject();
    }
    w.EndObject();
  }
  w.EndObject();
  w.EndObject();
  return writeText(base + ".json", std::string(buffer.GetString()) + "\n", error);
}

}  // namespace art
