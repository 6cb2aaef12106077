#pragma once
// The browser build's home-screen icons: a night square holding a small
// board of sliding tiles with a gold star. Two kinds: "any" (rounded
// corners, drawn to the edge) and "maskable" (the square filled to every
// edge, the picture inside the middle four fifths a platform's mask keeps).
#include <string>
#include <vector>

namespace art {

struct AppIcon {
  std::string file;  // name within the output folder
  int size;
  bool maskable;
};
// The icons the web app manifest names.
const std::vector<AppIcon>& appIcons();

// Paints every icon of appIcons() into `outDir`.
bool makeAppIcons(const std::string& outDir, std::string& error);

// The desktop's menu icon: the "any" picture at each size of the icon
// theme's folders, as outDir/NxN/apps/pebbleway.png, and the same picture
// drawn as vectors in outDir/scalable/apps/pebbleway.svg.
const std::vector<int>& desktopIconSizes();
bool makeDesktopIcons(const std::string& outDir, std::string& error);

}  // namespace art
