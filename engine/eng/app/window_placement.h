#pragma once
// A window's place on the desktop between runs: its size and position while
// windowed, and whether it was full screen.
namespace eng {

struct WindowPlacement {
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool positioned = false;  // x and y are known
  bool fullscreen = false;
  bool operator==(const WindowPlacement&) const = default;
};

}  // namespace eng
