// Faces of buttons carry icons only: every caption the game needs is drawn by
// the game over blank yes/no faces, so the pictures hold no words except the
// three rating words, which are pictures by design.
#include "ui_sheets.h"

#include <algorithm>
#include <cmath>

#include "icons.h"
#include "paint.h"

namespace art {

namespace {

const Rgb kWoodFace = hex(0xa86f3c);
const Rgb kHintFace = hex(0xc98f35);
const Rgb kYesFace = hex(0x5f7f2e);
const Rgb kNoFace = hex(0x9a3f28);

// Draws a button into a box, leaving a 1-pixel clear edge so neighbouring
// cuts that overlap by a pixel never pick up a stray edge.
Box inner(Box b, double m = 1) { return Box{b.x + m, b.y + m, b.w - 2 * m, b.h - 2 * m}; }

void buttonIn(cairo_t* cr, Box b, Rgb face, uint32_t seed, bool dull = false) {
  b = inner(b, 2);
  button(cr, b.x, b.y, b.w, b.h, face, seed, dull);
}

// The face's centre sits above the lip of the button.
double faceCy(Box b) { return b.y + (b.h - std::max(4.0, b.h * 0.08)) / 2; }

}  // namespace

void dialogPanel(cairo_t* cr, double x, double y, double w, double h, uint32_t seed) {
  cairo_save(cr);
  woodBoard(cr, x, y, w, h, 34, seed, pal::woodLight, 0.3);
  const double f = 30;
  roundedRect(cr, x + f, y + f, w - 2 * f, h - 2 * f, 18);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  Surface tex = materialTexture(int(w), int(h), hex(0x2a190e), hex(0x3d2516), hex(0x52321d), Grain::Wood, seed + 3);
  roundedRect(cr, x + f + 4, y + f + 4, w - 2 * f - 8, h - 2 * f - 8, 15);
  fillTexture(cr, tex, x, y);
  // Inner shadow along the top edge: the panel is set into its frame.
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y + f, 0, y + f + 40);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.5);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_new_path(cr);
  for (double cx : {x + 20, x + w - 20})
    for (double cy : {y + 20, y + h - 20}) rivet(cr, cx, cy, 9);
  cairo_restore(cr);
}

void paintButtons(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  Box b = sheet.rect("hint");
  buttonIn(cr, b, kHintFace, 11);
  iconBulb(cr, b.cx(), faceCy(b), b.h * 0.7);

  b = sheet.rect("replay");
  buttonIn(cr, b, kWoodFace, 12);
  iconReplay(cr, b.cx(), faceCy(b), b.h * 0.72);

  b = sheet.rect("list");
  buttonIn(cr, b, kWoodFace, 13);
  iconGrid(cr, b.cx(), faceCy(b), b.h * 0.62);

  b = sheet.rect("sound_on");
  buttonIn(cr, b, kWoodFace, 14);
  iconSpeaker(cr, b.cx(), faceCy(b), b.h * 0.62, true);
  b = sheet.rect("sound_off");
  buttonIn(cr, b, kWoodFace, 15, true);
  iconSpeaker(cr, b.cx(), faceCy(b), b.h * 0.62, false);

  b = sheet.rect("page_back");
  buttonIn(cr, b, kWoodFace, 16);
  iconArrow(cr, b.cx(), faceCy(b), b.h * 0.7, -1);
  b = sheet.rect("page_next");
  buttonIn(cr, b, kWoodFace, 17);
  iconArrow(cr, b.cx(), faceCy(b), b.h * 0.7, 1);
  // Shades: the same buttons, worn and dim, shown when paging is not possible.
  b = sheet.rect("page_back_shade");
  buttonIn(cr, b, kWoodFace, 16, true);
  cairo_push_group(cr);
  iconArrow(cr, b.cx(), faceCy(b), b.h * 0.7, -1);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.4);
  b = sheet.rect("page_next_shade");
  buttonIn(cr, b, kWoodFace, 17, true);
  cairo_push_group(cr);
  iconArrow(cr, b.cx(), faceCy(b), b.h * 0.7, 1);
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, 0.4);

  buttonIn(cr, sheet.rect("yes"), kYesFace, 18);
  buttonIn(cr, sheet.rect("no"), kNoFace, 19);
}

// Its own small picture beside the sheet of buttons: it came later, and the
// sheet's cuts keep their places.
void paintUndoButton(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  const Box b{0, 0, double(sheet.width()), double(sheet.height())};
  buttonIn(cr, b, kWoodFace, 20);
  iconUndo(cr, b.cx(), faceCy(b), b.h * 0.66);
}

namespace {

// Gold under a dark outline, lit from the top left like the stars.
void inkedGold(cairo_t* cr, double cx, double cy, double r, double outline) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, pal::ink, 0.95);
  cairo_set_line_width(cr, outline);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::goldDark.r, pal::goldDark.g, pal::goldDark.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The button icons' cream under a dark outline, with a soft shadow around
// it: the board's own arrows (conveyors, turnables) are gold, and a hint
// must not pass for one of them.
void inkedCream(cairo_t* cr, double outline) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, pal::ink, 0.35);
  cairo_set_line_width(cr, outline * 2.6);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::ink, 0.95);
  cairo_set_line_width(cr, outline);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::cream);
  cairo_fill(cr);
}

}  // namespace

void paintHelpMarks(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  // A thick arrow from the tile's cell towards where it goes.
  Box b = sheet.rect("next_arrow");
  const double cx = b.cx(), cy = b.cy();
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 54, cy - 14);
  cairo_line_to(cr, cx + 4, cy - 14);
  cairo_line_to(cr, cx + 4, cy - 38);
  cairo_line_to(cr, cx + 54, cy);
  cairo_line_to(cr, cx + 4, cy + 38);
  cairo_line_to(cr, cx + 4, cy + 14);
  cairo_line_to(cr, cx - 54, cy + 14);
  cairo_close_path(cr);
  inkedCream(cr, 7);

  // Most of a thin ring round the tile's middle with its head: the straight
  // turns in place. The middle stays open, so a star there still shows.
  b = sheet.rect("turn_arrow");
  const double tx = b.cx(), ty = b.cy(), r = 48, half = 7;
  const double a0 = 0.1 * M_PI, a1 = 1.6 * M_PI;
  cairo_new_path(cr);
  cairo_arc(cr, tx, ty, r + half, a0, a1);
  cairo_arc_negative(cr, tx, ty, r - half, a1, a0);
  cairo_close_path(cr);
  inkedCream(cr, 6);
  cairo_new_path(cr);
  arrowHead(cr, tx + r * std::cos(a1) + 8, ty + r * std::sin(a1) + 2, 34, (a1 + M_PI / 2) * 180 / M_PI);
  inkedCream(cr, 6);

  // A gold seal with a check: this level was solved in the fewest moves.
  b = sheet.rect("best_mark");
  const double mx = b.cx(), my = b.cy(), mr = 28;
  cairo_new_path(cr);
  cairo_arc(cr, mx, my, mr, 0, 2 * M_PI);
  inkedGold(cr, mx, my, mr, 5);
  cairo_new_path(cr);
  cairo_move_to(cr, mx - 13, my + 1);
  cairo_line_to(cr, mx - 4, my + 11);
  cairo_line_to(cr, mx + 14, my - 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
}

namespace {

void rope(cairo_t* cr, double x, double y0, double y1, double w) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x - w / 2, 0, x + w / 2, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.35, 0.24, 0.13);
  cairo_pattern_add_color_stop_rgb(g, 0.4, 0.78, 0.62, 0.4);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.3, 0.2, 0.1);
  cairo_rectangle(cr, x - w / 2, y0, w, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void cornerPiece(cairo_t* cr, Box b, bool right, uint32_t seed) {
  cairo_save(cr);
  cairo_rectangle(cr, b.x, b.y, b.w, b.h);
  cairo_clip(cr);
  cairo_translate(cr, b.x, b.y);
  if (right) {
    cairo_translate(cr, b.w, 0);
    cairo_scale(cr, -1, 1);
  }
  const double w = b.w, h = b.h;
  // A stone pillar down the outer edge, a wooden beam across the top, a
  // brace between them and ivy hanging from the beam.
  const double pillarW = w * 0.36;
  stoneSlab(cr, -8, -10, pillarW + 8, h + 6, 10, seed, pal::stone, pal::stoneLight, pal::sandLight);
  for (double y = h * 0.22; y < h - 20; y += h * 0.22) {
    cairo_move_to(cr, 4, y);
    cairo_line_to(cr, pillarW - 6, y);
  }
  setColor(cr, pal::stoneDeep, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  woodBoard(cr, -10, 4, w + 8, 46, 8, seed + 1);
  cairo_save(cr);
  cairo_move_to(cr, pillarW - 8, h * 0.62);
  cairo_line_to(cr, w * 0.92, 44);
  cairo_line_to(cr, w * 0.72, 44);
  cairo_line_to(cr, pillarW - 8, h * 0.45);
  cairo_close_path(cr);
  Surface tex = materialTexture(int(w), int(h), pal::woodDark, pal::wood, pal::woodLight, Grain::Wood, seed + 2);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 6);
  cairo_stroke_preserve(cr);
  fillTexture(cr, tex, 0, 0);
  cairo_new_path(cr);
  cairo_restore(cr);
  rivet(cr, pillarW * 0.5, 27, 7);
  rivet(cr, w * 0.82, 27, 7);
  // Ivy: a curling stem with leaves.
  cairo_move_to(cr, w * 0.55, 46);
  cairo_curve_to(cr, w * 0.62, h * 0.3, w * 0.4, h * 0.5, w * 0.5, h * 0.8);
  setColor(cr, pal::mossDark);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  for (int i = 0; i < 7; ++i) {
    const double t = (i + 0.5) / 7.0;
    const double lx = w * (0.55 + 0.07 * std::sin(t * 6)), ly = 46 + t * (h * 0.8 - 46);
    const double side = (i % 2) ? 1 : -1;
    cairo_save(cr);
    cairo_translate(cr, lx + side * 10, ly);
    cairo_rotate(cr, side * 0.6);
    cairo_scale(cr, 1.0, 0.6);
    cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, pal::ink, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    setColor(cr, i % 3 == 0 ? pal::mossLight : pal::moss);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void starSocket(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - r * 0.3, r * 0.2, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.08, 0.05);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.26, 0.17, 0.1);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  setColor(cr, pal::goldDark);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  starPath(cr, cx, cy, r * 0.7, r * 0.34);
  setColor(cr, pal::woodLight, 0.35);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

void paintPlayDecor(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  Box b = sheet.rect("strip_top");
  woodBoard(cr, b.x, b.y, b.w, b.h, 4, 21);
  b = sheet.rect("strip_second");
  woodBoard(cr, b.x, b.y, b.w, b.h, 4, 22, pal::woodDeep, 0.6);

  b = sheet.rect("bottom_panel");
  stoneSlab(cr, b.x, b.y, b.w, b.h, 30, 23, pal::stone, pal::stoneLight, pal::sandLight);
  woodBoard(cr, b.x + 16, b.y + 16, b.w - 32, b.h - 32, 22, 24);
  // Seats for the two buttons (hint at 790, replay at 290 on the screen).
  for (double cx : {263.0, 763.0}) {
    roundedRect(cr, b.x + cx - 150, b.y + b.h / 2 - 72, 300, 144, 40);
    setColor(cr, pal::woodDeep, 0.85);
    cairo_fill(cr);
  }

  b = sheet.rect("hanging_bar");
  rope(cr, b.x + 22, b.y, b.y + b.h, 14);
  rope(cr, b.x + b.w - 22, b.y, b.y + b.h, 14);

  for (const char* name : {"stand_left", "stand_right"}) {
    b = sheet.rect(name);
    // The character stands on the deck, halfway up the picture.
    const double deck = b.y + b.h / 2 - 8;
    cairo_move_to(cr, b.x + 22, b.y + b.h);
    cairo_line_to(cr, b.x + 40, deck + 20);
    cairo_line_to(cr, b.x + b.w - 40, deck + 20);
    cairo_line_to(cr, b.x + b.w - 22, b.y + b.h);
    cairo_close_path(cr);
    Surface tex = materialTexture(int(b.w), int(b.h), pal::stone, pal::stoneLight, pal::sandLight, Grain::Rough,
                                  std::string(name).size() * 7u);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    fillTexture(cr, tex, b.x, b.y);
    bevelPath(cr, deck + 20, b.y + b.h, 8, 0.4, 0.5);
    cairo_new_path(cr);
    for (double y = deck + 60; y < b.y + b.h - 10; y += 40) {
      cairo_move_to(cr, b.x + 36, y);
      cairo_line_to(cr, b.x + b.w - 36, y);
    }
    setColor(cr, pal::stoneDeep, 0.6);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    woodBoard(cr, b.x + 8, deck, b.w - 16, 34, 10, 31);
  }

  b = sheet.rect("post");
  {
    // A stone column carrying an iron brazier; the fire sits in the bowl.
    const double cx = b.cx();
    stoneSlab(cr, cx - 30, b.y + 44, 60, b.h - 44, 6, 41, pal::stone, pal::stoneLight, pal::sandLight);
    stoneSlab(cr, cx - 44, b.y + b.h - 22, 88, 22, 6, 42, pal::stone, pal::stoneLight, pal::sandLight);
    cairo_move_to(cr, cx - 52, b.y + 22);
    cairo_curve_to(cr, cx - 46, b.y + 56, cx + 46, b.y + 56, cx + 52, b.y + 22);
    cairo_close_path(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::iron);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, b.y + 22);
    cairo_scale(cr, 1, 0.25);
    cairo_arc(cr, 0, 0, 52, 0, 2 * M_PI);
    cairo_restore(cr);
    setColor(cr, hex(0x7a2d10));
    cairo_fill(cr);
    for (double dx : {-30.0, 0.0, 30.0}) rivet(cr, cx + dx, b.y + 36, 5);
  }

  b = sheet.rect("level_plate");
  {
    // A banner plank with notched ends; also the ribbon of the dialogs.
    const double n = 22;
    cairo_move_to(cr, b.x + 1, b.y + 8);
    cairo_line_to(cr, b.x + b.w - 1, b.y + 8);
    cairo_line_to(cr, b.x + b.w - n, b.y + b.h / 2);
    cairo_line_to(cr, b.x + b.w - 1, b.y + b.h - 8);
    cairo_line_to(cr, b.x + 1, b.y + b.h - 8);
    cairo_line_to(cr, b.x + n, b.y + b.h / 2);
    cairo_close_path(cr);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    roundedRect(cr, b.x + 24, b.y + 2, b.w - 48, b.h - 4, 10);
    setColor(cr, pal::ink);
    cairo_fill(cr);
    woodBoard(cr, b.x + 26, b.y + 4, b.w - 52, b.h - 8, 9, 51, pal::woodDeep, 0.5);
    cairo_move_to(cr, b.x + 5, b.y + 12);
    cairo_line_to(cr, b.x + 26, b.y + 12);
    cairo_line_to(cr, b.x + 26, b.y + b.h - 12);
    cairo_line_to(cr, b.x + 5, b.y + b.h - 12);
    cairo_line_to(cr, b.x + n + 2, b.y + b.h / 2);
    cairo_close_path(cr);
    cairo_move_to(cr, b.x + b.w - 5, b.y + 12);
    cairo_line_to(cr, b.x + b.w - 26, b.y + 12);
    cairo_line_to(cr, b.x + b.w - 26, b.y + b.h - 12);
    cairo_line_to(cr, b.x + b.w - 5, b.y + b.h - 12);
    cairo_line_to(cr, b.x + b.w - n - 2, b.y + b.h / 2);
    cairo_close_path(cr);
    setColor(cr, pal::brickDark);
    cairo_fill(cr);
    rivet(cr, b.x + 38, b.cy(), 6);
    rivet(cr, b.x + b.w - 38, b.cy(), 6);
  }

  b = sheet.rect("star");
  goldStar(cr, b.cx(), b.cy() + 2, 44);

  b = sheet.rect("title_board");
  woodBoard(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, 26, 61, pal::woodLight, 0.2);
  for (double cx : {b.x + 22, b.x + b.w - 22})
    for (double cy : {b.y + 22, b.y + b.h - 22}) rivet(cr, cx, cy, 8);
  b = sheet.rect("title_inset");
  roundedRect(cr, b.x + 1, b.y + 1, b.w - 2, b.h - 2, 24);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  roundedRect(cr, b.x + 6, b.y + 6, b.w - 12, b.h - 12, 20);
  setColor(cr, hex(0x2f1c10));
  cairo_fill(cr);
  // Star seats 148 apart, where the collected stars come to rest.
  for (double dx : {-148.0, 0.0, 148.0}) starSocket(cr, b.cx() + dx, b.cy(), 42);

  cornerPiece(cr, sheet.rect("corner_left_small"), false, 71);
  cornerPiece(cr, sheet.rect("corner_right_small"), true, 72);
}

void paintCornerPieces(Sheet& sheet) {
  cornerPiece(sheet.cr(), sheet.rect("corner_left"), false, 81);
  cornerPiece(sheet.cr(), sheet.rect("corner_right"), true, 82);
}

namespace {

void levelCell(cairo_t* cr, Box b, Rgb dark, Rgb base, Rgb light, uint32_t seed, Rgb rim, double rimWidth) {
  roundedRect(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, 26);
  setColor(cr, rim);
  cairo_fill(cr);
  stoneSlab(cr, b.x + 2 + rimWidth, b.y + 2 + rimWidth, b.w - 4 - 2 * rimWidth, b.h - 4 - 2 * rimWidth,
            22, seed, dark, base, light);
}

}  // namespace

void paintPopup(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  Box b = sheet.rect("panel");
  dialogPanel(cr, b.x, b.y, b.w, b.h, 91);
  b = sheet.rect("panel_small");
  dialogPanel(cr, b.x, b.y, b.w, b.h, 92);

  b = sheet.rect("cell_current");
  levelCell(cr, b, pal::goldDark, pal::gold, pal::goldLight, 93, hex(0xfff0b0), 6);
  b = sheet.rect("cell_done");
  levelCell(cr, b, pal::sandDark, pal::sand, pal::sandLight, 94, pal::woodDark, 4);
  b = sheet.rect("cell_locked");
  levelCell(cr, b, pal::granite, pal::graniteLight, hex(0xc4bab0), 95, pal::graniteDark, 4);
  // The padlock sits low, under the level number the game prints on the cell.
  iconPadlock(cr, b.cx(), b.y + b.h - 42, 44);

  b = sheet.rect("star_full");
  goldStar(cr, b.cx(), b.cy(), 19.5);
  b = sheet.rect("star_empty");
  paleStar(cr, b.cx() + 1, b.cy(), 19.5);
}

namespace {

void ratingWord(cairo_t* cr, Box b, const std::string& word) {
  cairo_save(cr);
  double size = b.h;
  cairo_set_font_face(cr, fonts().display);
  for (;; size -= 2) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, word.c_str(), &e);
    if ((e.width < b.w * 0.86 && e.height < b.h * 0.66) || size < 10) break;
  }
  const double cx = b.cx(), cy = b.cy();
  // Shadow, thick dark rim, gold face with a light top.
  cairo_new_path(cr);
  textPathCentred(cr, fonts().display, size, word, cx + 4, cy + 7);
  setColor(cr, pal::ink, 0.5);
  cairo_set_line_width(cr, size * 0.16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_fill(cr);
  textPathCentred(cr, fonts().display, size, word, cx, cy);
  setColor(cr, pal::woodDeep);
  cairo_set_line_width(cr, size * 0.15);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.4, 0, cy + size * 0.4);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::goldLight.r, pal::goldLight.g, pal::goldLight.b);
  cairo_pattern_add_color_stop_rgb(g, 0.5, pal::gold.r, pal::gold.g, pal::gold.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::ember.r, pal::ember.g, pal::ember.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

}  // namespace

void paintComplete(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  // The buttons end one row above the empty star's cut, which starts on
  // their last row.
  Box b = sheet.rect("next");
  b.h -= 1;
  buttonIn(cr, b, kYesFace, 101);
  iconNext(cr, b.cx(), faceCy(b), b.h * 0.62);
  b = sheet.rect("replay");
  b.h -= 1;
  buttonIn(cr, b, kWoodFace, 102);
  iconReplay(cr, b.cx(), faceCy(b), b.h * 0.7);

  b = sheet.rect("star_empty");
  paleStar(cr, b.cx(), b.cy() + 4, 70);
  b = sheet.rect("star_full");
  goldStar(cr, b.cx() - 2, b.cy(), 64);

  ratingWord(cr, sheet.rect("word_plain"), "GOOD");
  ratingWord(cr, sheet.rect("word_middle"), "GREAT!");
  ratingWord(cr, sheet.rect("word_top"), "PERFECT!");
}

void paintMenuPopup(Sheet& sheet) {
  cairo_t* cr = sheet.cr();
  dialogPanel(cr, 0, 0, sheet.width(), 1090, 111);
  Box b = sheet.rect("divider");
  const double cy = b.cy();
  // A carved rule with a gold boss in the middle.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, b.cx() + side * 40, cy);
    cairo_curve_to(cr, b.cx() + side * 150, cy - 26, b.cx() + side * 230, cy + 26, b.cx() + side * 300, cy);
  }
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, 16);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::woodGlow);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  goldStar(cr, b.cx(), cy, 40);
}

}  // namespace art
