// The home-screen icons the art tool paints for the browser build, checked
// against the web app manifest that names them: each file there at the
// size the manifest gives; an "any" icon with see-through corners; a
// maskable one filled to every edge, its picture inside the circle a
// platform's mask keeps (so no mask cuts into the board).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "image_io.h"

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Premultiplied ARGB of pixel (x, y).
uint32_t pixelAt(const art::Surface& s, int x, int y) {
  cairo_surface_flush(s.get());
  const unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

TEST(AppIcons, MatchTheManifestAndKeepToTheirShapes) {
  rapidjson::Document manifest;
  const std::string text = readText(std::string(PEBBLEWAY_SOURCE_DIR) + "/web/pebbleway.webmanifest");
  ASSERT_FALSE(manifest.Parse(text.c_str()).HasParseError());
  ASSERT_TRUE(manifest.HasMember("icons") && manifest["icons"].IsArray());
  bool sawMaskable = false;
  for (const auto& icon : manifest["icons"].GetArray()) {
    const std::string file = icon["src"].GetString();
    const std::string purpose = icon["purpose"].GetString();
    std::string error;
    const art::Surface s = art::loadImage(std::string(PEBBLEWAY_BINARY_DIR) + "/web-icons/" + file, error);
    ASSERT_TRUE(s.valid()) << file << ": " << error;
    EXPECT_EQ(std::to_string(s.width()) + "x" + std::to_string(s.height()), icon["sizes"].GetString()) << file;
    const int n = s.width();
    const int last = n - 1;
    EXPECT_EQ(s.alphaAt(n / 2, n / 2), 255) << file << ": the middle";
    if (purpose == "maskable") {
      sawMaskable = true;
      // Filled to the edge, and outside the kept circle only the plain
      // background, as at the corner.
      const uint32_t background = pixelAt(s, 0, 0);
      int outside = 0, differing = 0;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          EXPECT_EQ(s.alphaAt(x, y), 255) << file << " at " << x << "," << y;
          if (s.alphaAt(x, y) != 255) return;
          if (std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) <= 0.4 * n) continue;
          ++outside;
          differing += pixelAt(s, x, y) != background;
        }
      EXPECT_GT(outside, 0);
      EXPECT_EQ(differing, 0) << file << ": picture outside the kept circle";
    } else {
      for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(s.alphaAt(x, y), 0) << file << ": corner " << x << "," << y;
    }
  }
  EXPECT_TRUE(sawMaskable) << "the manifest names no maskable icon";
}

}  // namespace
