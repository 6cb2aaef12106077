/*
 * Translates SDL events into engine input, at most one for each. Mouse and finger events become
 * touches or pointer moves, placed in design units by the view; keys and controller buttons both
 * become key events, so a scene need not tell them apart. Controllers coming and going give no
 * input but open and close the handles in pads_, where button events look up their pad. Whether
 * the mouse button or the tracked finger is down is remembered between calls, so events must be
 * passed in the order SDL gives them.
 */
#include "eng/app/sdl_input.h"

#include "eng/app/script_reader.h"

#include "eng/base/log.h"
#include "eng/base/view.h"

namespace eng {

namespace {

using K = InputEvent::Kind;

// The mouse has touch id 0 and fingers start at 1, so the two cannot be mixed up.
constexpr int kMouseTouch = 0;
constexpr int kFirstFingerTouch = 1;

// Escape and the phone's back key are one key; WASD are the arrows; Ctrl+Z
// is the take-back chord, whatever else is held with it.
KeyCode keyFromSdl(SDL_Keycode k, Uint16 mod) {
  // A z without Ctrl has no case below and becomes Other.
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
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_LEFT:
    case SDLK_a:
      return (mod & KMOD_SHIFT) ? KeyCode::StepLeft : KeyCode::Left;
    case SDLK_RIGHT:
    case SDLK_d:
      return (mod & KMOD_SHIFT) ? KeyCode::StepRight : KeyCode::Right;
    case SDLK_UP:
    case SDLK_w:
      return (mod & KMOD_SHIFT) ? KeyCode::StepUp : KeyCode::Up;
    case SDLK_DOWN:
    case SDLK_s:
      return (mod & KMOD_SHIFT) ? KeyCode::StepDown : KeyCode::Down;
    case SDLK_u:
      return KeyCode::U;
    case SDLK_TAB:
      return (mod & KMOD_SHIFT) ? KeyCode::TabBack : KeyCode::Tab;
    case SDLK_h:
      return KeyCode::Hint;
    case SDLK_r:
      return KeyCode::Replay;
    case SDLK_l:
      return KeyCode::Levels;
    case SDLK_m:
      return KeyCode::Sound;
    case SDLK_n:
      return KeyCode::Next;
    case SDLK_F11:
      return KeyCode::Fullscreen;
    default:
      // An unlisted key still gives an event, unlike an unlisted pad button, which gives None and
      // is dropped.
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
      // SDL repeats the key down while a key is held; dropping the repeats makes a long hold one
      // press.
      if (e.key.repeat) return std::nullopt;
      return key(K::KeyDown, e.key.keysym);
    case SDL_KEYUP:
      return key(K::KeyUp, e.key.keysym);
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event "which" is a device index, but in a removed event it is an instance id,
      // so padAdded and padRemoved take different numbers.
      padAdded(e.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which);
      return std::nullopt;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto pad = pads_.find(e.cbutton.which);
      // Buttons count only from pads opened by padAdded, so a pad it skipped or failed to open
      // sends nothing.
      if (pad == pads_.end()) return std::nullopt;
      // Read from the pad at each button event rather than remembered. The shoulder's own press
      // still gives TabBack.
      const bool shoulder = SDL_GameControllerGetButton(pad->second, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0;
      const KeyCode k = keyOfPadButton(e.cbutton.button, shoulder);
      if (k == KeyCode::None) return std::nullopt;
      InputEvent in{e.type == SDL_CONTROLLERBUTTONDOWN ? K::KeyDown : K::KeyUp};
      in.key = k;
      return in;
    }
    default:
      return std::nullopt;
  }
}

// The script reader names pad buttons without SDL; its numbers are SDL's.
static_assert(static_cast<int>(PadButton::A) == SDL_CONTROLLER_BUTTON_A &&
              static_cast<int>(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              static_cast<int>(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER &&
              static_cast<int>(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

SdlInput::~SdlInput() { closePads(); }

void SdlInput::closePads() {
  // Once SDL's controller support is shut down the handles are no longer valid, so they are
  // forgotten without being closed.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  // Leaves nothing to close a second time when the destructor runs after an explicit call.
  pads_.clear();
}

KeyCode SdlInput::keyOfPadButton(int button, bool leftShoulderHeld) {
  // The left shoulder held makes the d-pad one cell at a time, as shift
  // does the arrows.
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return leftShoulderHeld ? KeyCode::StepLeft : KeyCode::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return leftShoulderHeld ? KeyCode::StepRight : KeyCode::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return leftShoulderHeld ? KeyCode::StepUp : KeyCode::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return leftShoulderHeld ? KeyCode::StepDown : KeyCode::Down;
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::Enter;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::Back;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::Replay;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::Hint;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::TabBack;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::Tab;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::Levels;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::Sound;
    default:
      // None makes translate drop the event; the stick clicks and the guide button end here.
      return KeyCode::None;
  }
}

void SdlInput::padAdded(int deviceIndex) {
  if (virtualPadsOnly_ && !SDL_JoystickIsVirtual(deviceIndex)) return;
  // Pads are kept by instance id, since device indices shift as pads come and go and button events
  // carry the id. A negative id means the lookup failed. An id already in the map is skipped, as a
  // second open would need a second close.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || pads_.count(id)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    log("gamepad %d could not be opened: %s", deviceIndex, SDL_GetError());
    return;
  }
  pads_[id] = pad;
  const char* name = SDL_GameControllerName(pad);
  log("gamepad connected: %s", name ? name : "(no name)");
}

// A pad pulled out mid-game only stops sending; nothing it held stays held,
// since every action is taken on the press.
void SdlInput::padRemoved(SDL_JoystickID id) {
  auto it = pads_.find(id);
  // Pads that were skipped or could not be opened are not in the map, so their removal does
  // nothing.
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
  log("gamepad disconnected");
}

std::optional<InputEvent> SdlInput::mouse(const SDL_Event& e, const View& view) {
  // A touch screen's fingers also arrive as mouse events marked as such;
  // only real mice count here.
  if (e.type == SDL_MOUSEMOTION) {
    if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    if (!mouseDown_) return InputEvent{K::PointerMove, kMouseTouch, view.framePointToDesign(e.motion.x, e.motion.y)};
    return InputEvent{K::TouchMove, kMouseTouch, view.framePointToDesign(e.motion.x, e.motion.y)};
  }
  // Other buttons are dropped before mouseDown_ is touched, so a right click during a left drag
  // does not end it.
  if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    // With FirstOnly a press is refused while a finger is down. mouseDown_ then stays false, so
    // the matching release is dropped below as well.
    if (fingers_ == Fingers::FirstOnly && fingerDown_) return std::nullopt;
    mouseDown_ = true;
    return InputEvent{K::TouchDown, kMouseTouch, view.framePointToDesign(e.button.x, e.button.y)};
  }
  if (!mouseDown_) return std::nullopt;
  mouseDown_ = false;
  return InputEvent{K::TouchUp, kMouseTouch, view.framePointToDesign(e.button.x, e.button.y)};
}

std::optional<InputEvent> SdlInput::finger(const SDL_Event& e, const View& view) {
  // Keeps the low 16 bits and adds 1, giving 1 to 65536: SDL's finger 0 becomes 1 and finger 5
  // becomes 6, clear of the mouse's 0.
  int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
  if (fingers_ == Fingers::FirstOnly) {
    if (e.type == SDL_FINGERDOWN) {
      // The first finger down owns the touch until it lifts; another finger, or one put down while
      // the mouse button is held, is ignored.
      if (fingerDown_ || mouseDown_) return std::nullopt;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
    } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
      return std::nullopt;
    }
    // Reached only by the owning finger, so another finger's lift cannot end the touch. After this
    // the next finger down can take over.
    if (e.type == SDL_FINGERUP) fingerDown_ = false;
    id = kFirstFingerTouch;
  }
  // Finger positions are fractions of the frame.
  Size f = view.getFrameSize();
  // For example, x = 0.5 on a frame 800 wide is frame point 400, which the view then turns into
  // design units.
  Vec2 p = view.framePointToDesign(e.tfinger.x * f.width, e.tfinger.y * f.height);
  K kind = e.type == SDL_FINGERDOWN ? K::TouchDown : e.type == SDL_FINGERUP ? K::TouchUp : K::TouchMove;
  return InputEvent{kind, id, p};
}

}  // namespace eng
