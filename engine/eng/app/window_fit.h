#pragma once
// The window's size and place on the display it opens on. A window that
// does not fit its display opens partly off screen (its title bar out of
// reach) or, remembered from a larger display, costs the memory and time
// of a frame nobody sees; so every window is made to fit the display's
// usable area (without the panels and docks) before it opens.
#include "eng/app/window_placement.h"

namespace eng {

struct ScreenArea {
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool operator==(const ScreenArea&) const = default;
};

// The game's shape, portrait 9:16, and the share of the usable height a
// first window takes (room for the title bar and a margin).
inline constexpr int kWindowAspectWidth = 9, kWindowAspectHeight = 16;
inline constexpr int kDefaultHeightPercent = 90;

// A remembered placement (or none) fitted to `usable`: its size, or the
// default 9:16 size when none is kept, at most the area's; its place, or
// the area's centre when none is kept, moved so the window lies wholly in
// the area. Full screen is kept as it was.
WindowPlacement fitWindow(const WindowPlacement* remembered, const ScreenArea& usable);

// The usable area of the display the remembered place lies on (the one
// holding its centre), else of the first display. Needs SDL's video.
ScreenArea usableAreaFor(const WindowPlacement* remembered);

}  // namespace eng
