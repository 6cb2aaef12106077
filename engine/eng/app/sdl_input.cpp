#include "eng/app/sdl_input.h"

#include "eng/base/view.h"

namespace eng {

namespace {

using K = InputEvent::Kind;

constexpr int kMouseTouch = 0;
constexpr int kFirstFingerTouch = 1;

// Escape and the phone's back key are one key; Ctrl+Z is the take-back
// chord, whatever else is held with it.
KeyCode keyFromSdl(SDL_Keycode k, Uint16 mod) {
  if (k == SDLK_z && (mod & KMOD_CTRL)) return KeyCode::Undo;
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
    case SDLK_u:
      return KeyCode::U;
    default:
      return KeyCode::Other;
  }
}

InputEvent key(K kind, const SDL_Keysym& sym) {
  InputEvent in{kind};
  in.key = keyFromSdl(sym.sym, sym.mod);
  return in;
}

}  // namespace

std::optional<InputEvent> SdlInput::translate(const SDL_Event& e, const View& view) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
      return mouse(e, view);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      return finger(e, view);
    case SDL_KEYDOWN:
      if (e.key.repeat) return std::nullopt;
      return key(K::KeyDown, e.key.keysym);
    case SDL_KEYUP:
      return key(K::KeyUp, e.key.keysym);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> SdlInput::mouse(const SDL_Event& e, const View& view) {
  // A touch screen's fingers also arrive as mouse events marked as such;
  // only real mice count here.
  if (e.type == SDL_MOUSEMOTION) {
    if (!mouseDown_ || e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    return InputEvent{K::TouchMove, kMouseTouch, view.framePointToDesign(e.motion.x, e.motion.y)};
  }
  if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    if (fingers_ == Fingers::FirstOnly && fingerDown_) return std::nullopt;
    mouseDown_ = true;
    return InputEvent{K::TouchDown, kMouseTouch, view.framePointToDesign(e.button.x, e.button.y)};
  }
  if (!mouseDown_) return std::nullopt;
  mouseDown_ = false;
  return InputEvent{K::TouchUp, kMouseTouch, view.framePointToDesign(e.button.x, e.button.y)};
}

std::optional<InputEvent> SdlInput::finger(const SDL_Event& e, const View& view) {
  int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
  if (fingers_ == Fingers::FirstOnly) {
    if (e.type == SDL_FINGERDOWN) {
      if (fingerDown_ || mouseDown_) return std::nullopt;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
    } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
      return std::nullopt;
    }
    if (e.type == SDL_FINGERUP) fingerDown_ = false;
    id = kFirstFingerTouch;
  }
  // Finger positions are fractions of the frame.
  Size f = view.getFrameSize();
  Vec2 p = view.framePointToDesign(e.tfinger.x * f.width, e.tfinger.y * f.height);
  K kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
  return InputEvent{kind, id, p};
}

}  // namespace eng
