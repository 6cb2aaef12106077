#pragma once
// Drawing primitives shared by every painter: materials, bevels, stars,
// rivets, arrows and outlined text.
#include <cairo.h>

#include <string>

#include "image_io.h"
#include "palette.h"

namespace art {

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

enum class Grain { Sand, Granite, Wood, Rough };
/// An opaque w x h texture: noise between dark, base and light, shaped by grain.
Surface materialTexture(int w, int h, Rgb dark, Rgb base, Rgb light, Grain grain, uint32_t seed);
/// Fills the current path with the texture placed at (x, y); keeps the path.
void fillTexture(cairo_t* cr, const Surface& tex, double x, double y);
/// Light top edge and dark bottom edge inside the current path (kept).
void bevelPath(cairo_t* cr, double top, double bottom, double width, double light, double dark);

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, double angleDeg = -90);
/// A gold star with a dark rim, a shine and a soft shadow; r = outer radius.
void goldStar(cairo_t* cr, double cx, double cy, double r);
/// A pale engraved stone star: the place of a star not yet earned.
void paleStar(cairo_t* cr, double cx, double cy, double r);
void rivet(cairo_t* cr, double cx, double cy, double r);
/// A filled triangle arrow head pointing along angleDeg (0 = right, 90 = down).
void arrowHead(cairo_t* cr, double cx, double cy, double size, double angleDeg);
/// A wooden plank board with a dark frame; tint shifts the wood colour.
void woodBoard(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed,
               Rgb tint = pal::wood, double tintAmount = 0.0);
/// A carved stone slab.
void stoneSlab(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t seed,
               Rgb dark = pal::stone, Rgb base = pal::stoneLight, Rgb light = pal::sandLight);
/// A press button: a rounded board of colour `face` with a darker lip below it.
void button(cairo_t* cr, double x, double y, double w, double h, Rgb face, uint32_t seed, bool dull = false);

/// The font faces of the game, loaded from the committed font files.
struct Fonts {
  cairo_font_face_t* display = nullptr;  ///< fonts/SAF.otf
  cairo_font_face_t* regular = nullptr;  ///< fonts/arial.ttf
  cairo_font_face_t* bold = nullptr;     ///< fonts/UTM HelveBold.ttf
  bool load(const std::string& fontDir, std::string& error);
};
const Fonts& fonts();
bool initFonts(const std::string& fontDir, std::string& error);

/// Text centred on (cx, cy) with an outline drawn beneath the fill.
void outlinedText(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text, double cx,
                  double cy, Rgb fill, Rgb outline, double outlineWidth, double fillAlpha = 1.0);
/// The path of the text centred on (cx, cy), for custom fills.
void textPathCentred(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text, double cx,
                     double cy);

}  // namespace art
