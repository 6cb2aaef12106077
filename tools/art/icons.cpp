/*
 * Draws vector icons as cairo paths whose measures are fractions of s, so they scale to any
 * button. Most build a path and hand it to inkAndCream, which paints the dark rim and the cream
 * body and uses the path up. Cairo's save and restore bracket each icon, keeping colours, widths
 * and transforms from leaking to the caller. The path is not part of that saved state, which is
 * why the icons start with a fresh one.
 */
#include "icons.h"

#include <cmath>

#include "paint.h"

namespace art {

namespace {

// Strokes and fills the current path twice: a dark outline, then cream.
void inkAndCream(cairo_t* cr, double s, bool fill) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColor(cr, pal::ink, 0.95);
  if (fill) {
    // The stroke is centred on the edge and the cream then covers its inner half, so a rim of 0.07
    // s stays visible outside the shape.
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::cream);
    cairo_fill(cr);
  } else {
    // The caller's line width is the width of the cream line, so it must be set before the call.
    // The ink goes 0.07 s further on both sides: with s 100 and a width of 12, ink is 26 wide
    // under 12 of cream.
    double w = cairo_get_line_width(cr);
    cairo_set_line_width(cr, w + s * 0.14);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::cream);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
  }
}

}  // namespace

void iconBulb(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  // The rays reach above the glass: keep the whole icon inside s.
  s *= 0.85;
  // This shift cancels the 0.12 s by which the glass and the rays sit above cy, so their common
  // centre lands on the caller's cy.
  cy += s * 0.12;
  const double r = s * 0.3;
  cairo_new_path(cr);
  // Angles grow clockwise on screen, so this runs from the lower left over the top to the lower
  // right; the next lines taper it to the neck.
  cairo_arc(cr, cx, cy - s * 0.12, r, 0.8 * M_PI, 2.2 * M_PI);
  cairo_line_to(cr, cx + r * 0.5, cy + s * 0.25);
  cairo_line_to(cr, cx - r * 0.5, cy + s * 0.25);
  cairo_close_path(cr);
  inkAndCream(cr, s, true);
  cairo_rectangle(cr, cx - r * 0.5, cy + s * 0.3, r, s * 0.14);
  inkAndCream(cr, s, true);
  // Rays: the idea lighting up.
  cairo_new_path(cr);
  for (int i = -2; i <= 2; ++i) {
    // Steps of 0.55 radians, about 31.5 degrees, fan the five rays up to 63 degrees either side of
    // straight up.
    const double a = -M_PI / 2 + i * 0.55;
    cairo_move_to(cr, cx + std::cos(a) * s * 0.42, cy - s * 0.12 + std::sin(a) * s * 0.42);
    cairo_line_to(cr, cx + std::cos(a) * s * 0.55, cy - s * 0.12 + std::sin(a) * s * 0.55);
  }
  cairo_set_line_width(cr, s * 0.06);
  inkAndCream(cr, s, false);
  cairo_restore(cr);
}

void iconReplay(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  const double r = s * 0.3;
  // An open ring turning clockwise, the arrow head at its end.
  const double a0 = -0.3 * M_PI, a1 = 1.25 * M_PI;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, a0, a1);
  cairo_set_line_width(cr, s * 0.12);
  inkAndCream(cr, s, false);
  // The head points along the tangent, a quarter turn past the end angle: 225 + 90 = 315 degrees,
  // up and to the right.
  arrowHead(cr, cx + r * std::cos(a1) + s * 0.02, cy + r * std::sin(a1) - s * 0.04, s * 0.36,
            (a1 + M_PI / 2) * 180 / M_PI);
  inkAndCream(cr, s, true);
  cairo_restore(cr);
}

void iconUndo(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  const double r = s * 0.28, ry = cy + s * 0.08;
  // Half a ring from the lower right over the top to the left, turning
  // against the replay ring, the head pointing down where the move came from.
  const double a0 = 0.2 * M_PI, a1 = -M_PI;
  cairo_new_path(cr);
  cairo_arc_negative(cr, cx + s * 0.06, ry, r, a0, a1);
  cairo_set_line_width(cr, s * 0.12);
  inkAndCream(cr, s, false);
  // The ring runs anticlockwise, so the quarter turn is subtracted: -180 - 90 = -270 degrees,
  // which is straight down.
  arrowHead(cr, cx + s * 0.06 + r * std::cos(a1), ry + r * std::sin(a1) + s * 0.04, s * 0.36,
            (a1 - M_PI / 2) * 180 / M_PI);
  inkAndCream(cr, s, true);
  cairo_restore(cr);
}

void iconGrid(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  const double cell = s * 0.26, gap = s * 0.08;
  cairo_new_path(cr);
  for (int r = -1; r <= 1; ++r)
    for (int c = -1; c <= 1; ++c) {
      const double x = cx + c * (cell + gap) - cell / 2, y = cy + r * (cell + gap) - cell / 2;
      roundedRect(cr, x, y, cell, cell, cell * 0.25);
    }
  // All nine squares are one path, so the ink goes down before any cream and no square's rim
  // covers its neighbour. The smaller size thins the rim to 0.042 s, about half the gap of 0.08 s.
  inkAndCream(cr, s * 0.6, true);
  cairo_restore(cr);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
  cairo_save(cr);
  const double x = cx - s * 0.3;
  cairo_new_path(cr);
  cairo_move_to(cr, x - s * 0.18, cy - s * 0.14);
  cairo_line_to(cr, x, cy - s * 0.14);
  cairo_line_to(cr, x + s * 0.22, cy - s * 0.34);
  cairo_line_to(cr, x + s * 0.22, cy + s * 0.34);
  cairo_line_to(cr, x, cy + s * 0.14);
  cairo_line_to(cr, x - s * 0.18, cy + s * 0.14);
  cairo_close_path(cr);
  inkAndCream(cr, s, true);
  cairo_new_path(cr);
  if (on) {
    for (int i = 1; i <= 2; ++i) {
      // Without a new sub-path cairo would join the end of the first wave to the start of the
      // second with a line.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x + s * 0.22, cy, s * (0.16 + 0.17 * i), -0.3 * M_PI, 0.3 * M_PI);
    }
    cairo_set_line_width(cr, s * 0.08);
    inkAndCream(cr, s, false);
  } else {
    const double ox = x + s * 0.55, d = s * 0.17;
    cairo_move_to(cr, ox - d, cy - d);
    cairo_line_to(cr, ox + d, cy + d);
    cairo_move_to(cr, ox + d, cy - d);
    cairo_line_to(cr, ox - d, cy + d);
    cairo_set_line_width(cr, s * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::ink);
    // The cross is light brick instead of cream, so the two strokes are done here: 0.22 s of ink
    // under 0.1 s of colour.
    cairo_set_line_width(cr, s * 0.22);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::brickLight);
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void iconArrow(cairo_t* cr, double cx, double cy, double s, int dir) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // The arrow is drawn pointing right and mirrored by a dir of -1. Other values are not allowed
  // for: 0 gives a matrix cairo rejects.
  cairo_scale(cr, dir, 1);
  cairo_new_path(cr);
  cairo_move_to(cr, s * 0.45, 0);
  cairo_line_to(cr, 0, -s * 0.38);
  cairo_line_to(cr, 0, -s * 0.16);
  cairo_line_to(cr, -s * 0.45, -s * 0.16);
  cairo_line_to(cr, -s * 0.45, s * 0.16);
  cairo_line_to(cr, 0, s * 0.16);
  cairo_line_to(cr, 0, s * 0.38);
  cairo_close_path(cr);
  inkAndCream(cr, s, true);
  cairo_restore(cr);
}

void iconNext(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_new_path(cr);
  arrowHead(cr, cx - s * 0.18, cy, s * 0.62, 0);
  arrowHead(cr, cx + s * 0.22, cy, s * 0.62, 0);
  // The heads overlap, the first tip at cx + 0.192 s and the second back at cx - 0.028 s; filled
  // as one path they merge without a seam.
  inkAndCream(cr, s, true);
  cairo_restore(cr);
}

void iconPadlock(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy - s * 0.1, s * 0.22, M_PI, 2 * M_PI);
  cairo_set_line_width(cr, s * 0.1);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, s * 0.16);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::ironLight);
  cairo_set_line_width(cr, s * 0.08);
  cairo_stroke(cr);
  // Drawn after the shackle and starting 0.02 s above its ends, so the body hides them.
  roundedRect(cr, cx - s * 0.32, cy - s * 0.12, s * 0.64, s * 0.48, s * 0.08);
  setColor(cr, pal::ink);
  cairo_set_line_width(cr, s * 0.08);
  cairo_stroke_preserve(cr);
  setColor(cr, pal::goldDark);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + s * 0.08, s * 0.07, 0, 2 * M_PI);
  setColor(cr, pal::ink);
  cairo_fill(cr);
  cairo_restore(cr);
}

void iconCross(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_new_path(cr);
  const double d = s * 0.3;
  cairo_move_to(cr, cx - d, cy - d);
  cairo_line_to(cr, cx + d, cy + d);
  cairo_move_to(cr, cx + d, cy - d);
  cairo_line_to(cr, cx - d, cy + d);
  cairo_set_line_width(cr, s * 0.16);
  // Both bars are stroked as one path, so no dark rim cuts across the crossing.
  inkAndCream(cr, s, false);
  cairo_restore(cr);
}

}  // namespace art
