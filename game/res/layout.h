#pragma once
// A screen's or a dialog's fixed parts as data: what each part shows, where
// it sits and over what. One builder (app/layout_build.h) makes the nodes of
// a table; the screen fetches them by id to give them their behaviour.
// Everything here is constant, so a test can read every table without a
// window.
#include <limits>
#include <optional>
#include <span>

#include "eng/base/geometry.h"
#include "res/asset_list.h"

namespace layout {

// What the builder makes of a part.
enum class Kind : unsigned char {
  Picture,     // a sprite of `rect` of `picture` (the whole picture without a rect)
  Blank,       // a sprite of the transparent picture's size that draws nothing
  Slice,       // a nine-slice sprite of `rect` of `picture`, stretched at `insets`
  Button,      // a menu item whose face is `rect` of `picture`
  GrowButton,  // the same, growing while pressed
  Menu,        // the menu the buttons after it go into
  Given,       // made by the screen (a label, a colour layer); the table only places it
};

// What a part's y counts from: the bottom of the frame, or the edge of the
// area left free by the device's top or bottom inset.
enum class Edge : unsigned char { Frame, SafeTop, SafeBottom };

// A part's place on its parent: x and y plus shares of what changes from
// screen to screen. The terms add in this order: x or y, the edge, the
// background's fit scale times perFit, the part's own drawn size times
// perSize, the parent's size times perParent.
struct Place {
  float x = 0, y = 0;
  Edge edge = Edge::Frame;
  float perFitX = 0, perFitY = 0;
  float perSizeX = 0, perSizeY = 0;
  float perParentX = 0, perParentY = 0;
};

struct Part {
  const char* id;  // the node's name in the scene tree, unique in its table
  Kind kind = Kind::Picture;
  std::optional<Img> picture = std::nullopt;
  std::optional<eng::Rect> rect = std::nullopt;
  Place position = {};
  eng::Vec2 anchor = {0.5f, 0.5f};
  int z = 0;
  const char* parent = nullptr;  // an earlier part's id; none: the node the table is built on
  float scale = 1;
  bool fit = false;              // keeps its proportions on a screen of another aspect
  eng::Rect insets = {};         // Slice only
  eng::Size size = {};           // the content size to set; zero keeps the picture's
  // May reach past the design area's edge: a glow or a shadow meant to be
  // cut by the screen's edge.
  bool bleeds = false;
  // The screen's backdrop (a picture or a colour layer): it runs on over the
  // margins a screen of another aspect leaves around the design area.
  bool fillsMargins = false;
  // Built only when the top inset is at least `topInsetFrom` and below
  // `topInsetBelow`: two parts of one place for screens with and without one.
  float topInsetFrom = 0;
  float topInsetBelow = std::numeric_limits<float>::infinity();
};

// What changes a layout from screen to screen: the device's insets and the
// scales the full-screen background received when fitted.
struct Screen {
  float safeTop = 0, safeBottom = 0;
  float fitX = 1, fitY = 1;
};

// Where a part goes on `screen`, given its node's drawn size (scales
// applied) and its parent's content size.
constexpr eng::Vec2 placeOf(const Place& place, const Screen& screen, eng::Size drawn, eng::Size parentSize) {
  float edge = 0;
  if (place.edge == Edge::SafeTop) edge = -screen.safeTop;
  if (place.edge == Edge::SafeBottom) edge = screen.safeBottom;
  float x = place.x + place.perFitX * screen.fitX + place.perSizeX * drawn.width + place.perParentX * parentSize.width;
  float y = place.y + edge + place.perFitY * screen.fitY + place.perSizeY * drawn.height +
            place.perParentY * parentSize.height;
  return {x, y};
}

struct Table {
  const char* name;
  std::span<const Part> parts;
  // The node the parts go on: its size and where its centre rests on the
  // design area (1080 x 1920).
  eng::Size frame;
  eng::Vec2 centre = {540, 960};
};

}  // namespace layout
