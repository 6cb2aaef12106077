// The floor for start-up: SDL with the dummy video driver, a software
// renderer on an off-screen surface of the design size, one presented frame.
// Reports the presented frame like the game does (ENG_FIRST_FRAME_FD).
#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
void reportFirstFrame() {
  const char* fd = SDL_getenv("ENG_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  const char byte = 1;
  const int n = atoi(fd);
  if (write(n, &byte, 1) == 1) close(n);
}
}  // namespace

int main() {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 45, 32, 67, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  reportFirstFrame();
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  SDL_Quit();
  return 0;
}
