#pragma once
// Whether bytes decode as a picture of the given type (1 PNG, 2 JPEG), and
// its size when they do.
#include <SDL.h>
#include <SDL_image.h>

#include <vector>

struct Decoded {
  bool ok = false;
  int w = 0, h = 0;
};

inline Decoded decodePicture(const std::vector<unsigned char>& bytes, int type) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_LoadTyped_RW(rw, 1, type == 2 ? "JPG" : "PNG") : nullptr;
  Decoded d;
  if (s) {
    d = {true, s->w, s->h};
    SDL_FreeSurface(s);
  }
  return d;
}
