#pragma once
// The window's place between runs, in the desktop's settings file in the
// state folder (not in the store: the store holds progress, and a window is
// a property of this desktop, not of the player):
//   {"window": {"x": 80, "y": 60, "width": 648, "height": 1152, "fullscreen": false}}
// A missing file or member leaves the window to its defaults; a bad one
// says so in the log and is left out.
#include <optional>
#include <string>

#include "eng/app/window_placement.h"

namespace host {

// <state folder>/settings.json
std::string desktopSettingsPath();

// Sizes outside these are no window anyone kept; they are dropped.
inline constexpr int kSmallestWindow = 120;
inline constexpr int kLargestWindow = 16384;

std::optional<eng::WindowPlacement> readWindowSettings(const std::string& path = desktopSettingsPath());
std::optional<eng::WindowPlacement> parseWindowSettings(const std::string& text, const std::string& path);
// Keeps the file's other members; false (logged) when it cannot be written.
bool writeWindowSettings(const eng::WindowPlacement& placement, const std::string& path = desktopSettingsPath());

}  // namespace host
