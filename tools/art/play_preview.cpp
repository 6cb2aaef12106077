// Positions follow the play screen's layout in design units (1080 x 1920,
// y up) with no safe-area insets and a background scale of 1.
#include "play_preview.h"

#include <cmath>
#include <map>

#include "generator.h"
#include "image_io.h"
#include "paint.h"

namespace art {

namespace {

// Height of the design space, used to turn y-up design positions into cairo's y-down ones: cairo y
// = kH - design y.
constexpr double kH = 1920;

// Loads pictures on first use, keeps them, and draws cuts of them at design positions. The cairo
// context is borrowed: the caller creates and destroys it.
class Canvas {
 public:
  Canvas(const std::string& genDir, cairo_t* cr) : genDir_(genDir), cr_(cr) {}

  // Returns null for a picture that cannot be loaded. The failed load is cached as well, so a path
  // counts once in missing however often it is drawn. The pointer stays good while more pictures
  // load, since std::map does not move its elements.
  const Surface* image(const std::string& path) {
    auto it = cache_.find(path);
    if (it == cache_.end()) {
      std::string error;
      it = cache_.emplace(path, loadImage(genDir_ + "/" + path, error)).first;
      if (!it->second.valid()) ++missing;
    }
    return it->second.valid() ? &it->second : nullptr;
  }

  // Draws the cut (sx, sy, sw, sh) of an image with its anchor at design point (x, y).
  void put(const std::string& path, double sx, double sy, double sw, double sh, double ax, double ay, double x,
           double y, double scale = 1.0, bool mirror = false, double stretchH = 0, double turnDeg = 0) {
    const Surface* s = image(path);
    if (!s) return;
    // A width of 0 asks for the whole picture; the height passed in is then ignored too.
    if (sw <= 0) {
      sw = s->width();
      sh = s->height();
    }
    // stretchH replaces the scaled height only; the width still follows scale.
    const double dh = stretchH > 0 ? stretchH : sh * scale, dw = sw * scale;
    // ay counts from the bottom edge, hence 1 - ay. A 238 x 83 cut centred on (540, 1440) gets
    // left 421 and top 480 - 41.5 = 438.5.
    const double left = x - ax * dw, top = (kH - y) - (1 - ay) * dh;
    cairo_save(cr_);
    cairo_translate(cr_, left, top);
    if (turnDeg != 0) {
      // Clockwise on screen, about the picture's centre.
      cairo_translate(cr_, dw / 2, dh / 2);
      cairo_rotate(cr_, turnDeg * M_PI / 180);
      cairo_translate(cr_, -dw / 2, -dh / 2);
    }
    if (mirror) {
      // Flipping x alone would throw the picture to the left of its box; moving by dw first maps x
      // to dw - x, inside the same box.
      cairo_translate(cr_, dw, 0);
      cairo_scale(cr_, -1, 1);
    }
    // The clip hides the neighbouring cuts of the atlas. It is set in target units, so it has to
    // come before the scale below.
    cairo_rectangle(cr_, 0, 0, dw, dh);
    cairo_clip(cr_);
    // From here one unit is one picture pixel, so the offset (-sx, -sy) brings the cut's corner to
    // the origin.
    cairo_scale(cr_, dw / sw, dh / sh);
    cairo_set_source_surface(cr_, s->get(), -sx, -sy);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  int missing = 0;

 private:
  std::string genDir_;
  cairo_t* cr_;
  std::map<std::string, Surface> cache_;
};

struct TileRect {
  int type;
  bool fixed;
  int x, y;
};

}  // namespace

// Paints from back to front, so the order of the put calls is the stacking order. When pictures
// are missing the PNG is still written, but the result is false.
bool makePlayPreview(const std::string& genDir, const std::string& outPath, std::string& error) {
  Surface out(1080, 1920);
  cairo_t* cr = cairo_create(out.get());
  Canvas c(genDir, cr);
  const std::string atlas = "gameplay/img_gameplay.png";

  c.put("gameplay/bg.jpg", 0, 0, 0, 0, 0.5, 0.5, 540, 960);
  c.put(atlas, 0, 50, 1080, 38, 0, 1, 0, 1488);
  c.put(atlas, 0, 0, 1080, 43, 0, 1, 0, 1455);
  c.put(atlas, 0, 877, 190, 354, 0, 1, 0, 1920);
  c.put(atlas, 192, 877, 199, 279, 1, 1, 1080, 1920);
  c.put(atlas, 595, 333, 105, 316, 0.5, 1, 540, 1920, 1.0, false, 432);
  c.put(atlas, 0, 708, 609, 161, 0.5, 1, 540, 1920, 0.8);
  // Half the scaled height of the board above, 64.4, puts this cut on that board's centre.
  c.put(atlas, 640, 708, 386, 111, 0.5, 0.5, 540, 1920 - 161 * 0.8 / 2, 0.8);
  c.put(atlas, 0, 337, 294, 238, 0, 0, 125, 1464);
  c.put(atlas, 299, 337, 296, 238, 1, 0, 955, 1464);
  c.put(atlas, 0, 576, 120, 129, 0, 0, 15, 1464);
  c.put(atlas, 0, 576, 120, 129, 1, 0, 1065, 1464);
  // Each flame stands over the middle of its 120-wide holder: 15 + 60 = 75 and 1065 - 60 = 1005.
  c.put("gameplay/fire/7.png", 0, 0, 128, 128, 0.5, 0, 75, 1563, 1.5);
  c.put("gameplay/fire/15.png", 0, 0, 128, 128, 0.5, 0, 1005, 1563, 1.5);
  c.put(atlas, 120, 576, 238, 83, 0.5, 0.5, 540, 1440);
  // Text goes straight to cairo, so the y flip that put() does is written out here.
  outlinedText(cr, fonts().display, 38, "LEVEL 12", 540, kH - 1440 + 2, hex(0xb5a4c8), pal::ink, 0);
  // Two stars already collected, resting on the title board.
  c.put(atlas, 358, 581, 92, 96, 0.5, 0.5, 540 - 118.4, 1920 - 64, 0.81);
  c.put(atlas, 358, 581, 92, 96, 0.5, 0.5, 540, 1920 - 64, 1.08);
  c.put(atlas, 0, 97, 1026, 236, 0.5, 0.5, 540, 10 + 118);

  // The board: 980 x 980 centred in the free space, floor first.
  const double boardCx = 540, boardCy = 246 + (1440 - 40 - 246) / 2.0;
  const double bx = boardCx - 490, by = boardCy - 490;  // bottom-left, design units
  c.put("gameplay/nen.png", 0, 0, 0, 0, 0.5, 0.5, bx + 490, by + 492.5);
  // A 4 x 4 level: start, a route with a conveyor and turns, a finish, and
  // some tiles off the route.
  const int N = 4;
  // A code is type * 2, plus 1 for a fixed tile; 0 is an empty cell. From 64 up no code counts as
  // fixed: 3 is a fixed type 1, 68 a loose type 34.
  const int codes[N][N] = {{68, 12, 8, 3}, {2, 24, 0, 14}, {0, 60, 22, 15}, {13, 26, 0, 78}};
  std::map<int, std::pair<int, int>> rects = {
      {1, {0, 0}}, {2, {494, 742}}, {3, {0, 742}}, {4, {247, 742}}, {5, {741, 742}}, {6, {247, 0}},
      {7, {494, 0}}, {8, {988, 0}}, {9, {1482, 0}}, {10, {741, 0}}, {11, {1235, 0}}, {12, {1729, 0}},
      {13, {1976, 0}}, {30, {1976, 494}}, {31, {1976, 741}}, {32, {494, 494}}, {33, {741, 494}},
      {34, {0, 494}}, {35, {248, 494}}, {36, {1482, 494}}, {37, {1731, 494}}, {38, {988, 494}},
      {39, {1235, 494}}};
  // Types without an entry here fall back to rects, even when their code is fixed.
  std::map<int, std::pair<int, int>> fixedRects = {
      {1, {0, 247}}, {2, {1482, 742}}, {3, {988, 742}}, {4, {1235, 742}}, {5, {1729, 742}}, {6, {247, 247}},
      {7, {494, 248}}, {8, {988, 248}}, {9, {1482, 248}}, {10, {741, 247}}, {11, {1235, 247}},
      {12, {1729, 247}}, {13, {1976, 247}}};
  for (int r = 0; r < N; ++r)
    for (int col = 0; col < N; ++col) {
      const int code = codes[r][col];
      if (code == 0) continue;
      const int type = code / 2;
      const bool fixed = code < 64 && code % 2;
      auto rect = fixed && fixedRects.count(type) ? fixedRects[type] : rects[type];
      // Row 0 is the top row while y grows upwards, hence N - r. Cell (0, 0) lands at (172, 1190).
      const double x = bx + col * 245 + 122, y = by + (N - r) * 245 - 123;
      c.put("gameplay/block.png", rect.first, rect.second, 245, 245, 0.5, 0.5, x, y);
      if (type >= 2 && type <= 5) {
        // Indexed by type - 2, in clockwise degrees: type 4 turns the one belt picture by -90.
        const double turn[] = {0, -180, -90, 90};
        c.put("gameplay/bangchuyen/2.png", 0, 0, 245, 245, 0.5, 0.5, x, y, 1.0, false, 0, turn[type - 2]);
      }
    }
  // The ball on the start tile, a star on a straight.
  c.put("gameplay/bi1.png", 0, 0, 0, 0, 0.5, 0.5, bx + 122, by + 4 * 245 - 123, 0.9);
  c.put("gameplay/bi2.png", 0, 0, 0, 0, 0.5, 0.5, bx + 122, by + 4 * 245 - 123, 0.9);
  c.put(atlas, 358, 581, 92, 96, 0.5, 0.5, bx + 245 + 122, by + 4 * 245 - 123, 0.9);

  // Buttons.
  c.put("gameplay/Button.png", 352, 243, 150, 110, 0.5, 0.5, 75, 1920 - 55);
  c.put("gameplay/Button.png", 0, 244, 176, 111, 0.5, 0.5, 1080 - 88, 1920 - 55.5);
  c.put("gameplay/Button.png", 0, 0, 268, 120, 0.5, 0.5, 790, 135);
  c.put("gameplay/Button.png", 537, 120, 268, 120, 0.5, 0.5, 290, 135);

  // The characters in a mid-idle pose, and the human's talk icon.
  Skeleton human, monster;
  buildSkeleton("spine/Human/Human", human);
  buildSkeleton("spine/Cen/Cen", monster);
  drawPose(cr, human, computePose(human, human.clip("idle"), 0.6), 275, kH - 1583, 1.0);
  drawPose(cr, monster, computePose(monster, monster.clip("idle5"), 0.7), 805, kH - 1583, 1.0);
  c.put("gameplay/talking.png", 0, 0, 0, 0, 0.5, 0.5, 125, 1464 + 270, 1.0, true);

  // Canvas still holds this context, so after this only c.missing may be read.
  cairo_destroy(cr);
  if (!savePng(out, outPath, error)) return false;
  if (c.missing) {
    error = std::to_string(c.missing) + " pictures missing from " + genDir;
    return false;
  }
  return true;
}

}  // namespace art
