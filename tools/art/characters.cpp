// Skeleton units are pixels. Every bone has rotation 0 in the setup pose and
// sits at its joint, so a clip's rotate keys are plain joint angles
// (counter-clockwise positive, a hanging arm swings forward with + on the
// right side). Idle and entrance clips end in the setup pose so that the
// next clip starts without a jump.
#include "characters.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "paint.h"

namespace art {

namespace {

// Runs paint on a fresh w by h surface and returns it. Round joins and caps are set before the
// painter runs, so painters rely on them without asking. They work in image space, origin top left
// and y downwards, whereas bone positions grow upwards.
Surface picture(int w, int h, const std::function<void(cairo_t*, double, double)>& paint) {
  Surface s(w, h);
  cairo_t* cr = cairo_create(s.get());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  paint(cr, w, h);
  cairo_destroy(cr);
  return s;
}

// Paints the picture at once and stores it with its placement. x and y put the picture's centre
// relative to the slot's bone. slot() and show() refer to the picture by name, so the spelling
// must match there.
void region(Skeleton& s, const std::string& slot, const std::string& name, double x, double y, int w, int h,
            const std::function<void(cairo_t*, double, double)>& paint) {
  RegionDef r;
  r.slot = slot;
  r.name = name;
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  r.picture = picture(w, h, paint);
  s.regions.push_back(std::move(r));
}

// Expects a finished path and uses it up. The stroke comes first and the fill then covers its
// inner half, so the default line of 3.5 shows only 1.75 pixels of ink, outside the shape.
void inked(cairo_t* cr, Rgb fill, double line = 3.5) {
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, line);
  cairo_stroke_preserve(cr);
  setColor(cr, fill);
  cairo_fill(cr);
}

// The inset of 2.5 leaves room for the outer half of the ink line. The radius is half the inset
// width, which rounds the ends fully: a 24 wide arm gives a 19 wide body with radius 9.5.
void capsule(cairo_t* cr, double w, double h, Rgb fill) {
  roundedRect(cr, 2.5, 2.5, w - 5, h - 5, (w - 5) / 2);
  inked(cr, fill);
}

// One key in shorthand: t is the time in seconds, and the helper decides what a and b mean.
// rotate() reads a as degrees, translate() and scale() read a and b as x and y, alpha() reads a as
// opacity. A value left out is 0.
struct K {
  double t, a, b;
};

// Appends the keys in the order given, so they must be listed by rising time, and a second call
// for the same bone and clip would have to continue after the first.
void rotate(Clip& c, const std::string& bone, std::initializer_list<K> keys, Ease e = Ease::InOut) {
  for (const K& k : keys) c.bone(bone).rotate.push_back(Key{k.t, k.a, 0, e});
}
// The values are offsets from the bone's setup position, so 0, 0 means at rest even for the hip,
// which sits 84 up.
void translate(Clip& c, const std::string& bone, std::initializer_list<K> keys, Ease e = Ease::InOut) {
  for (const K& k : keys) c.bone(bone).translate.push_back(Key{k.t, k.a, k.b, e});
}
// The values are factors on the setup size, so rest is 1, 1. Both must be written out: an omitted
// one would be 0 and flatten the bone.
void scale(Clip& c, const std::string& bone, std::initializer_list<K> keys, Ease e = Ease::InOut) {
  for (const K& k : keys) c.bone(bone).scale.push_back(Key{k.t, k.a, k.b, e});
}
// Swaps the slot's picture at t without blending. The new picture stays until a later key, so a
// clip that should end with the usual face needs a second call to put it back.
void show(Clip& c, const std::string& slot, double t, const std::string& name) {
  c.slot(slot).attachment.push_back(AttachmentKey{t, name});
}
// Red, green and blue stay at 1, so the picture keeps its colours and only its opacity changes, at
// an even rate.
void alpha(Clip& c, const std::string& slot, std::initializer_list<K> keys) {
  for (const K& k : keys) c.slot(slot).color.push_back(ColorKey{k.t, 1, 1, 1, k.a, Ease::Linear});
}

// x and y are measured from the parent's joint. length does not place the children: armBack has
// length 40 and foreBack repeats it as y -40, so the two must be changed together.
void bone(Skeleton& s, const std::string& name, const std::string& parent, double x, double y, double length = 0) {
  BoneDef b;
  b.name = name;
  b.parent = parent;
  b.x = x;
  b.y = y;
  b.length = length;
  s.bones.push_back(b);
}

// The order of the calls is the drawing order, back to front. attachment names the picture shown
// until a clip swaps it.
void slot(Skeleton& s, const std::string& name, const std::string& boneName, const std::string& attachment,
          bool additive = false) {
  s.slots.push_back(SlotDef{name, boneName, attachment, additive});
}

// ---------------------------------------------------------------- human

const Rgb kShirt = hex(0xefe2c4);
const Rgb kVest = hex(0x5d7a2c);
const Rgb kTrousers = hex(0x7a4f2c);
const Rgb kBoot = hex(0x3f2414);
const Rgb kHair = hex(0x5a3318);
const Rgb kHat = hex(0x9a6a36);

void paintTorso(cairo_t* cr, double w, double h) {
  roundedRect(cr, 4, 3, w - 8, h - 6, 16);
  inked(cr, kShirt);
  // The vest: two panels leaving the shirt showing down the middle.
  cairo_move_to(cr, 6, 16);
  // At a width of 72 this inner edge runs from x 28 at the top to 32 at the bottom and the
  // mirrored one from 44 to 40, so the strip of shirt narrows from 16 to 8 pixels.
  cairo_line_to(cr, w / 2 - 8, 10);
  cairo_line_to(cr, w / 2 - 4, h - 16);
  cairo_line_to(cr, 6, h - 16);
  cairo_close_path(cr);
  // A second subpath of the same path, so that one call to inked() outlines and fills both panels.
  cairo_move_to(cr, w - 6, 16);
  cairo_line_to(cr, w / 2 + 8, 10);
  cairo_line_to(cr, w / 2 + 4, h - 16);
  cairo_line_to(cr, w - 6, h - 16);
  cairo_close_path(cr);
  inked(cr, kVest, 2.5);
  // The belt comes after the vest because it hides the panels' lower edge: at a height of 80 they
  // end at 64 and the belt covers 60 to 71.
  cairo_rectangle(cr, 5, h - 20, w - 10, 11);
  inked(cr, pal::woodDark, 2.5);
  cairo_rectangle(cr, w / 2 - 7, h - 21, 14, 13);
  inked(cr, pal::gold, 2);
}

void paintHead(cairo_t* cr, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 6;
  cairo_arc(cr, cx - 28, cy + 2, 9, 0, 2 * M_PI);  // ear
  inked(cr, pal::skin);
  cairo_arc(cr, cx, cy, 34, 0, 2 * M_PI);
  inked(cr, pal::skin);
  // Hair over the back of the head, under the hat.
  cairo_move_to(cr, cx - 34, cy - 2);
  cairo_curve_to(cr, cx - 36, cy - 40, cx + 30, cy - 46, cx + 34, cy - 10);
  cairo_curve_to(cr, cx + 10, cy - 22, cx - 10, cy - 18, cx - 22, cy + 4);
  cairo_close_path(cr);
  inked(cr, kHair, 3);
  // Facing right: eyes and smile sit forward.
  for (double ex : {cx + 4, cx + 22}) {
    // The path survives the restore, only the scaling is undone. The circle of radius 6 thus
    // becomes an ellipse reaching 4.8 sideways and 6.6 up and down.
    cairo_save(cr);
    cairo_translate(cr, ex, cy - 2);
    cairo_scale(cr, 0.8, 1.1);
    cairo_arc(cr, 0, 0, 6, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    cairo_arc(cr, ex + 1.5, cy - 5, 1.8, 0, 2 * M_PI);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx + 26, cy + 12, 6, 0, 2 * M_PI);
  setColor(cr, hex(0xe07a6a), 0.5);
  cairo_fill(cr);
  cairo_new_path(cr);
  // With y downwards, angles from 0 to pi pass through the bottom of the circle, so this arc is a
  // smile.
  cairo_arc(cr, cx + 14, cy + 12, 10, 0.15 * M_PI, 0.85 * M_PI);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void paintHat(cairo_t* cr, double w, double h) {
  // The brim is a circle squashed to a quarter of its height: at a width of 112 it reaches 52
  // sideways and 13 up and down. The scaling is undone before inked(), since otherwise the ink
  // line would be squashed too.
  cairo_save(cr);
  cairo_translate(cr, w / 2, h - 14);
  cairo_scale(cr, 1.0, 0.25);
  cairo_arc(cr, 0, 0, w / 2 - 4, 0, 2 * M_PI);
  cairo_restore(cr);
  inked(cr, hex(0x7e5226));
  // The crown is drawn over the brim and hides the middle of its back half; the band then goes
  // over both.
  cairo_move_to(cr, w / 2 - 32, h - 14);
  cairo_curve_to(cr, w / 2 - 34, 4, w / 2 + 34, 4, w / 2 + 32, h - 14);
  cairo_close_path(cr);
  inked(cr, kHat);
  cairo_rectangle(cr, w / 2 - 32, h - 26, 64, 10);
  inked(cr, kVest, 2);
}

void paintForearm(cairo_t* cr, double w, double h) {
  roundedRect(cr, 3, 2, w - 6, h - 20, (w - 6) / 2);
  inked(cr, kShirt);
  // The hand is drawn last and overlaps the cuff: in a picture 50 high the sleeve ends at 32 and
  // the hand starts at 28.
  cairo_arc(cr, w / 2, h - 12, 10, 0, 2 * M_PI);
  inked(cr, pal::skin);
}

void paintShin(cairo_t* cr, double w, double h) {
  roundedRect(cr, 4, 2, w - 12, h - 16, 10);
  inked(cr, kTrousers);
  // The boot points forward (to the right).
  roundedRect(cr, 3, h - 20, w - 3, 17, 7);
  inked(cr, kBoot);
}

}  // namespace

// The root is the point on the ground below the figure, so moving it carries everything and
// scaling it shrinks towards the feet. The hip stands at 84, the knees at 84 + 2 - 42 = 44. The
// clips name bones and slots by the strings used here.
Skeleton buildHuman() {
  Skeleton s;
  s.name = "Human";
  bone(s, "root", "", 0, 0);
  bone(s, "hip", "root", 0, 84);
  bone(s, "torso", "hip", 0, 0, 66);
  bone(s, "head", "torso", 0, 66, 70);
  bone(s, "armBack", "torso", -28, 58, 40);
  bone(s, "foreBack", "armBack", 0, -40, 40);
  bone(s, "armFront", "torso", 28, 58, 40);
  bone(s, "foreFront", "armFront", 0, -40, 40);
  bone(s, "legBack", "hip", -14, 2, 42);
  bone(s, "shinBack", "legBack", 0, -42, 42);
  bone(s, "legFront", "hip", 14, 2, 42);
  bone(s, "shinFront", "legFront", 0, -42, 42);

  // Back limbs come first, then the front leg, the torso over both thighs, the head, and the front
  // arm over everything.
  slot(s, "armBack", "armBack", "arm_back");
  slot(s, "foreBack", "foreBack", "fore_back");
  slot(s, "legBack", "legBack", "thigh_back");
  slot(s, "shinBack", "shinBack", "shin_back");
  slot(s, "legFront", "legFront", "thigh_front");
  slot(s, "shinFront", "shinFront", "shin_front");
  slot(s, "torso", "torso", "torso");
  slot(s, "head", "head", "head");
  // The hat has its own slot but hangs on the head bone, so it follows each nod without keys of
  // its own.
  slot(s, "hat", "head", "hat");
  slot(s, "armFront", "armFront", "arm_front");
  slot(s, "foreFront", "foreFront", "fore_front");

  auto arm = [](cairo_t* cr, double w, double h) { capsule(cr, w, h, kShirt); };
  auto thigh = [](cairo_t* cr, double w, double h) { capsule(cr, w, h, kTrousers); };
  // Limb pictures reach past their joints to keep a bend closed. This one is 48 high with its
  // centre 18 below the shoulder, so it spans from 6 above it to 42 below, while the elbow lies at
  // 40.
  region(s, "armBack", "arm_back", 0, -18, 24, 48, arm);
  region(s, "foreBack", "fore_back", 0, -18, 24, 50, paintForearm);
  region(s, "legBack", "thigh_back", 0, -20, 28, 48, thigh);
  // The leg is painted left of the picture's middle to leave room for the toe. The offset of 5
  // makes up for that: the leg's centre at 18 of 40 lands 3 in front of the knee.
  region(s, "shinBack", "shin_back", 5, -24, 40, 52, paintShin);
  region(s, "legFront", "thigh_front", 0, -20, 28, 48, thigh);
  region(s, "shinFront", "shin_front", 5, -24, 40, 52, paintShin);
  region(s, "torso", "torso", 0, 34, 72, 80, paintTorso);
  region(s, "head", "head", 2, 36, 88, 90, paintHead);
  region(s, "hat", "hat", 0, 76, 112, 58, paintHat);
  region(s, "armFront", "arm_front", 0, -18, 24, 48, arm);
  region(s, "foreFront", "fore_front", 0, -18, 24, 50, paintForearm);

  {  // drops in from above, lands with a squash
    Clip c{"xuathien", {}, {}};
    translate(c, "root", {{0, 0, 340}, {0.55, 0, 0}}, Ease::Linear);
    // The squash starts at 0.55, the moment the root reaches the ground. If the fall is retimed,
    // these keys and the arms' and legs' keys at 0.55 must move with it.
    scale(c, "hip", {{0.55, 1, 1}, {0.65, 1.15, 0.8}, {0.85, 0.95, 1.06}, {1.1, 1, 1}});
    rotate(c, "armFront", {{0, 150}, {0.55, 150}, {0.9, 0}});
    rotate(c, "armBack", {{0, -150}, {0.55, -150}, {0.9, 0}});
    rotate(c, "legFront", {{0, 20}, {0.55, 0}});
    rotate(c, "legBack", {{0, -25}, {0.55, 0}});
    s.clips.push_back(c);
  }
  {  // walks in from the left and waves
    Clip c{"xuathien2", {}, {}};
    // Four steps of 0.275 s cover 260 pixels, 65 each. The travel is linear so that the body keeps
    // its pace while the limbs ease in and out.
    translate(c, "root", {{0, -260, 0}, {1.1, 0, 0}}, Ease::Linear);
    rotate(c, "legFront", {{0, 25}, {0.275, -25}, {0.55, 25}, {0.825, -25}, {1.1, 0}});
    rotate(c, "legBack", {{0, -25}, {0.275, 25}, {0.55, -25}, {0.825, 25}, {1.1, 0}});
    // A negative shin angle folds the lower leg backwards. The front knee bends in mid-swing and
    // the back knee at the ends of the swing, so the two never peak together.
    rotate(c, "shinFront", {{0, 0}, {0.14, -30}, {0.275, 0}, {0.41, -30}, {0.55, 0}, {0.69, -30}, {0.825, 0}, {1.1, 0}});
    rotate(c, "shinBack", {{0, -30}, {0.14, 0}, {0.275, -30}, {0.41, 0}, {0.55, -30}, {0.69, 0}, {0.825, -30}, {1.1, 0}});
    rotate(c, "armBack", {{0, 20}, {0.275, -20}, {0.55, 20}, {0.825, -20}, {1.1, 0}});
    // The hip rises by 5 halfway through the first three steps and stays level in the fourth,
    // while the limbs settle to 0.
    translate(c, "hip", {{0, 0, 0}, {0.14, 0, 5}, {0.275, 0, 0}, {0.41, 0, 5}, {0.55, 0, 0}, {0.69, 0, 5}, {0.825, 0, 0}, {1.1, 0, 0}});
    // Walk and wave share one list of keys. Up to 1.1 the arm swings against the front leg, -20
    // while the leg is at 25; the wave begins only when the root has arrived.
    rotate(c, "armFront", {{0, -20}, {0.275, 20}, {0.55, -20}, {0.825, 20}, {1.1, 0}, {1.25, 130}, {1.55, 0}});
    rotate(c, "foreFront", {{1.1, 0}, {1.25, 30}, {1.4, -10}, {1.55, 0}});
    s.clips.push_back(c);
  }
  {  // pops up out of the stand
    Clip c{"xuathien3", {}, {}};
    // The scaling is centred on the feet. It overshoots to 1.15 and dips to 0.95 before it
    // settles, and the root comes up from 40 below the ground meanwhile.
    scale(c, "root", {{0, 0.1, 0.1}, {0.45, 1.15, 1.15}, {0.65, 0.95, 0.95}, {0.9, 1, 1}});
    translate(c, "root", {{0, 0, -40}, {0.45, 0, 12}, {0.9, 0, 0}});
    rotate(c, "armFront", {{0, 0}, {0.45, 120}, {0.9, 0}});
    rotate(c, "armBack", {{0, 0}, {0.45, -120}, {0.9, 0}});
    s.clips.push_back(c);
  }
  {  // somersaults in from the right
    Clip c{"xuathien4", {}, {}};
    translate(c, "root", {{0, 230, 0}, {0.55, 115, 150}, {1.1, 0, 0}});
    // The turn is counter-clockwise, which is forwards for a body travelling left, and 360 looks
    // the same as the setup pose. Steps of about 120 degrees keep the direction clear even where
    // angles are blended the short way round; a lone step from 0 to 360 could then show no turn.
    rotate(c, "hip", {{0, 0}, {0.37, 120}, {0.74, 240}, {1.1, 360}}, Ease::Linear);
    scale(c, "hip", {{1.1, 1, 1}, {1.2, 1.12, 0.85}, {1.4, 1, 1}});
    // The legs stay tucked until 1.0 and unfold by 1.2, so they are still opening at the touchdown
    // at 1.1.
    rotate(c, "legFront", {{0, 60}, {1.0, 60}, {1.2, 0}});
    rotate(c, "legBack", {{0, 50}, {1.0, 50}, {1.2, 0}});
    rotate(c, "shinFront", {{0, -80}, {1.0, -80}, {1.2, 0}});
    rotate(c, "shinBack", {{0, -80}, {1.0, -80}, {1.2, 0}});
    s.clips.push_back(c);
  }
  {  // breathes
    Clip c{"idle", {}, {}};
    // Head and arms are children of the torso and rise with it: the neck goes from 66 to about
    // 68.6. The legs hang on the hip, so the feet stay still.
    scale(c, "torso", {{0, 1, 1}, {1.0, 1.0, 1.04}, {2.0, 1, 1}});
    rotate(c, "head", {{0, 0}, {1.0, 3}, {2.0, 0}});
    rotate(c, "armBack", {{0, 0}, {1.0, -5}, {2.0, 0}});
    rotate(c, "armFront", {{0, 0}, {1.0, 5}, {2.0, 0}});
    s.clips.push_back(c);
  }
  {  // impatient: looks at the wrist, taps a foot
    Clip c{"idle2", {}, {}};
    rotate(c, "armFront", {{0, 0}, {0.4, 75}, {1.9, 75}, {2.3, 0}});
    // Angles add up along the arm: 75 at the shoulder and 70 at the elbow turn the forearm by 145
    // in all. Both hold from 0.4 to 1.9, the time of the foot taps.
    rotate(c, "foreFront", {{0, 0}, {0.4, 70}, {1.9, 70}, {2.3, 0}});
    rotate(c, "head", {{0, 0}, {0.4, -14}, {1.9, -14}, {2.3, 0}});
    rotate(c, "legFront", {{0.3, 0}, {0.5, 14}, {0.7, 0}, {0.9, 14}, {1.1, 0}, {1.3, 14}, {1.5, 0}, {1.7, 14}, {1.9, 0}});
    // The shin cancels the thigh's angle, 14 - 14 = 0, so the lower leg stays upright and the boot
    // moves forward by about 10 pixels, 42 * sin 14, instead of tipping.
    rotate(c, "shinFront", {{0.3, 0}, {0.5, -14}, {0.7, 0}, {0.9, -14}, {1.1, 0}, {1.3, -14}, {1.5, 0}, {1.7, -14}, {1.9, 0}});
    s.clips.push_back(c);
  }
  {  // waves
    Clip c{"idle3", {}, {}};
    rotate(c, "armFront", {{0, 0}, {0.3, 155}, {1.6, 155}, {2.0, 0}});
    // With the arm held at 155 the forearm swings between 190 and 135 in all, which is the wave.
    rotate(c, "foreFront", {{0.3, 0}, {0.5, 35}, {0.7, -20}, {0.9, 35}, {1.1, -20}, {1.3, 35}, {1.6, 0}});
    rotate(c, "head", {{0, 0}, {0.4, 6}, {1.6, 6}, {2.0, 0}});
    s.clips.push_back(c);
  }
  {  // cheers: two jumps, arms up, and keeps the arms up
    Clip c{"win", {}, {}};
    translate(c, "root", {{0, 0, 0}, {0.25, 0, 75}, {0.5, 0, 0}, {0.75, 0, 75}, {1.0, 0, 0}});
    // The squashes peak at 0.52 and 1.02, just after the landings at 0.5 and 1.0. They have to
    // follow if the root's jump keys change.
    scale(c, "hip", {{0.45, 1, 1}, {0.52, 1.1, 0.88}, {0.6, 1, 1}, {0.95, 1, 1}, {1.02, 1.1, 0.88}, {1.15, 1, 1}});
    rotate(c, "armFront", {{0, 0}, {0.2, 165}, {1.6, 160}});
    rotate(c, "armBack", {{0, 0}, {0.2, -165}, {1.6, -160}});
    rotate(c, "foreFront", {{0.2, 0}, {1.2, 15}, {1.6, 10}});
    rotate(c, "foreBack", {{0.2, 0}, {1.2, -15}, {1.6, -10}});
    rotate(c, "head", {{0, 0}, {0.3, 10}, {1.6, 8}});
    rotate(c, "legFront", {{0.2, 0}, {0.25, 15}, {0.5, 0}, {0.75, 15}, {1.0, 0}});
    s.clips.push_back(c);
  }
  return s;
}

// ---------------------------------------------------------------- monster

namespace {

const Rgb kRock = hex(0x8a7d6d);
const Rgb kRockLight = hex(0xb4a690);
const Rgb kRockDark = hex(0x5a5046);
const Rgb kEye = hex(0xffb23a);

void paintRockBody(cairo_t* cr, double w, double h) {
  // Horns first, behind the head line.
  for (int side = -1; side <= 1; side += 2) {
    // side mirrors the horns: at a width of 176 they stand at 44 and 132 and their tips bend
    // outwards to 14 and 162. The body painted next covers the roots.
    const double hx = w / 2 + side * 44;
    cairo_move_to(cr, hx - 12, 34);
    cairo_curve_to(cr, hx + side * 4, 16, hx + side * 22, 6, hx + side * 30, 3);
    cairo_curve_to(cr, hx + side * 18, 18, hx + side * 14, 30, hx + 12, 40);
    cairo_close_path(cr);
    inked(cr, hex(0xe8dcc2));
  }
  cairo_move_to(cr, 12, h * 0.62);
  cairo_curve_to(cr, 4, h * 0.2, w * 0.3, 22, w / 2, 22);
  cairo_curve_to(cr, w * 0.7, 22, w - 4, h * 0.2, w - 12, h * 0.62);
  cairo_curve_to(cr, w - 18, h - 4, 18, h - 4, 12, h * 0.62);
  cairo_close_path(cr);
  Surface tex = materialTexture(int(w), int(h), kRockDark, kRock, kRockLight, Grain::Rough, 901);
  // The same order as in inked(), ink first and fill on top, but done by hand because the fill is
  // a texture. Half of the 5 pixel line remains visible.
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  fillTexture(cr, tex, 0, 0);
  bevelPath(cr, 22, h - 4, 10, 0.45, 0.5);
  // Drops what is left of the body outline; otherwise the belly's arc would be joined to it and
  // the fill below would cover the whole body.
  cairo_new_path(cr);
  // A lighter belly stone and a cap of moss.
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.72);
  cairo_scale(cr, 1.0, 0.7);
  cairo_arc(cr, 0, 0, w * 0.26, 0, 2 * M_PI);
  cairo_restore(cr);
  setColor(cr, kRockLight, 0.55);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.22, 36);
  cairo_curve_to(cr, w * 0.35, 18, w * 0.65, 18, w * 0.78, 36);
  cairo_curve_to(cr, w * 0.7, 46, w * 0.6, 38, w * 0.5, 46);
  cairo_curve_to(cr, w * 0.4, 38, w * 0.3, 48, w * 0.22, 36);
  cairo_close_path(cr);
  inked(cr, pal::moss, 3);
  // Both cracks are gathered as separate subpaths and drawn by the single stroke after the loops.
  for (double cx : {w * 0.3, w * 0.74})
    for (double cy : {h * 0.55}) {
      cairo_move_to(cr, cx - 10, cy);
      cairo_line_to(cr, cx + 6, cy + 12);
    }
  setColor(cr, kRockDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The three moods share one canvas size and the same eye centres, so a swap in the middle of a
// clip does not make the eyes jump. A mood other than 0 or 1 is drawn as dizzy.
void paintEyes(cairo_t* cr, double w, double h, int mood) {
  // mood 0 open, 1 shut (blink or laughter), 2 dizzy
  for (double ex : {w / 2 - 22, w / 2 + 18}) {
    const double ey = h / 2;
    if (mood == 0) {
      cairo_arc(cr, ex, ey, 14, 0, 2 * M_PI);
      inked(cr, kEye, 3.5);
      cairo_arc(cr, ex - 4, ey + 1, 6, 0, 2 * M_PI);  // looking left, at the human
      setColor(cr, pal::ink);
      cairo_fill(cr);
      cairo_move_to(cr, ex - 16, ey - 16);  // heavy brow
      cairo_line_to(cr, ex + 14, ey - 11);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
    } else if (mood == 1) {
      cairo_new_path(cr);
      // These angles pass over the top of the circle, so the shut eye is an upward arch, the
      // reverse of the human's smile.
      cairo_arc(cr, ex, ey + 4, 11, 1.1 * M_PI, 1.9 * M_PI);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
    } else {
      cairo_move_to(cr, ex - 9, ey - 9);
      cairo_line_to(cr, ex + 9, ey + 9);
      cairo_move_to(cr, ex + 9, ey - 9);
      cairo_line_to(cr, ex - 9, ey + 9);
      setColor(cr, pal::ink);
      cairo_set_line_width(cr, 5);
      cairo_stroke(cr);
    }
  }
}

void paintMouth(cairo_t* cr, double w, double h, bool open) {
  if (!open) {
    cairo_move_to(cr, 10, h * 0.4);
    cairo_curve_to(cr, w * 0.35, h * 0.7, w * 0.65, h * 0.7, w - 10, h * 0.35);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  } else {
    cairo_move_to(cr, 8, 10);
    cairo_curve_to(cr, w * 0.3, 4, w * 0.7, 4, w - 8, 10);
    cairo_curve_to(cr, w * 0.8, h - 4, w * 0.2, h - 4, 8, 10);
    cairo_close_path(cr);
    inked(cr, hex(0x5a1a10), 4);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.72);
    cairo_scale(cr, 1.0, 0.5);
    cairo_arc(cr, 0, 0, w * 0.2, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0xc65a4a));
    cairo_fill(cr);
  }
  // Two tusks poke up from the lower lip.
  for (double tx : {w * 0.28, w * 0.7}) {
    // The tusks are placed by fractions of the height because the two mouths differ in size: the
    // tips lie at 12 of 40 when closed and at about 25 of 56 when open.
    cairo_move_to(cr, tx - 6, open ? h * 0.8 : h * 0.62);
    cairo_line_to(cr, tx, open ? h * 0.45 : h * 0.3);
    cairo_line_to(cr, tx + 6, open ? h * 0.8 : h * 0.62);
    cairo_close_path(cr);
    inked(cr, hex(0xf3ead6), 2.5);
  }
}

void paintRockArm(cairo_t* cr, double w, double h) {
  roundedRect(cr, w / 2 - 11, 3, 22, h - 30, 10);
  inked(cr, kRock);
  // The fist covers the end of the arm: in a picture 74 high the arm ends at 47 and the fist
  // starts at 37.
  cairo_arc(cr, w / 2, h - 20, 17, 0, 2 * M_PI);
  inked(cr, kRockLight);
  cairo_move_to(cr, w / 2 - 8, h - 26);
  cairo_line_to(cr, w / 2 + 8, h - 26);
  setColor(cr, kRockDark);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
}

void paintRockFoot(cairo_t* cr, double w, double h) {
  roundedRect(cr, w / 2 - 12, 2, 24, h - 16, 8);
  inked(cr, kRockDark);
  roundedRect(cr, 3, h - 20, w - 6, 17, 8);
  inked(cr, kRock);
}

}  // namespace

// Built like the human but facing left, so the front limbs have negative x and a negative angle
// swings a hanging arm forwards. Poses that spread both arms therefore use a negative angle for
// armFront and a positive one for armBack.
Skeleton buildMonster() {
  Skeleton s;
  s.name = "Cen";
  bone(s, "root", "", 0, 0);
  bone(s, "hip", "root", 0, 38);
  bone(s, "body", "hip", 0, 66, 60);
  // Eyes and mouth share this bone, so one set of keys moves the whole face across the body.
  bone(s, "face", "body", -6, 14);
  bone(s, "armBack", "body", 84, 4, 50);
  bone(s, "armFront", "body", -84, 4, 50);
  bone(s, "legBack", "hip", 34, 4, 36);
  bone(s, "legFront", "hip", -34, 4, 36);

  slot(s, "legBack", "legBack", "foot_back");
  slot(s, "armBack", "armBack", "arm_back");
  slot(s, "legFront", "legFront", "foot_front");
  slot(s, "body", "body", "body");
  slot(s, "eyes", "face", "eyes");
  slot(s, "mouth", "face", "mouth");
  slot(s, "armFront", "armFront", "arm_front");

  region(s, "legBack", "foot_back", 0, -18, 50, 44, paintRockFoot);
  region(s, "legFront", "foot_front", 0, -18, 50, 44, paintRockFoot);
  region(s, "armBack", "arm_back", 0, -30, 46, 74, paintRockArm);
  region(s, "armFront", "arm_front", 0, -30, 46, 74, paintRockArm);
  region(s, "body", "body", 0, 6, 176, 156, paintRockBody);
  region(s, "eyes", "eyes", 0, 12, 100, 44, [](cairo_t* cr, double w, double h) { paintEyes(cr, w, h, 0); });
  region(s, "eyes", "eyes_shut", 0, 12, 100, 44, [](cairo_t* cr, double w, double h) { paintEyes(cr, w, h, 1); });
  region(s, "eyes", "eyes_dizzy", 0, 12, 100, 44, [](cairo_t* cr, double w, double h) { paintEyes(cr, w, h, 2); });
  region(s, "mouth", "mouth", 0, -28, 86, 40, [](cairo_t* cr, double w, double h) { paintMouth(cr, w, h, false); });
  // The open mouth is 16 higher, so its centre is set lower to let the jaw drop: the top edge
  // stays near -7 (-8 closed, -6 open) while the bottom goes from -48 to -62.
  region(s, "mouth", "mouth_open", 0, -34, 86, 56, [](cairo_t* cr, double w, double h) { paintMouth(cr, w, h, true); });

  {  // rises out of the ground, shaking, and roars
    Clip c{"xuathien", {}, {}};
    // Scaling only the height at the root makes the figure grow up from the ground line. The mouth
    // opens at 0.6, when the stretch peaks at 1.1.
    scale(c, "root", {{0, 1, 0.05}, {0.6, 1, 1.1}, {0.8, 1, 0.95}, {1.0, 1, 1}});
    rotate(c, "root", {{0, 0}, {0.1, 4}, {0.2, -4}, {0.3, 4}, {0.4, -4}, {0.5, 0}});
    show(c, "mouth", 0.6, "mouth_open");
    show(c, "mouth", 1.1, "mouth");
    rotate(c, "armFront", {{0.5, 0}, {0.75, -110}, {1.05, -110}, {1.3, 0}});
    rotate(c, "armBack", {{0.5, 0}, {0.75, 110}, {1.05, 110}, {1.3, 0}});
    s.clips.push_back(c);
  }
  {  // rolls in from the right
    Clip c{"xuathien2", {}, {}};
    translate(c, "root", {{0, 260, 0}, {1.0, 0, 0}}, Ease::Linear);
    // Only the body turns, with its arms and face; the legs hang on the hip and stay down. Quarter
    // turns keep the direction clear, and the wobble of the hip starts when the roll ends at 1.0.
    rotate(c, "body", {{0, 0}, {0.25, 90}, {0.5, 180}, {0.75, 270}, {1.0, 360}}, Ease::Linear);
    rotate(c, "hip", {{1.0, 0}, {1.15, 6}, {1.3, -3}, {1.4, 0}});
    s.clips.push_back(c);
  }
  {  // drops from above, stomps and roars
    Clip c{"xuathien3", {}, {}};
    translate(c, "root", {{0, 0, 340}, {0.5, 0, 0}}, Ease::Linear);
    scale(c, "hip", {{0.5, 1, 1}, {0.6, 1.2, 0.75}, {0.8, 0.95, 1.05}, {0.95, 1, 1}});
    show(c, "mouth", 0.6, "mouth_open");
    show(c, "mouth", 1.25, "mouth");
    rotate(c, "armFront", {{0.55, 0}, {0.8, -125}, {1.15, -125}, {1.4, 0}});
    rotate(c, "armBack", {{0.55, 0}, {0.8, 125}, {1.15, 125}, {1.4, 0}});
    s.clips.push_back(c);
  }
  {  // breathes and blinks
    Clip c{"idle", {}, {}};
    scale(c, "body", {{0, 1, 1}, {1.0, 1.04, 1.04}, {2.0, 1, 1}});
    rotate(c, "armFront", {{0, 0}, {1.0, -6}, {2.0, 0}});
    rotate(c, "armBack", {{0, 0}, {1.0, 6}, {2.0, 0}});
    show(c, "eyes", 1.5, "eyes_shut");
    // The blink lasts 0.12 s. Without this key the eyes would stay shut for the rest of the clip.
    show(c, "eyes", 1.62, "eyes");
    s.clips.push_back(c);
  }
  {  // looks about
    Clip c{"idle2", {}, {}};
    translate(c, "face", {{0, 0, 0}, {0.4, -9, 0}, {1.0, -9, 0}, {1.4, 9, 2}, {1.9, 9, 2}, {2.2, 0, 0}});
    // A positive angle tips the top of the body to the left, so it leans towards the side the face
    // has moved to.
    rotate(c, "body", {{0, 0}, {0.4, 4}, {1.0, 4}, {1.4, -4}, {1.9, -4}, {2.2, 0}});
    s.clips.push_back(c);
  }
  {  // pounds its fists together
    Clip c{"idle4", {}, {}};
    rotate(c, "armFront", {{0, 0}, {0.3, -60}, {0.45, -20}, {0.7, -60}, {0.85, -20}, {1.3, 0}});
    rotate(c, "armBack", {{0, 0}, {0.3, 60}, {0.45, 20}, {0.7, 60}, {0.85, 20}, {1.3, 0}});
    translate(c, "body", {{0.3, 0, 0}, {0.45, 0, -5}, {0.6, 0, 0}, {0.85, 0, -5}, {1.0, 0, 0}});
    // The second 0 moves nothing. It is the last key of the clip and adds half a second of rest
    // after the arms come down at 1.3.
    rotate(c, "face", {{0, 0}, {0.45, 5}, {1.3, 0}, {1.8, 0}});
    s.clips.push_back(c);
  }
  {  // laughs at the player, holding its belly
    Clip c{"idle5", {}, {}};
    show(c, "mouth", 0.15, "mouth_open");
    show(c, "mouth", 1.75, "mouth");
    show(c, "eyes", 0.15, "eyes_shut");
    show(c, "eyes", 1.75, "eyes");
    translate(c, "body", {{0, 0, 0}, {0.3, 0, 7}, {0.45, 0, 0}, {0.6, 0, 7}, {0.75, 0, 0}, {0.9, 0, 7}, {1.05, 0, 0},
                          {1.2, 0, 7}, {1.35, 0, 0}, {1.5, 0, 7}, {1.65, 0, 0}});
    // The signs are the reverse of the roar's: here the arms swing inwards, over the belly.
    rotate(c, "armFront", {{0, 0}, {0.25, 40}, {1.7, 40}, {2.0, 0}});
    rotate(c, "armBack", {{0, 0}, {0.25, -40}, {1.7, -40}, {2.0, 0}});
    rotate(c, "body", {{0, 0}, {0.3, -6}, {1.7, -6}, {2.0, 0}});
    s.clips.push_back(c);
  }
  {  // topples over backwards and fades
    Clip c{"thua", {}, {}};
    // A small lean forwards to 12 comes before the fall. Since the figure faces left, -85 is
    // backwards; the short return to -78 is the bounce on the ground.
    rotate(c, "hip", {{0, 0}, {0.3, 12}, {1.0, -85}, {1.2, -78}, {1.4, -85}});
    translate(c, "root", {{0, 0, 0}, {1.0, 30, -20}});
    show(c, "eyes", 0.3, "eyes_dizzy");
    show(c, "mouth", 0.3, "mouth_open");
    rotate(c, "armFront", {{0, 0}, {0.3, -140}, {1.0, -60}});
    rotate(c, "armBack", {{0, 0}, {0.3, 140}, {1.0, 60}});
    // Opacity is keyed per slot, so the list has to name all slots of this skeleton; one added
    // later would stay solid while the rest fade. The fade stops at a quarter, not at nothing.
    for (const char* name : {"legBack", "armBack", "legFront", "body", "eyes", "mouth", "armFront"})
      alpha(c, name, {{1.2, 1, 0}, {1.6, 0.25, 0}});
    s.clips.push_back(c);
  }
  {  // reels, dizzy, and sinks into the ground
    Clip c{"thua2", {}, {}};
    show(c, "eyes", 0.1, "eyes_dizzy");
    rotate(c, "body", {{0, 0}, {0.2, 10}, {0.4, -10}, {0.6, 10}, {0.8, -10}, {1.0, 8}, {1.2, -6}, {1.4, 0}});
    // The key at 0.9 repeats the full size to hold it while the body reels; without it the sinking
    // would start at 0. The clip ends flattened and still dizzy.
    scale(c, "root", {{0, 1, 1}, {0.9, 1, 1}, {1.8, 1.15, 0.2}});
    rotate(c, "armFront", {{0, 0}, {0.4, -30}, {0.8, 20}, {1.2, -30}, {1.8, 0}});
    rotate(c, "armBack", {{0, 0}, {0.4, 30}, {0.8, -20}, {1.2, 30}, {1.8, 0}});
    s.clips.push_back(c);
  }
  return s;
}

// ---------------------------------------------------------------- star

Skeleton buildStar() {
  Skeleton s;
  // makeContactSheet() compares this name to draw the star at full size, so a change here has to
  // be made there too.
  s.name = "star_2";
  bone(s, "root", "", 0, 0);
  // The star's middle is 40 above the skeleton's origin, which the tile
  // places 40 below the star marker's centre.
  bone(s, "star", "root", 0, 40);
  slot(s, "glow", "star", "glow", true);
  slot(s, "star", "star", "star");
  region(s, "glow", "glow", 0, 0, 150, 150, [](cairo_t* cr, double w, double h) {
    // The gradient reaches zero at radius 75, the middle of each side of the 150 pixel picture,
    // and stays clear beyond it, so no square edge shows.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::gold.r, pal::gold.g, pal::gold.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    starPath(cr, w / 2, h / 2, w * 0.48, w * 0.08, -90);
    setColor(cr, hex(0xffffff), 0.6);
    cairo_fill(cr);
  });
  region(s, "star", "star", 0, 0, 92, 92, [](cairo_t* cr, double w, double h) { goldStar(cr, w / 2, h / 2 + 1, 44); });

  Clip c{"animation", {}, {}};
  scale(c, "star", {{0, 1, 1}, {0.25, 1.2, 1.2}, {0.5, 0.94, 0.94}, {0.75, 1.04, 1.04}, {1.0, 1, 1}});
  rotate(c, "star", {{0, 0}, {0.25, 14}, {0.5, -12}, {0.75, 5}, {1.0, 0}});
  translate(c, "star", {{0, 0, 0}, {0.25, 0, 10}, {0.6, 0, 0}});
  // The glow hangs on the star's bone and shares its swing and pulse. It starts and ends invisible
  // and is brightest at 0.25, when the star is largest.
  alpha(c, "glow", {{0, 0, 0}, {0.25, 0.95, 0}, {1.0, 0, 0}});
  s.clips.push_back(c);
  return s;
}

}  // namespace art
