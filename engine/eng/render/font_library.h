#pragma once
// SDL2_ttf, loaded when the first label needs a font instead of at process
// start: with FreeType, HarfBuzz and GLib behind it, it was a good part of
// the libraries loaded before the first frame, which shows no text. The
// browser build links it and calls it directly. Each call before a
// successful load does nothing and returns 0 or null.
#include <SDL_ttf.h>

#include <string>

namespace eng::ttf {

// Loads the library once; false with the reason when it is not there.
bool load(std::string& why);

int WasInit();
int Init();
TTF_Font* OpenFontRW(SDL_RWops* src, int freesrc, int ptsize);
void CloseFont(TTF_Font* font);
int FontLineSkip(const TTF_Font* font);
int SizeUTF8(TTF_Font* font, const char* text, int* w, int* h);
SDL_Surface* RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg);

}  // namespace eng::ttf
