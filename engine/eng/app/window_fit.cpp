/*
 * Sizes and places the game window before it opens. usableAreaFor asks SDL which display a
 * remembered window belongs to and returns its usable rectangle. fitWindow then settles the size
 * first and the position second, since centring and clamping both depend on the final size.
 */
#include "eng/app/window_fit.h"

#include <SDL.h>

#include <algorithm>

namespace eng {
namespace {

// At most kDefaultHeightPercent of the area's height and of its width.
void defaultSize(const ScreenArea& usable, int& width, int& height) {
  // The height leads: 1000 usable gives 900, and 900 * 9 / 16 gives a width of 506. In an area
  // only 500 wide the cap is 450, so the width becomes 450 and the height is worked back to 800.
  height = usable.height * kDefaultHeightPercent / 100;
  width = height * kWindowAspectWidth / kWindowAspectHeight;
  const int widest = usable.width * kDefaultHeightPercent / 100;
  if (width > widest) {
    width = widest;
    height = width * kWindowAspectHeight / kWindowAspectWidth;
  }
}

int clampInto(int start, int length, int areaStart, int areaLength) {
  // For a window longer than the area, max(0, ...) keeps the upper bound from falling below the
  // lower one, which std::clamp does not allow; the window then starts at the area's edge.
  return std::clamp(start, areaStart, areaStart + std::max(0, areaLength - length));
}

}  // namespace

WindowPlacement fitWindow(const WindowPlacement* remembered, const ScreenArea& usable) {
  WindowPlacement p;
  if (remembered && remembered->width > 0 && remembered->height > 0) {
    p.width = std::min(remembered->width, usable.width);
    p.height = std::min(remembered->height, usable.height);
  } else {
    defaultSize(usable, p.width, p.height);
  }
  // An empty area would otherwise give a size of zero.
  p.width = std::max(p.width, 1);
  p.height = std::max(p.height, 1);
  if (remembered && remembered->positioned) {
    p.x = remembered->x;
    p.y = remembered->y;
  } else {
    p.x = usable.x + (usable.width - p.width) / 2;
    p.y = usable.y + (usable.height - p.height) / 2;
  }
  p.x = clampInto(p.x, p.width, usable.x, usable.width);
  p.y = clampInto(p.y, p.height, usable.y, usable.height);
  p.positioned = true;
  p.fullscreen = remembered && remembered->fullscreen;
  return p;
}

ScreenArea usableAreaFor(const WindowPlacement* remembered) {
  int display = 0;
  if (remembered && remembered->positioned) {
    const SDL_Point centre{remembered->x + remembered->width / 2, remembered->y + remembered->height / 2};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&centre, &bounds)) {
        display = i;
        break;
      }
    }
  }
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) {
    // No display to ask: the game's own size, as before there was a display.
    return ScreenArea{0, 0, 648, 1152};
  }
  return ScreenArea{r.x, r.y, r.w, r.h};
}

}  // namespace eng
