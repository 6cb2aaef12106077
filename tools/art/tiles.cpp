// Tile look: movable tiles are pale sandstone with soft corners; fixed tiles
// are dark granite held by iron rivets, so the two read apart at a glance.
// Track is a carved groove joining side midpoints; a turn is a quarter circle
// around the corner the two sides share, as the ball runs it.
#include "tiles.h"

#include <cmath>
#include <string>
#include <vector>

#include "characters.h"
#include "paint.h"
#include "skeleton_model.h"

namespace art {

namespace {

// Side of the tile square. The painters below work in local coordinates from 0 to S with y growing
// downwards, and paintTile or paintHintSheet first moves the origin to the cut's place in the
// sheet. Offsets are written from S and H, but widths, radii and most insets are plain numbers
// tuned to 245, so changing S alone would throw the drawings out of proportion.
constexpr double S = 245.0;
constexpr double H = S / 2;

struct Point {
  double x, y;
};

// Sides are numbered clockwise from the left: 0 left, 1 top, 2 right, 3 bottom. Opposite sides
// therefore differ by 2, which piecePath relies on, and the belt directions in paintTile use the
// same numbers.
Point sideMid(int side) {
  switch (side) {
    case 0: return {0, H};
    case 1: return {H, 0};
    case 2: return {S, H};
    default: return {H, S};
  }
}

// A groove piece joins two sides, or a side and the centre (side -1).
struct Piece {
  // b is -1 for a piece that ends at the centre, so a must hold the real side.
  int a, b;
};

// Only appends to the current path; strokePieces does the stroking, so several pieces can share
// one stroke.
void piecePath(cairo_t* cr, Piece p) {
  if (p.b < 0) {
    Point m = sideMid(p.a);
    cairo_move_to(cr, m.x, m.y);
    cairo_line_to(cr, H, H);
    return;
  }
  // Opposite sides make a straight run: 1 and 3 match because (1 + 2) % 4 is 3. The test works in
  // either order, as 3 and 1 give 5 % 4 = 1.
  if ((p.a + 2) % 4 == p.b) {
    Point m = sideMid(p.a), n = sideMid(p.b);
    cairo_move_to(cr, m.x, m.y);
    cairo_line_to(cr, n.x, n.y);
    return;
  }
  // Sorting the sides lets {0, 3} and {3, 0} choose the same corner.
  const int lo = std::min(p.a, p.b), hi = std::max(p.a, p.b);
  // The corner shared by the two sides, and the quarter between them.
  double cx, cy, a0;
  // Cairo angles grow clockwise on screen because y points down. For sides 0 and 1 the centre is
  // the top left corner, and the arc from 0 to 90 degrees runs from (H, 0) to (0, H), exactly the
  // two side midpoints. The last branch is left for sides 0 and 3.
  if (lo == 0 && hi == 1) { cx = 0; cy = 0; a0 = 0; }
  else if (lo == 1 && hi == 2) { cx = S; cy = 0; a0 = M_PI / 2; }
  else if (lo == 2 && hi == 3) { cx = S; cy = S; a0 = M_PI; }
  else { cx = 0; cy = S; a0 = 1.5 * M_PI; }
  // cairo_arc draws a line from the current point to its start. Without a new sub-path, the second
  // turn of type 12 would be tied to the end of the first by a stray line across the tile.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, H, a0, a0 + M_PI / 2);
}

// Types 12 and 13 hold two separate turns that share no side. Types 32 to 35 and 36 to 39 count
// through the four sides in order, so 38 gives side 2 to the centre. A type without track, such as
// the block, gets an empty list.
std::vector<Piece> piecesOf(int type) {
  switch (type) {
    case 2: case 3: case 6: case 30: return {{0, 2}};
    case 4: case 5: case 7: case 31: return {{1, 3}};
    case 8: return {{0, 1}};
    case 9: return {{0, 3}};
    case 10: return {{1, 2}};
    case 11: return {{2, 3}};
    case 12: return {{0, 1}, {2, 3}};
    case 13: return {{0, 3}, {1, 2}};
    default:
      if (type >= 32 && type <= 35) return {{type - 32, -1}};
      if (type >= 36 && type <= 39) return {{type - 36, -1}};
      return {};
  }
}

// Puts the pieces into one path and strokes them together, so a translucent colour is not laid
// twice where they meet. cairo_stroke clears the path, which is why each call builds it again. The
// path must be empty on entry, or whatever is left in it is stroked too.
void strokePieces(cairo_t* cr, const std::vector<Piece>& pieces, double width, Rgb c, double a) {
  for (const auto& p : pieces) piecePath(cr, p);
  setColor(cr, c, a);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Builds the carved profile by laying ever narrower strokes over each other, so the order matters:
// a wider one drawn later would hide those before it. Each leaves a band on both sides of the
// next, for example (84 - 70) / 2 = 7 pixels of lip.
void paintGroove(cairo_t* cr, const std::vector<Piece>& pieces) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Caps at the centre end of start and finish grooves are round.
  for (const auto& p : pieces)
    if (p.b < 0) cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokePieces(cr, pieces, 92, pal::ink, 0.35);
  strokePieces(cr, pieces, 84, pal::grooveLip, 1.0);
  strokePieces(cr, pieces, 70, pal::groove, 1.0);
  strokePieces(cr, pieces, 48, pal::grooveFloor, 1.0);
  strokePieces(cr, pieces, 14, hex(0x6a4d36), 0.6);
  cairo_restore(cr);
}

// Paints the ground that the other painters draw on, so it has to come first. Rivets are not part
// of it: callers add them separately, because on some tiles they must lie over later drawing.
void tileBase(cairo_t* cr, bool fixed, uint32_t seed) {
  if (!fixed) {
    stoneSlab(cr, 2, 2, S - 4, S - 4, 26, seed, pal::sandDark, pal::sand, pal::sandLight);
    return;
  }
  stoneSlab(cr, 2, 2, S - 4, S - 4, 12, seed, pal::graniteDark, pal::granite, pal::graniteLight);
  roundedRect(cr, 13, 13, S - 26, S - 26, 6);
  setColor(cr, pal::iron, 0.75);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

void rivets(cairo_t* cr) {
  // A rivet centre is about 34 pixels from its corner, while the inner edge of a turn's widest
  // stroke is 122.5 - 46 = 76.5 away, so rivets and track keep clear of each other.
  for (Point p : {Point{24, 24}, Point{S - 24, 24}, Point{24, S - 24}, Point{S - 24, S - 24}}) rivet(cr, p.x, p.y, 9);
}

void paintBlock(cairo_t* cr, bool fixed, uint32_t seed) {
  tileBase(cr, fixed, seed);
  if (!fixed) {
    // A movable block: a raised inner stone, carved with a cross.
    stoneSlab(cr, 38, 38, S - 76, S - 76, 16, seed + 5, pal::sandDark, mix(pal::sand, pal::sandDark, 0.3), pal::sand);
    cairo_move_to(cr, 70, 70); cairo_line_to(cr, S - 70, S - 70);
    cairo_move_to(cr, S - 70, 70); cairo_line_to(cr, 70, S - 70);
    setColor(cr, pal::sandDark, 0.9);
    cairo_set_line_width(cr, 10);
    // This cap stays set after the return, until paintTile restores the context.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  // A fixed block: crossed iron straps, bolted down.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  // The first pass lays a wide dark cross and the second a narrower iron one, leaving (34 - 26) /
  // 2 = 4 pixels of outline. Both straps go into each pass, so the outline of one never runs
  // across the iron of the other.
  for (int pass = 0; pass < 2; ++pass) {
    cairo_move_to(cr, 34, 34); cairo_line_to(cr, S - 34, S - 34);
    cairo_move_to(cr, S - 34, 34); cairo_line_to(cr, 34, S - 34);
    if (pass == 0) { setColor(cr, pal::ink, 0.8); cairo_set_line_width(cr, 34); }
    else { setColor(cr, pal::iron); cairo_set_line_width(cr, 26); }
    cairo_stroke(cr);
  }
  rivet(cr, H, H, 13);
  cairo_restore(cr);
  // Last, because the square caps carry the dark straps out to about 22 pixels from the edges,
  // under the rivets centred at 24.
  rivets(cr);
}

// The belt is drawn lying flat and turned a quarter about the tile's centre when vertical. dir is
// the side it runs towards, in sideMid's numbering, and affects only the arrows.
void paintBelt(cairo_t* cr, bool vertical, int dir) {
  cairo_save(cr);
  if (vertical) {
    cairo_translate(cr, H, H);
    cairo_rotate(cr, M_PI / 2);
    cairo_translate(cr, -H, -H);
  }
  // Belt bed across the tile, with iron rails and rollers at both ends.
  cairo_rectangle(cr, 0, H - 46, S, 92);
  setColor(cr, pal::ink, 0.5);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, H - 40, S, 80);
  setColor(cr, pal::rubber);
  cairo_fill(cr);
  // The ribs stand at 10 to 234.4. The gap across the seam to a next belt tile is 245 + 10 - 234.4
  // = 20.6, close enough to 20.4 for the ribs to run on evenly.
  for (int i = 0; i < 12; ++i) {
    const double x = 10 + i * 20.4;
    cairo_move_to(cr, x, H - 36);
    cairo_line_to(cr, x, H + 36);
  }
  setColor(cr, hex(0x463f3b));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // Each rail covers 39 to 45 pixels from the middle line, hiding the rubber's edge at 40.
  for (double y : {H - 42, H + 42}) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, S, y);
  }
  setColor(cr, pal::ironLight);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  cairo_restore(cr);
  // Engraved arrows beside the belt say the way even when the belt is still.
  const double angle = dir == 2 ? 0 : dir == 0 ? 180 : dir == 1 ? -90 : 90;
  const double off = 80;
  for (int k = -1; k <= 1; k += 2) {
    double ax = vertical ? H + k * off : H, ay = vertical ? H : H + k * off;
    for (int j = -1; j <= 1; ++j) {
      double dx = vertical ? 0 : j * 34, dy = vertical ? j * 34 : 0;
      arrowHead(cr, ax + dx + 1.5, ay + dy + 2, 24, angle);
      setColor(cr, pal::ink, 0.45);
      cairo_fill(cr);
      arrowHead(cr, ax + dx, ay + dy, 24, angle);
      setColor(cr, pal::gold, j == 1 ? 1.0 : 0.75);
      cairo_fill(cr);
    }
  }
}

// Draws an arc from a0 to a1, in radians with a1 the larger, and a head at a1. The arrow therefore
// always turns clockwise on screen.
void turnArrow(cairo_t* cr, double a0, double a1) {
  cairo_save(cr);
  // Drops any current point, which cairo_arc would otherwise join to the arc's start.
  cairo_new_path(cr);
  cairo_arc(cr, H, H, 100, a0, a1);
  setColor(cr, pal::ink, 0.6);
  cairo_set_line_width(cr, 15);
  cairo_stroke(cr);
  cairo_arc(cr, H, H, 100, a0, a1);
  setColor(cr, pal::gold);
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  const double hx = H + 100 * std::cos(a1), hy = H + 100 * std::sin(a1);
  // The direction of travel at the arc's end is a quarter turn past its angle, converted to the
  // degrees arrowHead takes. For a1 = 0.22 pi, or 39.6 degrees, the head points at 129.6, down and
  // to the left.
  const double tangent = (a1 + M_PI / 2) * 180 / M_PI;
  arrowHead(cr, hx, hy, 34, tangent);
  setColor(cr, pal::ink, 0.8);
  cairo_set_line_width(cr, 4);
  // Keeps the path so the gold can fill it. The fill covers the inner half of the 4 pixel line,
  // leaving a 2 pixel dark edge.
  cairo_stroke_preserve(cr);
  setColor(cr, pal::gold);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Uses the movable base whatever paintTile was told; there, the fixed flag changes only the seed
// and the editor's number.
void paintTurnable(cairo_t* cr, int type, uint32_t seed) {
  tileBase(cr, false, seed);
  // The turntable: a round stone set into the tile with a brass rim.
  cairo_arc(cr, H, H, 88, 0, 2 * M_PI);
  setColor(cr, pal::ink, 0.7);
  cairo_fill(cr);
  cairo_arc(cr, H, H, 84, 0, 2 * M_PI);
  setColor(cr, pal::goldDark);
  cairo_fill(cr);
  cairo_arc(cr, H, H, 76, 0, 2 * M_PI);
  Surface tex = materialTexture(int(S), int(S), pal::sandDark, mix(pal::sand, pal::woodLight, 0.25), pal::sandLight,
                                Grain::Sand, seed + 9);
  fillTexture(cr, tex, 0, 0);
  // The disc must not stay in the path, or strokePieces would stroke its outline with the groove.
  cairo_new_path(cr);
  paintGroove(cr, piecesOf(type));
  // The arrows take the two sides the groove leaves free: above and below for type 30, right and
  // left for type 31. At radius 100 they run just outside the turntable's 88.
  const bool horizontal = type == 30;
  if (horizontal) {
    turnArrow(cr, 1.25 * M_PI, 1.72 * M_PI);
    turnArrow(cr, 0.25 * M_PI, 0.72 * M_PI);
  } else {
    turnArrow(cr, -0.22 * M_PI, 0.22 * M_PI);
    turnArrow(cr, 0.78 * M_PI, 1.22 * M_PI);
  }
}

void paintStart(cairo_t* cr, int side, uint32_t seed) {
  tileBase(cr, true, seed);
  rivets(cr);
  paintGroove(cr, {{side, -1}});
  // The launch pad: a mossy ring holding the ball.
  cairo_arc(cr, H, H, 58, 0, 2 * M_PI);
  setColor(cr, pal::ink, 0.8);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(H - 15, H - 15, 5, H, H, 54);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::mossLight.r, pal::mossLight.g, pal::mossLight.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::mossDark.r, pal::mossDark.g, pal::mossDark.b);
  cairo_arc(cr, H, H, 54, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so ours can be dropped.
  cairo_pattern_destroy(g);
  cairo_arc(cr, H, H, 34, 0, 2 * M_PI);
  setColor(cr, pal::mossDark);
  cairo_fill(cr);
  // Chevrons in the groove point the ball out.
  const double angle = side == 0 ? 180 : side == 1 ? -90 : side == 2 ? 0 : 90;
  const Point m = sideMid(side);
  // Fractions of the way from the centre to the side's midpoint. The first lands 61.25 pixels out,
  // just past the pad's radius of 58, and the second 95.55.
  for (double t : {0.5, 0.78}) {
    const double x = H + (m.x - H) * t, y = H + (m.y - H) * t;
    arrowHead(cr, x, y, 34, angle);
    setColor(cr, pal::ink, 0.8);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::mossLight);
    cairo_fill(cr);
  }
}

void paintFinish(cairo_t* cr, int side, uint32_t seed) {
  tileBase(cr, true, seed);
  rivets(cr);
  paintGroove(cr, {{side, -1}});
  // The goal: a deep hole in a gold ring.
  cairo_arc(cr, H, H, 62, 0, 2 * M_PI);
  setColor(cr, pal::ink, 0.85);
  cairo_fill(cr);
  cairo_pattern_t* ring = cairo_pattern_create_radial(H - 20, H - 20, 5, H, H, 58);
  cairo_pattern_add_color_stop_rgb(ring, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b);
  cairo_pattern_add_color_stop_rgb(ring, 0.6, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_pattern_add_color_stop_rgb(ring, 1, pal::goldDark.r, pal::goldDark.g, pal::goldDark.b);
  cairo_arc(cr, H, H, 58, 0, 2 * M_PI);
  cairo_set_source(cr, ring);
  cairo_fill(cr);
  cairo_pattern_destroy(ring);
  cairo_pattern_t* hole = cairo_pattern_create_radial(H + 6, H + 8, 4, H, H, 40);
  cairo_pattern_add_color_stop_rgb(hole, 0, 0.02, 0.01, 0.0);
  cairo_pattern_add_color_stop_rgb(hole, 0.7, 0.1, 0.06, 0.03);
  cairo_pattern_add_color_stop_rgb(hole, 1, 0.25, 0.16, 0.08);
  cairo_arc(cr, H, H, 40, 0, 2 * M_PI);
  cairo_set_source(cr, hole);
  cairo_fill(cr);
  cairo_pattern_destroy(hole);
  // Radius 49 is midway between the hole's 40 and the ring's 58. The offset of an eighth of pi
  // puts the rivets at 22.5, 67.5 degrees and so on, never in line with the groove.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4 + M_PI / 8;
    rivet(cr, H + 49 * std::cos(a), H + 49 * std::sin(a), 4);
  }
}

// Two codes per type, even for movable and odd for fixed: type 6 gives 12 and 13. From 32 on the
// flag is ignored, so type 33 is 66 either way.
int codeOf(int type, bool fixed) { return type >= 32 ? type * 2 : type * 2 + (fixed ? 1 : 0); }

void editorTag(cairo_t* cr, int type, bool fixed) {
  const std::string text = std::to_string(codeOf(type, fixed));
  roundedRect(cr, S - 74, S - 52, 60, 38, 10);
  setColor(cr, pal::ink, 0.8);
  cairo_fill(cr);
  // (S - 44, S - 33) is the middle of the 60 x 38 box.
  outlinedText(cr, fonts().bold, 26, text, S - 44, S - 33, pal::cream, pal::ink, 0);
}

}  // namespace

// Sets up the local square and hands over to the painter for the type. A type outside the listed
// ranges paints nothing but the editor's number, if asked for. Changes to the context end with the
// restore.
void paintTile(cairo_t* cr, int type, bool fixed, double x, double y, bool editorLabel) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, S, S);
  // Round caps and thick strokes reach past the square; unclipped, they would spill onto
  // neighbouring pictures in the atlas.
  cairo_clip(cr);
  // Depends only on type and flag, so both atlases ask for the same grain for the same tile, while
  // the movable and fixed forms of a type get different seeds.
  const uint32_t seed = static_cast<uint32_t>(type * 31 + (fixed ? 7 : 0));
  if (type == 1) {
    paintBlock(cr, fixed, seed);
  } else if (type >= 2 && type <= 5) {
    tileBase(cr, fixed, seed);
    // Belts 2, 3, 4 and 5 run right, left, up and down.
    const int dir = type == 2 ? 2 : type == 3 ? 0 : type == 4 ? 1 : 3;
    paintBelt(cr, type >= 4, dir);
    if (fixed) rivets(cr);
  } else if (type >= 6 && type <= 13) {
    tileBase(cr, fixed, seed);
    paintGroove(cr, piecesOf(type));
    if (fixed) rivets(cr);
  } else if (type == 30 || type == 31) {
    paintTurnable(cr, type, seed);
  } else if (type >= 32 && type <= 35) {
    paintStart(cr, type - 32, seed);
  } else if (type >= 36 && type <= 39) {
    paintFinish(cr, type - 36, seed);
  }
  if (editorLabel) editorTag(cr, type, fixed);
  cairo_restore(cr);
}

namespace {

void paintAtlas(Sheet& sheet, bool editor) {
  for (const RectSpec* r : sheet.table().rectsOf(sheet.spec().path)) {
    // Names are "t<type>.m", "t<type>.f" or "t<type>" (one picture for both).
    if (r->name.size() < 2 || r->name[0] != 't') continue;
    const size_t dot = r->name.find('.');
    // For "t12.f" the dot is at 3, so two characters, "12", are read. A name that starts with t
    // but has no number after it makes std::stoi throw.
    const int type = std::stoi(r->name.substr(1, dot == std::string::npos ? std::string::npos : dot - 1));
    // Start and finish tiles count as fixed without a suffix; "t30" does not.
    const bool fixed = (dot != std::string::npos && r->name.substr(dot + 1) == "f") || type >= 32;
    paintTile(sheet.cr(), type, fixed, r->x, r->y, editor);
  }
}

}  // namespace

void paintTileAtlas(Sheet& sheet) {
  paintAtlas(sheet, false);
  // The star skeleton's page again, below the tiles: the stars standing on
  // the tiles are drawn from this copy, so tiles and stars share one texture
  // and go out in the same draw calls.
  const Box at = sheet.rect("star_page");
  const Surface page = skeletonPage(buildStar());
  // The copy is laid down unscaled, so a cut of another size would crop the page or leave part of
  // it empty. Failing here stops the sheet instead.
  if (page.width() != static_cast<int>(at.w) || page.height() != static_cast<int>(at.h))
    throw MissingRect{"gameplay/block.png star_page is " + std::to_string(static_cast<int>(at.w)) + " x " +
                      std::to_string(static_cast<int>(at.h)) + ", the star page " + std::to_string(page.width()) +
                      " x " + std::to_string(page.height())};
  cairo_t* cr = sheet.cr();
  cairo_save(cr);
  cairo_set_source_surface(cr, page.get(), at.x, at.y);
  cairo_rectangle(cr, at.x, at.y, at.w, at.h);
  cairo_fill(cr);
  cairo_restore(cr);
}
void paintEditorTileAtlas(Sheet& sheet) { paintAtlas(sheet, true); }

// A shape's place in the list is its name in the sheet, h0 to h9, so reordering the list swaps
// pictures.
void paintHintSheet(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  // Shape number -> the groove pieces it shows.
  const std::vector<std::vector<Piece>> shapes = {
      {{0, -1}}, {{1, -1}}, {{2, -1}}, {{3, -1}}, {{1, 3}}, {{0, 2}}, {{0, 1}}, {{1, 2}}, {{2, 3}}, {{0, 3}}};
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Box b = sheet.rect("h" + std::to_string(i));
    cairo_save(cr);
    cairo_translate(cr, b.x, b.y);
    cairo_rectangle(cr, 0, 0, S, S);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Wide and faint to narrow and bright, so the layers build up into a glow.
    strokePieces(cr, shapes[i], 74, pal::gold, 0.28);
    strokePieces(cr, shapes[i], 50, pal::gold, 0.55);
    strokePieces(cr, shapes[i], 30, pal::goldLight, 0.95);
    strokePieces(cr, shapes[i], 10, hex(0xffffff), 0.9);
    // The first four shapes stop at the centre, and a dot marks that end.
    if (i < 4) {
      cairo_arc(cr, H, H, 40, 0, 2 * M_PI);
      setColor(cr, pal::goldLight, 0.95);
      cairo_fill(cr);
      cairo_arc(cr, H, H, 20, 0, 2 * M_PI);
      setColor(cr, hex(0xffffff), 0.95);
      cairo_fill(cr);
    }
    cairo_restore(cr);
  }
}

void paintBeltFrame(Sheet& sheet) {
  // Frames 1..5 loop: each moves the chevrons a fifth of their spacing; frame
  // 6 continues the sequence so it also fits after frame 5.
  const std::string& path = sheet.spec().path;
  const size_t slash = path.rfind('/');
  // std::stoi stops at the dot, so "3.png" gives 3. Without a slash, npos + 1 wraps to 0 and the
  // whole path is read.
  const int frame = std::stoi(path.substr(slash + 1));
  const double spacing = S / 5;
  // Spacing is 49 and a step 9.8, so frame 3 shifts by 19.6. Frame 6 wraps to 0 and equals frame
  // 1.
  const double shift = ((frame - 1) % 5) * spacing / 5;
  cairo_t* cr = sheet.cr();
  cairo_save(cr);
  // Reaches 38 pixels either side of the middle, just inside the rails paintBelt draws from 39.
  cairo_rectangle(cr, 0, H - 38, S, 76);
  cairo_clip(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // One extra chevron at each end fills the edges as the pattern moves. At the largest shift,
  // 39.2, the one for i = -1 has come in to x = 4.2. Five spacings make exactly one tile, so
  // neighbouring belts join up.
  for (int i = -1; i <= 5; ++i) {
    const double x = i * spacing + shift + 14;
    cairo_move_to(cr, x - 12, H - 24);
    cairo_line_to(cr, x + 8, H);
    cairo_line_to(cr, x - 12, H + 24);
  }
  setColor(cr, pal::ink, 0.85);
  cairo_set_line_width(cr, 15);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::flame, 0.95);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace art
