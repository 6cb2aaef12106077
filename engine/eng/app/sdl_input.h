#pragma once
// SDL's mouse, finger and key events as the engine's input in design units.
// The desktop and the browser run loops share this one translation; each
// keeps its own handling of quitting and of window events.
#include <SDL.h>

#include <optional>

#include "eng/app/director.h"

namespace eng {

class View;

class SdlInput {
 public:
  // Touch-screen fingers: each one its own touch (ids from 1 on), or only
  // the first until it lifts, as a phone game takes one touch; then a finger
  // and the mouse also wait for each other. The mouse is always touch 0.
  enum class Fingers { Each, FirstOnly };

  explicit SdlInput(Fingers fingers) : fingers_(fingers) {}

  // The input `e` stands for, or nothing: an event that is no input, the
  // mouse events SDL makes up from fingers, a button other than the left
  // one, motion with the button up, a finger that is not the touch.
  std::optional<InputEvent> translate(const SDL_Event& e, const View& view);

 private:
  std::optional<InputEvent> mouse(const SDL_Event& e, const View& view);
  std::optional<InputEvent> finger(const SDL_Event& e, const View& view);

  Fingers fingers_;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace eng
