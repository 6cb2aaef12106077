#pragma once
// Button icons drawn in cream with a dark outline, centred on (cx, cy) and
// sized by s (about the icon's height).
#include <cairo.h>

namespace art {

void iconBulb(cairo_t* cr, double cx, double cy, double s);
void iconReplay(cairo_t* cr, double cx, double cy, double s);
// A hooked arrow going back over the top, the way a move is taken back.
void iconUndo(cairo_t* cr, double cx, double cy, double s);
void iconGrid(cairo_t* cr, double cx, double cy, double s);
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on);
/// A thick arrow pointing left (dir -1) or right (dir 1).
void iconArrow(cairo_t* cr, double cx, double cy, double s, int dir);
void iconNext(cairo_t* cr, double cx, double cy, double s);
void iconPadlock(cairo_t* cr, double cx, double cy, double s);
void iconCross(cairo_t* cr, double cx, double cy, double s);

}  // namespace art
