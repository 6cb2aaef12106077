#pragma once
// The engine's own figures for a scripted run (the `stats FILE` command):
// texture memory now and at its peak, and the last drawn frame's batches.
#include <string>

namespace eng {

// One JSON object; see engineStatsJson for the fields.
bool writeEngineStats(const std::string& path);
// {"textures", "texture_pixel_bytes", "texture_uploaded_bytes",
//  "texture_peak_bytes", "frames", "draw_calls", "sprites", "triangles"}
std::string engineStatsJson();

}  // namespace eng
