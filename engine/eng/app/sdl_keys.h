#pragma once
// SDL key symbols to the engine's key codes: escape and the phone back key
// are 6, backspace is 7. Shared by the desktop and the browser run loops.
#include <SDL.h>

#include "eng/event/touch.h"

namespace eng {

inline KeyCode keyFromSdl(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Back;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_RETURN:
      return KeyCode::Enter;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_LEFT:
      return KeyCode::Left;
    case SDLK_RIGHT:
      return KeyCode::Right;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    default:
      return KeyCode::Other;
  }
}

}  // namespace eng
