/*
 * Paints complete pictures in code: the cave backdrop, the board floor, flame frames, the logo,
 * the ball, loading marks and small interface parts. Each painter takes a Sheet, reads its size
 * and sometimes its path or named rectangles, and lays shapes on the sheet's cairo context from
 * back to front. The local helpers for glows, shards and marbles draw on that same context, so the
 * current path is shared state: steps that keep it are chained on purpose, and it is cleared
 * before the next shape. Texture seeds are constants.
 */
#include "scene_pictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "icons.h"
#include "noise.h"
#include "paint.h"
#include "ui_sheets.h"

namespace art {

namespace {

// Takes the number from the file name: stoi stops at the first non-digit, so "gameplay/fire/7.png"
// gives 7. A name that does not start with a number makes stoi throw.
int frameNumber(const std::string& path) {
  const size_t slash = path.rfind('/');
  return std::stoi(path.substr(slash + 1));
}

// Both stops share one colour and only the alpha falls, reaching 0 exactly at r, so the disc shows
// no edge. The arc joins any open path, so callers start with an empty one; the fill leaves it
// empty again.
void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double a) {
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, a);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Irregular shard: a polygon around (cx, cy) with jittered radii.
void shardPath(cairo_t* cr, double cx, double cy, double rx, double ry, int corners, uint32_t seed) {
  // Cuts any link to an earlier current point, so the first line_to only sets the start of the
  // polygon.
  cairo_new_sub_path(cr);
  for (int i = 0; i < corners; ++i) {
    // The second argument, 1 or 2, draws separate values for angle and radius. With a random value
    // of 0.5, corner 2 of 7 sits at 2.15 / 7 of a turn, about 111 degrees, at 0.86 of the full
    // radius.
    const double a = (i + 0.3 * latticeRandom(i, 1, seed)) * 2 * M_PI / corners;
    const double k = 0.72 + 0.28 * latticeRandom(i, 2, seed);
    cairo_line_to(cr, cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k);
  }
  cairo_close_path(cr);
}

// One path serves outline, texture and bevel. The texture goes on after the stroke and hides its
// inner half, so 2.5 of the 5-wide outline stays visible.
void shard(cairo_t* cr, Box b, Rgb dark, Rgb base, Rgb light, Grain grain, uint32_t seed) {
  // int() rounds down, so the extra 2 pixels make sure the texture still covers a box of
  // fractional size.
  Surface tex = materialTexture(int(b.w) + 2, int(b.h) + 2, dark, base, light, grain, seed);
  // A reach of 0.47 on either side of the centre leaves 3 percent of the box free at each edge for
  // the outline.
  shardPath(cr, b.cx(), b.cy(), b.w * 0.47, b.h * 0.47, 7, seed);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  fillTexture(cr, tex, b.x, b.y);
  bevelPath(cr, b.y, b.y + b.h, 7, 0.5, 0.4);
  // fillTexture and bevelPath both keep the path; left in place, it would run into the next shape
  // the caller draws.
  cairo_new_path(cr);
}

}  // namespace

// The opaque wall goes first; joints, torch light, floor and the darkening towards the edges are
// laid over it.
void paintBackground(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const int w = sheet.width(), h = sheet.height();
  // A cave wall of large blocks behind the scene.
  Surface wall = materialTexture(w, h, hex(0x23170f), hex(0x3b2b20), hex(0x5a4535), Grain::Rough, 201);
  cairo_set_source_surface(cr, wall.get(), 0, 0);
  cairo_paint(cr);
  const double bw = 180, bh = 96;
  for (int row = 0; row * bh < h; ++row) {
    const double y = row * bh;
    // Odd rows shift by half a block, 90, so the upright joints do not line up between
    // neighbouring rows. Starting at -off keeps the left edge covered.
    const double off = (row % 2) ? bw / 2 : 0;
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    for (double x = -off; x < w; x += bw) {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x, y + bh);
    }
  }
  // All joints form one path stroked once, so the translucent lines do not get darker where they
  // cross.
  setColor(cr, hex(0x150d08), 0.75);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  for (int row = 0; row * bh < h; ++row) {
    // The joint is 5 wide and ends 2.5 below the row line. This 2-wide line covers 3 to 5 below
    // it, which reads as a lit upper edge of the block.
    cairo_move_to(cr, 0, row * bh + 4);
    cairo_line_to(cr, w, row * bh + 4);
  }
  setColor(cr, hex(0x7a6250), 0.22);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Warm torch light at the top, darker round the middle where the board is.
  radialGlow(cr, 75, 340, 520, pal::ember, 0.35);
  radialGlow(cr, w - 75, 340, 520, pal::ember, 0.35);
  radialGlow(cr, w / 2.0, 300, 600, pal::flame, 0.12);
  // A wooden floor at the bottom, behind the button panel.
  const double floorY = h - 330;
  Surface boards = materialTexture(w, 330, pal::woodDeep, pal::woodDark, pal::wood, Grain::Wood, 202);
  cairo_rectangle(cr, 0, floorY, w, 330);
  fillTexture(cr, boards, 0, floorY);
  cairo_new_path(cr);
  // The 330-high floor splits into five planks of 66.
  for (double y = floorY; y < h; y += 66) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  setColor(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Both circles share a centre, so it is clear inside the inner one and darkens outwards. On 1080
  // x 1920 it starts at 480 from the centre; a corner, 1101 away, gets about 0.36 black out of the
  // 0.55 reached at 1440.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h * 0.5, h * 0.25, w / 2.0, h * 0.5, h * 0.75);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

// The 980 square holds four tiles of 245 a side, as laid out in the play preview, so its size and
// the tile size have to change together.
void paintBoardFloor(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double w = sheet.width(), h = sheet.height();
  woodBoard(cr, 0, 0, w, h, 40, 301, pal::woodLight, 0.15);
  // The sunken floor the tiles slide on: 980 x 980, 30 in from the sides.
  const double x0 = 30, y0 = 32, side = 980;
  // This square is 6 larger on each side; the floor painted over it leaves a dark rim of that
  // width.
  roundedRect(cr, x0 - 6, y0 - 6, side + 12, side + 12, 20);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  Surface tex = materialTexture(int(side), int(side), hex(0x21160f), hex(0x33251b), hex(0x46352a), Grain::Rough, 302);
  roundedRect(cr, x0, y0, side, side, 16);
  fillTexture(cr, tex, x0, y0);
  cairo_save(cr);
  // fillTexture kept the floor's path, so it now serves as clip and as the area of the shadow. The
  // shadow fades from 0.6 black at the top edge to nothing 60 further down.
  cairo_clip_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y0 + 60);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_new_path(cr);
  // Centred 18 in with radius 9, the rivets reach 27 from the edge, short of the floor at 30.
  for (double cx : {18.0, w - 18})
    for (double cy : {18.0, h - 18}) rivet(cr, cx, cy, 9);
}

// Draws one frame, its place in the loop taken from the file name. Nothing carries over between
// frames, so they can be painted in any order.
void paintFireFrame(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const int k = frameNumber(sheet.spec().path);
  // Every sine below uses t times a whole number (1, 2 or 3), which is what makes the frame after
  // the last match the first. A factor such as 1.5 would make the flame jump.
  const double t = k / 23.0 * 2 * M_PI;  // one loop over the 23 frames
  const double w = sheet.width(), h = sheet.height();
  const double base = h - 10;
  radialGlow(cr, w / 2, base - 30, 60 + 4 * std::sin(t * 2), pal::ember, 0.35);
  struct Layer {
    double width, height;
    Rgb color;
    double alpha;
    double phase;
  };
  // Ordered from back to front, each layer smaller and paler than the one before; differing phases
  // keep them from swaying as one piece.
  const Layer layers[] = {{62, 100, pal::ember, 0.9, 0.0},
                          {46, 78, pal::flame, 0.95, 1.3},
                          {26, 46, hex(0xfff4c8), 1.0, 2.1}};
  for (const Layer& l : layers) {
    const double sway = 7 * std::sin(t + l.phase) + 3 * std::sin(2 * t + l.phase * 2);
    // Height varies by 12 percent: the outer layer runs from 88 to 112. On a 128-high frame the
    // base is at 118, so the tip gets no nearer to the top edge than 6.
    const double tall = l.height * (1 + 0.12 * std::sin(3 * t + l.phase));
    const double hw = l.width / 2;
    // The outline climbs from the left foot to the swaying tip, comes down to the right foot, and
    // the half circle returns underneath, since angles from 0 to pi run along the bottom in cairo.
    cairo_move_to(cr, w / 2 - hw, base - hw * 0.4);
    cairo_curve_to(cr, w / 2 - hw * 1.1, base - tall * 0.5, w / 2 + sway * 0.5 - hw * 0.3, base - tall * 0.75,
                   w / 2 + sway, base - tall);
    cairo_curve_to(cr, w / 2 + sway * 0.5 + hw * 0.4, base - tall * 0.7, w / 2 + hw * 1.1, base - tall * 0.45,
                   w / 2 + hw, base - hw * 0.4);
    cairo_arc(cr, w / 2, base - hw * 0.4, hw, 0, M_PI);
    cairo_close_path(cr);
    setColor(cr, l.color, l.alpha);
    cairo_fill(cr);
  }
  // Sparks rise and fade over one loop, each one a third of a loop apart.
  for (int i = 0; i < 3; ++i) {
    // p is the spark's progress from 0 to 1, wrapped by fmod: frame 12 with i = 2 gives 0.52 +
    // 0.67, so 0.19. Opacity is 1 - p, so a spark has faded out by the time it jumps back down.
    const double p = std::fmod(k / 23.0 + i / 3.0, 1.0);
    const double sx = w / 2 + 18 * std::sin(p * 7 + i * 2), sy = base - 60 - p * 55;
    cairo_arc(cr, sx, sy, 3.5 * (1 - p) + 1, 0, 2 * M_PI);
    setColor(cr, pal::goldLight, 1 - p);
    cairo_fill(cr);
  }
}

void paintLogo(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double w = sheet.width(), h = sheet.height();
  woodBoard(cr, 20, 70, w - 40, h - 140, 40, 401, pal::woodLight, 0.2);
  for (double cx : {50.0, w - 50})
    for (double cy : {100.0, h - 100}) rivet(cr, cx, cy, 12);
  // The name fills the board with room for its thick rim.
  double size = 150;
  cairo_set_font_face(cr, fonts().display);
  // Tries sizes from 150 down in steps of 2 until the name is narrower than w - 150. The second
  // test ends the search at 18 if the name never fits.
  for (;; size -= 2) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "PEBBLEWAY", &e);
    if (e.width < w - 150 || size < 20) break;
  }
  // A soft shadow, 5 right and 8 down of the name, which has to lie beneath the rim and the fill.
  outlinedText(cr, fonts().display, size, "PEBBLEWAY", w / 2 + 5, h / 2 - 10 + 8, pal::ink, pal::ink, 14, 0.6);
  cairo_new_path(cr);
  textPathCentred(cr, fonts().display, size, "PEBBLEWAY", w / 2, h / 2 - 10);
  setColor(cr, pal::woodDeep);
  cairo_set_line_width(cr, 20);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The 20-wide rim is stroked first and the letters filled over its inner half, leaving 10
  // outside them.
  cairo_stroke_preserve(cr);
  // The gradient spans 60 above to 60 below the name's centre at h / 2 - 10; move both together.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, h / 2 - 70, 0, h / 2 + 50);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::ember.r, pal::ember.g, pal::ember.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // A groove running under the name, with the ball on its way.
  cairo_move_to(cr, 110, h - 112);
  cairo_line_to(cr, w - 110, h - 112);
  setColor(cr, pal::groove);
  cairo_set_line_width(cr, 26);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Radii 18, 15, 12 and opacities 1, 0.7, 0.4 make the discs to the right look like fainter
  // echoes of the first.
  for (int i = 0; i < 3; ++i) {
    const double cx = 180 + i * 60;
    cairo_arc(cr, cx, h - 112, 18 - i * 3, 0, 2 * M_PI);
    setColor(cr, pal::sandLight, 1.0 - i * 0.3);
    cairo_fill(cr);
  }
  goldStar(cr, w - 150, h - 112, 30);
  // Pebbles resting on top of the board.
  const double pebbles[][3] = {{120, 70, 34}, {185, 58, 26}, {w - 130, 66, 36}, {w - 200, 60, 22}};
  for (const auto& p : pebbles) {
    cairo_save(cr);
    cairo_translate(cr, p[0], p[1]);
    cairo_scale(cr, 1.0, 0.7);
    cairo_arc(cr, 0, 0, p[2], 0, 2 * M_PI);
    // Cairo keeps the path as built, so the ellipse survives the restore, while the stroke below
    // gets an even 4-wide line instead of a squashed one.
    cairo_restore(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* pg = cairo_pattern_create_radial(p[0] - p[2] * 0.3, p[1] - p[2] * 0.3, 2, p[0], p[1], p[2]);
    cairo_pattern_add_color_stop_rgb(pg, 0, pal::sandLight.r, pal::sandLight.g, pal::sandLight.b);
    cairo_pattern_add_color_stop_rgb(pg, 1, pal::stone.r, pal::stone.g, pal::stone.b);
    cairo_set_source(cr, pg);
    cairo_fill(cr);
    cairo_pattern_destroy(pg);
  }
}

void paintTalkBubble(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double w = sheet.width(), h = sheet.height();
  cairo_save(cr);
  cairo_new_path(cr);
  roundedRect(cr, 6, 6, w - 12, h - 34, 30);
  cairo_move_to(cr, 30, h - 32);
  cairo_line_to(cr, 18, h - 6);
  cairo_line_to(cr, 58, h - 32);
  cairo_close_path(cr);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 8);
  // The outline reaches 4 outside the path. Round joins hold that at the tail's sharp tip, h - 6,
  // so it ends at h - 2, inside the sheet; a mitred corner could run past it.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::parchment);
  cairo_fill(cr);
  cairo_restore(cr);
  for (int i = -1; i <= 1; ++i) {
    // The body spans 6 to h - 28, so its middle is (h - 28) / 2 + 3, ignoring the tail.
    cairo_arc(cr, w / 2 + i * 32, (h - 28) / 2 + 3, 10, 0, 2 * M_PI);
    setColor(cr, pal::woodDark);
    cairo_fill(cr);
  }
}

void paintSpinner(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double c = sheet.width() / 2.0;
  // Eight stones, one per 45-degree step, fading behind the leading one.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    const double x = c + std::cos(a) * c * 0.68, y = c + std::sin(a) * c * 0.68;
    const double r = c * (0.09 + 0.012 * i);
    cairo_arc(cr, x, y, r + 3, 0, 2 * M_PI);
    setColor(cr, pal::ink, 0.3 + i * 0.08);
    cairo_fill(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, mix(pal::sandDark, pal::goldLight, i / 7.0), 0.35 + i * 0.09);
    cairo_fill(cr);
  }
}

void paintLoadingWheel(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double c = sheet.width() / 2.0;
  cairo_arc(cr, c, c, c - 8, 0, 2 * M_PI);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  // This circle stays the current path while the texture is made, and fillTexture then fills it,
  // leaving a ring of ink 6 wide.
  cairo_arc(cr, c, c, c - 14, 0, 2 * M_PI);
  Surface tex = materialTexture(sheet.width(), sheet.height(), pal::stone, pal::stoneLight, pal::sandLight,
                                Grain::Sand, 501);
  fillTexture(cr, tex, 0, 0);
  cairo_new_path(cr);
  for (int i = 0; i < 12; ++i) {
    // Twelve steps of 30 degrees with bars of 20 leave gaps of 10 between them.
    const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 9;
    // Without an empty path, cairo_arc would draw a line from the previous point to the start of
    // this bar.
    cairo_new_path(cr);
    cairo_arc(cr, c, c, c * 0.7, a0, a1);
    setColor(cr, mix(pal::woodDark, pal::gold, i / 11.0));
    cairo_set_line_width(cr, c * 0.22);
    cairo_stroke(cr);
  }
  cairo_arc(cr, c, c, c * 0.3, 0, 2 * M_PI);
  setColor(cr, pal::woodDeep);
  cairo_fill(cr);
  rivet(cr, c, c, c * 0.14);
}

namespace {

// Draws a ball centred on (c, c): an ink disc, then a shaded one 3 smaller, which leaves the rim.
// The light centre of the gradient sits to the upper left.
void marble(cairo_t* cr, double c, double r, bool seams) {
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  cairo_arc(cr, c, c, r - 3, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(c - r * 0.3, c - r * 0.3, r * 0.1, c, c, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.97, 0.9);
  cairo_pattern_add_color_stop_rgb(g, 0.6, pal::sandLight.r, pal::sandLight.g, pal::sandLight.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::sandDark.r, pal::sandDark.g, pal::sandDark.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (seams) {
    // Two crossing bands: the turn of the ball shows when they move.
    cairo_save(cr);
    // The bands run out to the ball's full radius; the clip trims them at r - 3 so the ink rim
    // stays unbroken.
    cairo_arc(cr, c, c, r - 3, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, c - r, c - r * 0.25);
    cairo_curve_to(cr, c - r * 0.3, c + r * 0.2, c + r * 0.3, c - r * 0.6, c + r, c - r * 0.1);
    cairo_move_to(cr, c - r * 0.2, c - r);
    cairo_curve_to(cr, c + r * 0.3, c - r * 0.2, c - r * 0.3, c + r * 0.3, c + r * 0.1, c + r);
    setColor(cr, pal::brick, 0.9);
    cairo_set_line_width(cr, r * 0.2);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

// Paints only light and shade on an otherwise clear sheet, so it can lie over a separate ball body
// that turns while the light stays put.
void shine(cairo_t* cr, double c, double r) {
  // Shade the lower right and light the upper left; the rest stays clear.
  cairo_pattern_t* rim = cairo_pattern_create_radial(c - r * 0.25, c - r * 0.25, r * 0.5, c, c, r);
  cairo_pattern_add_color_stop_rgba(rim, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(rim, 1, pal::ink.r, pal::ink.g, pal::ink.b, 0.55);
  cairo_arc(cr, c, c, r - 2, 0, 2 * M_PI);
  cairo_set_source(cr, rim);
  cairo_fill(cr);
  cairo_pattern_destroy(rim);
  cairo_save(cr);
  cairo_translate(cr, c - r * 0.33, c - r * 0.38);
  cairo_rotate(cr, -0.6);
  cairo_scale(cr, 1.0, 0.6);
  cairo_arc(cr, 0, 0, r * 0.3, 0, 2 * M_PI);
  cairo_restore(cr);
  setColor(cr, hex(0xffffff), 0.8);
  cairo_fill(cr);
}

}  // namespace

// Body and shine in one picture. The two painters below split the same layers and use the same
// radius, c - 4, so their pictures line up when stacked.
void paintBall(Sheet& sheet) {
  const double c = sheet.width() / 2.0;
  marble(sheet.cr(), c, c - 4, true);
  shine(sheet.cr(), c, c - 4);
}

void paintBallBody(Sheet& sheet) {
  const double c = sheet.width() / 2.0;
  marble(sheet.cr(), c, c - 4, true);
}

void paintBallShine(Sheet& sheet) {
  const double c = sheet.width() / 2.0;
  shine(sheet.cr(), c, c - 4);
}

// Three shards in named rectangles of the sheet, each with its own seed and so its own outline.
// The belt piece gets a light stripe and the fixed piece a rivet, drawn after shard() has cleared
// its path.
void paintFragments(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  shard(cr, sheet.rect("frag_stone"), pal::sandDark, pal::sand, pal::sandLight, Grain::Sand, 601);
  Box belt = sheet.rect("frag_belt");
  shard(cr, belt, pal::rubber, hex(0x4a4340), pal::ironLight, Grain::Granite, 602);
  cairo_move_to(cr, belt.x + 24, belt.cy() - 10);
  cairo_line_to(cr, belt.x + belt.w - 24, belt.cy() - 10);
  setColor(cr, pal::ironLight);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  Box fixedBox = sheet.rect("frag_fixed");
  shard(cr, fixedBox, pal::graniteDark, pal::granite, pal::graniteLight, Grain::Granite, 603);
  rivet(cr, fixedBox.cx() - 8, fixedBox.cy() - 8, 9);
}

void paintParticleTexture(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const double w = sheet.width();
  // Searches the whole path, folders included. These are the picture kinds the two effects in
  // particles.cpp name, fly_star.png and expl.png; a path without "fly_star" gets the stone shard.
  if (sheet.spec().path.find("fly_star") != std::string::npos) {
    radialGlow(cr, w / 2, w / 2, w / 2, pal::goldLight, 0.6);
    starPath(cr, w / 2, w / 2, w * 0.45, w * 0.12);
    setColor(cr, hex(0xffffff), 0.95);
    cairo_fill(cr);
  } else {
    shard(cr, Box{2, 2, w - 4, w - 4}, pal::sandDark, pal::sand, pal::sandLight, Grain::Sand, 701);
  }
}

// Has the painters' signature but leaves the sheet as it was handed over.
void paintNothing(Sheet&) {}

// Picks the drawing by exact path. A path that matches no branch draws nothing and reports
// nothing, so a renamed picture has to be renamed here too.
void paintCommon(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const std::string& p = sheet.spec().path;
  const double w = sheet.width(), h = sheet.height();
  if (p == "common/bg_black_round.png") {
    // Stretched by the toast with 5-pixel corners.
    roundedRect(cr, 0, 0, w, h, 5);
    setColor(cr, hex(0x120a05), 0.78);
    cairo_fill(cr);
  } else if (p == "common/bg_popup.png") {
    dialogPanel(cr, 0, 0, w, h, 801);
  } else if (p == "common/bt_accept.png" || p == "common/bt_huy.png") {
    // Nine-slice faces for the editor: plain, with even edges all round.
    const Rgb face = p == "common/bt_accept.png" ? hex(0xc89a62) : pal::brick;
    roundedRect(cr, 0, 0, w, h, 12);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    roundedRect(cr, 3, 3, w - 6, h - 6, 10);
    setColor(cr, face);
    cairo_fill_preserve(cr);
    bevelPath(cr, 3, h - 3, 4, 0.5, 0.4);
    cairo_new_path(cr);
  } else if (p == "common/bt_close_advgame.png") {
    // The radius comes from the width alone, so a sheet lower than it is wide would cut the disc.
    cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, w / 2 - 6, 0, 2 * M_PI);
    setColor(cr, pal::brick);
    cairo_fill_preserve(cr);
    bevelPath(cr, 6, h - 6, 5, 0.5, 0.4);
    cairo_new_path(cr);
    iconCross(cr, w / 2, h / 2, w * 0.6);
  } else if (p == "common/bt_download_advgame.png" || p == "common/bt_download_select_advgame.png") {
    const bool pressed = p.find("select") != std::string::npos;
    button(cr, 2, 2, w - 4, h - 4, pressed ? pal::mossLight : pal::moss, 802);
    cairo_save(cr);
    // Moving the origin first makes the quarter turn happen about the arrow's own centre.
    cairo_translate(cr, w / 2, h / 2 - 4);
    cairo_rotate(cr, M_PI / 2);
    iconArrow(cr, 0, 0, h * 0.55, 1);
    cairo_restore(cr);
  } else if (p == "common/itemmove.png") {
    cairo_arc(cr, w / 2, h / 2, w / 2 - 4, 0, 2 * M_PI);
    setColor(cr, pal::ink, 0.6);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
      // The same angle places and points each head, in radians for the position and degrees for
      // arrowHead: i = 1 sits below the centre and points down.
      arrowHead(cr, w / 2 + std::cos(i * M_PI / 2) * w * 0.3, h / 2 + std::sin(i * M_PI / 2) * h * 0.3, w * 0.25,
                i * 90);
      setColor(cr, pal::cream);
      cairo_fill(cr);
    }
  } else if (p == "common/loadding.png") {
    paintLoadingWheel(sheet);
  }
}

}  // namespace art
