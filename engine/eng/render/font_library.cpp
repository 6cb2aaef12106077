/*
 * Forwards each SDL2_ttf call either straight to the linked library (browser build) or through a
 * table of function pointers that load() fills. The table starts out all null, and each desktop
 * wrapper tests its own pointer before calling. So load() has to succeed first, then Init(),
 * before fonts can be opened.
 */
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
// The cast compiles whether the SDL2_ttf header declares this parameter const or not.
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

LazyLibrary<Api> library("libSDL2_ttf-2.0.so.0", "SDL2_ttf");
// Must stay below `library`: objects in one source file are initialised in order of declaration.
const Api& api = library.api();

}  // namespace

bool load(std::string& why) {
  // Each name is bound to the field with the matching signature; a new wrapper needs a field in
  // Api and a line here.
  return library.open(why, [](SymbolBinder& bind, Api& found) {
    bind(found.WasInit, "TTF_WasInit");
    bind(found.Init, "TTF_Init");
    bind(found.OpenFontRW, "TTF_OpenFontRW");
    bind(found.CloseFont, "TTF_CloseFont");
    bind(found.FontLineSkip, "TTF_FontLineSkip");
    bind(found.SizeUTF8, "TTF_SizeUTF8");
    bind(found.RenderUTF8_Blended, "TTF_RenderUTF8_Blended");
  });
}

int WasInit() { return api.WasInit ? api.WasInit() : 0; }
// -1 is SDL2_ttf's own failure value, so callers need no separate check for an unloaded library.
int Init() { return api.Init ? api.Init() : -1; }
TTF_Font* OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
  if (api.OpenFontRW) return api.OpenFontRW(src, freesrc, ptsize);
  // TTF_OpenFontRW closes the stream on failure too when freesrc is set; doing the same here keeps
  // the caller from leaking it.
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
