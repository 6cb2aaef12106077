// The menu entry and the icons it names: the entry starts the installed
// program by the icon name the art tool paints, and every icon-theme folder
// holds a picture of the size its name gives, round-cornered and see-through
// at the corners like the browser build's "any" icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "image_io.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> entryKeys(const std::string& path) {
  std::ifstream in(path);
  std::map<std::string, std::string> keys;
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos && line[0] != '#') keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(DesktopEntry, StartsTheGameByTheIconThePainterMakes) {
  auto keys = entryKeys(PEBBLEWAY_SOURCE_DIR "/apps/pebbleway/io.pebbleway.Pebbleway.desktop");
  EXPECT_EQ(keys["Exec"], fs::path(PEBBLEWAY_EXE).filename().string());
  ASSERT_FALSE(keys["Icon"].empty());
  const fs::path icons = PEBBLEWAY_BINARY_DIR "/desktop-icons";
  EXPECT_TRUE(fs::is_regular_file(icons / "48x48/apps" / (keys["Icon"] + ".png")));
  EXPECT_TRUE(fs::is_regular_file(icons / "scalable/apps" / (keys["Icon"] + ".svg")));
}

TEST(DesktopIcons, EachFolderHoldsItsSizeWithSeeThroughCorners) {
  std::set<int> sizes;
  for (const auto& folder : fs::directory_iterator(PEBBLEWAY_BINARY_DIR "/desktop-icons")) {
    const std::string name = folder.path().filename().string();
    if (name == "scalable") {
      std::ifstream in(folder.path() / "apps/pebbleway.svg");
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("<svg"), std::string::npos) << name;
      EXPECT_NE(text.find("viewBox=\"0 0 256 256\""), std::string::npos) << name;
      continue;
    }
    SCOPED_TRACE(name);
    const size_t x = name.find('x');
    ASSERT_NE(x, std::string::npos);
    ASSERT_EQ(name.substr(0, x), name.substr(x + 1)) << "icon-theme folders are square";
    const int n = std::stoi(name.substr(0, x));
    std::string error;
    const art::Surface s = art::loadImage((folder.path() / "apps/pebbleway.png").string(), error);
    ASSERT_TRUE(s.valid()) << error;
    EXPECT_EQ(s.width(), n);
    EXPECT_EQ(s.height(), n);
    EXPECT_EQ(s.alphaAt(n / 2, n / 2), 255);
    // At 16 px the rounding is under three pixels, so the corner pixel keeps
    // a trace of the edge's smoothing; a square icon would keep it opaque.
    for (auto [cx, cy] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
      EXPECT_LT(s.alphaAt(cx, cy), 32) << "corner " << cx << "," << cy;
    sizes.insert(n);
  }
  // The theme's range: menus ask from the smallest to the largest.
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(*sizes.begin(), 16);
  EXPECT_EQ(*sizes.rbegin(), 512);
}

}  // namespace
