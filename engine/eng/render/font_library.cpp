#include "eng/render/font_library.h"

#include <SDL.h>

#include "eng/base/symbol_binder.h"


namespace eng::ttf {

#if defined(__EMSCRIPTEN__)

bool load(std::string&) { return true; }
int WasInit() { return TTF_WasInit(); }
int Init() { return TTF_Init(); }
TTF_Font* OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) { return TTF_OpenFontRW(src, freesrc, ptsize); }
void CloseFont(TTF_Font* font) { TTF_CloseFont(font); }
int FontLineSkip(const TTF_Font* font) { return TTF_FontLineSkip(const_cast<TTF_Font*>(font)); }
int SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) { return TTF_SizeUTF8(font, text, w, h); }
SDL_Surface* RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  return TTF_RenderUTF8_Blended(font, text, fg);
}

#else

namespace {

struct Api {
  int (*WasInit)() = nullptr;
  int (*Init)() = nullptr;
  TTF_Font* (*OpenFontRW)(SDL_RWops*, int, int) = nullptr;
  void (*CloseFont)(TTF_Font*) = nullptr;
  int (*FontLineSkip)(const TTF_Font*) = nullptr;
  int (*SizeUTF8)(TTF_Font*, const char*, int*, int*) = nullptr;
  SDL_Surface* (*RenderUTF8_Blended)(TTF_Font*, const char*, SDL_Color) = nullptr;
};

Api api;
bool loaded = false;
std::string failure;

}  // namespace

bool load(std::string& why) {
  static bool tried = false;
  if (!tried) {
    tried = true;
    void* lib = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
    if (!lib) {
      failure = SDL_GetError();
    } else {
      Api found;
      SymbolBinder bind(lib, "SDL2_ttf");
      bind(found.WasInit, "TTF_WasInit");
      bind(found.Init, "TTF_Init");
      bind(found.OpenFontRW, "TTF_OpenFontRW");
      bind(found.CloseFont, "TTF_CloseFont");
      bind(found.FontLineSkip, "TTF_FontLineSkip");
      bind(found.SizeUTF8, "TTF_SizeUTF8");
      bind(found.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
      if (bind.complete()) {
        api = found;
        loaded = true;
      } else {
        failure = bind.failure();
        SDL_UnloadObject(lib);
      }
    }
  }
  if (!loaded) why = failure;
  return loaded;
}

int WasInit() { return api.WasInit ? api.WasInit() : 0; }
int Init() { return api.Init ? api.Init() : -1; }
TTF_Font* OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
  if (api.OpenFontRW) return api.OpenFontRW(src, freesrc, ptsize);
  if (src && freesrc) SDL_RWclose(src);
  return nullptr;
}
void CloseFont(TTF_Font* font) {
  if (api.CloseFont) api.CloseFont(font);
}
int FontLineSkip(const TTF_Font* font) { return api.FontLineSkip ? api.FontLineSkip(font) : 0; }
int SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
  return api.SizeUTF8 ? api.SizeUTF8(font, text, w, h) : -1;
}
SDL_Surface* RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
  return api.RenderUTF8_Blended ? api.RenderUTF8_Blended(font, text, fg) : nullptr;
}

#endif

}  // namespace eng::ttf
