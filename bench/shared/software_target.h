#pragma once
// A hidden window with SDL's software renderer and the engine's renderer on
// it, for benchmarks that draw frames the way a headless run does.
#include <SDL.h>
#include <cstdlib>

#include "eng/base/view.h"
#include "eng/render/renderer.h"

struct SoftwareTarget {
  SoftwareTarget(int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    renderer = new eng::Renderer(sdl);
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  eng::Renderer* renderer = nullptr;  // lives as long as the process
};
