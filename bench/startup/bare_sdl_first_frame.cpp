// The floor for start-up: SDL with the dummy video driver, a software
// renderer on an off-screen surface of the design size, one presented frame.
#include <SDL.h>

int main() {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 45, 32, 67, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  SDL_Quit();
  return 0;
}
