#pragma once
// SDL's mouse, finger, key and gamepad events as the engine's input in
// design units. The desktop and the browser run loops share this one
// translation, and the handling of quitting and of the window's size around
// it (eng/app/sdl_events.h).
// A gamepad's buttons become the keys of the same actions, so the game reads
// one kind of input:
//   d-pad        arrows          A      Enter       B     Escape (back)
//   left/right   shift+tab/tab   X      R (replay)  Y     H (hint)
//   shoulder                     Start  L (levels)  Back  M (sound)
#include <SDL.h>

#include <map>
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
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The input `e` stands for, or nothing: an event that is no input, the
  // mouse events SDL makes up from fingers, a button other than the left
  // one, a finger that is not the touch, a gamepad button with no action.
  // Motion with the button up is a pointer move, no touch. A gamepad that
  // arrives is opened here and one that leaves is closed, at any time.
  std::optional<InputEvent> translate(const SDL_Event& e, const View& view);

  // A scripted run takes only the pads its script plugs in (virtual ones),
  // so a pad on the test machine cannot play along.
  void setVirtualPadsOnly(bool only) { virtualPadsOnly_ = only; }
  size_t padCount() const { return pads_.size(); }
  // Before SDL shuts down (the destructor does it while SDL still runs).
  void closePads();

  static KeyCode keyOfPadButton(int button, bool leftShoulderHeld = false);

 private:
  std::optional<InputEvent> mouse(const SDL_Event& e, const View& view);
  std::optional<InputEvent> finger(const SDL_Event& e, const View& view);
  void padAdded(int deviceIndex);
  void padRemoved(SDL_JoystickID id);

  Fingers fingers_;
  bool virtualPadsOnly_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool mouseDown_ = false;
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace eng
