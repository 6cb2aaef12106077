#pragma once
// Decoding the game's pictures (PNG and JPEG) into RGBA surfaces and saving
// screenshots as PNG. The desktop build calls libpng and libjpeg directly:
// the general image library brought TIFF, WebP and their compression
// libraries into every start, before the first frame, for two formats.
#include <SDL.h>

#include <cstddef>
#include <string>

namespace eng {

// A new RGBA32 surface, or null with the reason in `why` (not a PNG or
// JPEG, damaged data, a picture too large to hold).
SDL_Surface* decodeImage(const void* data, size_t size, std::string& why);

// Writes the surface (any format) as a PNG file; false with the reason.
bool savePng(SDL_Surface* surface, const std::string& path, std::string& why);

}  // namespace eng
