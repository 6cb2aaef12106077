// SDL's mouse, finger and key events as engine input, for both run loops:
// the desktop takes every finger, the browser only the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/app/director.h"
#include "eng/app/sdl_events.h"
#include "eng/app/sdl_input.h"
#include "eng/base/view.h"

namespace {

using eng::InputEvent;
using eng::SdlInput;
using Fingers = SdlInput::Fingers;

// A half-size window: a frame pixel is two design units, and y turns over.
eng::View halfSizeView() {
  // The scale is 1080 / 540 = 2, and y counts from the bottom. The frame point (100, 200) becomes
  // (200, 1920 - 2 * 200) = (200, 1520).
  eng::View view;
  view.setDesignResolutionSize({1080, 1920});
  view.setFrameSize({540, 960});
  return view;
}

// The event is zeroed first, so fields not set here read as 0. A `mouse` of SDL_TOUCH_MOUSEID
// marks a mouse event that SDL made out of a finger.
SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.which = mouse;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event press(int x, int y) { return button(SDL_MOUSEBUTTONDOWN, x, y); }
SDL_Event release(int x, int y) { return button(SDL_MOUSEBUTTONUP, x, y); }
SDL_Event motion(int x, int y, Uint32 mouse = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = mouse;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels like the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// `repeat` is non-zero for the presses SDL sends while a key is held down. The modifiers travel
// inside the event, so no real keyboard state is needed.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// Turns an input event into short text, so that a failed comparison prints readable lists. Keys
// show their code, the rest show touch id and position, with fractions cut off.
std::string describe(const InputEvent& in) {
  // Indexed by the number of the kind, so the order here has to match InputEvent::Kind, and a new
  // kind needs a word here too.
  static const char* kinds[] = {"down", "move", "up", "cancel", "key down", "key up", "pointer"};
  std::string s = kinds[static_cast<int>(in.kind)];
  if (in.kind == InputEvent::Kind::KeyDown || in.kind == InputEvent::Kind::KeyUp)
    return s + " " + std::to_string(static_cast<int>(in.key));
  return s + " #" + std::to_string(in.id) + " " + std::to_string(static_cast<int>(in.location.x)) + "," +
         std::to_string(static_cast<int>(in.location.y));
}
// Expected texts are built from the enumerators, so they stay right if the key codes are
// renumbered.
std::string keyCode(eng::KeyCode k) { return std::to_string(static_cast<int>(k)); }

// The events go one after another through a single SdlInput. `input` lists what came out; an event
// that means nothing adds no entry, so it may be shorter than `events`.
struct Case {
  const char* name;
  Fingers fingers;
  std::vector<SDL_Event> events;
  std::vector<std::string> input;
};

// Each row is a small session, because the meaning of an event depends on those before it: motion
// is a drag only while the button is down, and a release counts only after a press. In the browser
// mode a second finger is ignored until the first lifts, and a press of the mouse is ignored while
// a finger is down, and the other way round.
TEST(SdlInput, EventsBecomeTouchesAndKeysInDesignUnits) {
  const eng::View view = halfSizeView();
  // With Fingers::Each a finger's touch id is its SDL id plus one, so fingers 0 and 4 become
  // touches 1 and 5 and 0 is left for the mouse. With FirstOnly the one finger is touch 1 whatever
  // its SDL id, 7 or 8. A finger at (0.25, 0.5) lands at 0.25 * 1080 = 270 and (1 - 0.5) * 1920 =
  // 960.
  const std::vector<Case> cases = {
      {"a mouse drag is touch 0, the frame's y turned over", Fingers::Each,
       {press(100, 200), motion(150, 260), release(150, 300)},
       {"down #0 200,1520", "move #0 300,1400", "up #0 300,1320"}},
      {"motion with the button up is a pointer move, a release never pressed nothing", Fingers::Each,
       {motion(10, 10), release(10, 10)},
       {"pointer #0 20,1900"}},
      {"the right button and the mouse events SDL makes from fingers are nothing", Fingers::Each,
       {button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), button(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        motion(5, 5, SDL_TOUCH_MOUSEID)},
       {}},
      {"a finger is placed by fractions of the frame", Fingers::Each,
       {finger(SDL_FINGERDOWN, 0, 0.25f, 0.5f), finger(SDL_FINGERMOTION, 0, 0.5f, 0.25f), finger(SDL_FINGERUP, 0, 0.5f, 0.25f)},
       {"down #1 270,960", "move #1 540,1440", "up #1 540,1440"}},
      {"the desktop takes each finger as its own touch, beside the mouse", Fingers::Each,
       {finger(SDL_FINGERDOWN, 0, 0, 0), finger(SDL_FINGERDOWN, 4, 1, 1), press(0, 0), finger(SDL_FINGERUP, 4, 1, 1)},
       {"down #1 0,1920", "down #5 1080,0", "down #0 0,1920", "up #5 1080,0"}},
      {"the browser takes the first finger only, always as touch 1", Fingers::FirstOnly,
       {finger(SDL_FINGERDOWN, 7, 0, 0), finger(SDL_FINGERDOWN, 8, 1, 1), finger(SDL_FINGERMOTION, 8, 1, 1),
        finger(SDL_FINGERUP, 8, 1, 1), finger(SDL_FINGERUP, 7, 1, 0), finger(SDL_FINGERDOWN, 8, 0, 1)},
       {"down #1 0,1920", "up #1 1080,1920", "down #1 0,0"}},
      {"in the browser a finger and the mouse wait for each other", Fingers::FirstOnly,
       {press(0, 0), finger(SDL_FINGERDOWN, 1, 1, 1), release(0, 0), finger(SDL_FINGERDOWN, 1, 1, 1), press(0, 0),
        finger(SDL_FINGERUP, 1, 1, 1), press(0, 0)},
       {"down #0 0,1920", "up #0 0,1920", "down #1 1080,0", "up #1 1080,0", "down #0 0,1920"}},
      {"keys: escape and the back key are one, held-key repeats are dropped", Fingers::Each,
       {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_AC_BACK),
        key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_q)},
       {"key down " + keyCode(eng::KeyCode::Back), "key up " + keyCode(eng::KeyCode::Back),
        "key down " + keyCode(eng::KeyCode::Backspace), "key down " + keyCode(eng::KeyCode::Other)}},
      {"keys: Ctrl+Z with either control is the undo chord, a plain z is not, u is its own key", Fingers::Each,
       {key(SDL_KEYDOWN, SDLK_z, 0, KMOD_LCTRL), key(SDL_KEYUP, SDLK_z, 0, KMOD_RCTRL | KMOD_SHIFT),
        key(SDL_KEYUP, SDLK_z), key(SDL_KEYUP, SDLK_u), key(SDL_KEYUP, SDLK_u, 0, KMOD_LCTRL)},
       {"key down " + keyCode(eng::KeyCode::Undo), "key up " + keyCode(eng::KeyCode::Undo),
        "key up " + keyCode(eng::KeyCode::Other), "key up " + keyCode(eng::KeyCode::U),
        "key up " + keyCode(eng::KeyCode::U)}},
      {"WASD are the arrows, shift turns tab back and makes an arrow one cell, the letter keys name their actions", Fingers::Each,
       {key(SDL_KEYDOWN, SDLK_w), key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_s), key(SDL_KEYDOWN, SDLK_d),
        key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYDOWN, SDLK_TAB, 0, KMOD_LSHIFT), key(SDL_KEYDOWN, SDLK_h),
        key(SDL_KEYDOWN, SDLK_r), key(SDL_KEYDOWN, SDLK_l), key(SDL_KEYDOWN, SDLK_m), key(SDL_KEYDOWN, SDLK_n),
        key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYDOWN, SDLK_KP_ENTER), key(SDL_KEYDOWN, SDLK_LEFT, 0, KMOD_LSHIFT),
        key(SDL_KEYDOWN, SDLK_d, 0, KMOD_RSHIFT), key(SDL_KEYDOWN, SDLK_UP, 0, KMOD_LSHIFT),
        key(SDL_KEYDOWN, SDLK_s, 0, KMOD_LSHIFT)},
       {"key down " + keyCode(eng::KeyCode::Up), "key down " + keyCode(eng::KeyCode::Left),
        "key down " + keyCode(eng::KeyCode::Down), "key down " + keyCode(eng::KeyCode::Right),
        "key down " + keyCode(eng::KeyCode::Tab), "key down " + keyCode(eng::KeyCode::TabBack),
        "key down " + keyCode(eng::KeyCode::Hint), "key down " + keyCode(eng::KeyCode::Replay),
        "key down " + keyCode(eng::KeyCode::Levels), "key down " + keyCode(eng::KeyCode::Sound),
        "key down " + keyCode(eng::KeyCode::Next), "key down " + keyCode(eng::KeyCode::Fullscreen),
        "key down " + keyCode(eng::KeyCode::Enter), "key down " + keyCode(eng::KeyCode::StepLeft),
        "key down " + keyCode(eng::KeyCode::StepRight), "key down " + keyCode(eng::KeyCode::StepUp),
        "key down " + keyCode(eng::KeyCode::StepDown)}},
      {"buttons of a pad that was never opened are nothing", Fingers::Each,
       {[] {
          // SDL_Event is a union, so its pad fields are set one by one in a lambda called on the
          // spot, which fits inside the initialiser list. No arrival event came for pad 3, so its
          // press gives no input.
          SDL_Event e{};
          e.type = SDL_CONTROLLERBUTTONDOWN;
          e.cbutton.which = 3;
          e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
          return e;
        }()},
       {}},
      {"window and quit events are left to the run loop", Fingers::FirstOnly,
       {[] {
          SDL_Event e{};
          e.type = SDL_QUIT;
          return e;
        }(),
        [] {
          // Even a change of size gives nothing here, as translate deals with input alone; the
          // size is handled in dispatchSdlEvent.
          SDL_Event e{};
          e.type = SDL_WINDOWEVENT;
          e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
          return e;
        }()},
       {}},
  };
  for (const Case& c : cases) {
    // A fresh SdlInput for each row, since it remembers the held button and the current finger
    // between events.
    SdlInput input(c.fingers);
    std::vector<std::string> got;
    for (const SDL_Event& e : c.events)
      if (auto in = input.translate(e, view)) got.push_back(describe(*in));
    EXPECT_EQ(got, c.input) << c.name;
  }
}

// The pad's buttons are the keys of the same actions.
TEST(SdlInput, PadButtonsAreTheKeysOfTheirActions) {
  using eng::KeyCode;
  // None stands for buttons without an action, here the guide button and the left stick's click.
  const std::vector<std::pair<int, KeyCode>> table = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},          {SDL_CONTROLLER_BUTTON_B, KeyCode::Back},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::Replay},         {SDL_CONTROLLER_BUTTON_Y, KeyCode::Hint},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::TabBack}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::Tab},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::Levels},     {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Sound},
      {SDL_CONTROLLER_BUTTON_GUIDE, KeyCode::None},       {SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::None},
  };
  for (const auto& [button, key] : table) EXPECT_EQ(SdlInput::keyOfPadButton(button), key) << button;
  // With the left shoulder held the d-pad goes one cell, the rest is as before.
  const std::vector<std::pair<int, KeyCode>> held = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::StepLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::StepRight},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::StepUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::StepDown},
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},
  };
  // The second argument says that the left shoulder is held. It changes the four directions, while
  // A stays Enter.
  for (const auto& [button, key] : held) EXPECT_EQ(SdlInput::keyOfPadButton(button, true), key) << button;
}

// A virtual pad plugged in, pressed and pulled out through SDL's own events:
// it is opened on arrival and closed on leaving, and a press after it left,
// or a second removal, is nothing.
TEST(SdlInput, PadsArriveAndLeaveAtAnyTime) {
  // The dummy driver lets the video part start without a display. SDL reads the variable during
  // SDL_Init, so it has to be set before that call.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const eng::View view = halfSizeView();
  {
    // The inner block ends the life of `input` before SDL_Quit closes the subsystems that its pads
    // belong to.
    SdlInput input(Fingers::Each);
    std::vector<std::string> got;
    // Polling also makes SDL read its devices, so a virtual button change becomes an event here.
    // The loop empties the queue and passes each event through the same `input`.
    auto pump = [&] {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (auto in = input.translate(e, view)) got.push_back(describe(*in));
    };
    SDL_VirtualJoystickDesc desc;
    // The description has to be zeroed and given its version before it is handed over; SDL uses
    // the version to know the layout.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declaring the full set of axes and buttons lets the controller button constants serve
    // directly as joystick button numbers.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Brings in the arrival event, on which `input` opens the pad and counts it.
    pump();
    EXPECT_EQ(input.padCount(), 1u);
    // The test needs a handle of its own to press buttons. SDL counts the openings of a joystick,
    // so this one stands beside the one `input` holds.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    // Setting a virtual button only stores its state until the next update. Without a pump between
    // press and release the two would cancel out and no event would come.
    pump();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
    // The d-pad with the left shoulder held is the one-cell step.
    for (auto [button, down] : {std::pair{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1},
                                {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0},
                                {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1}}) {
      // Pumped after each change, so that the shoulder's state is known before the d-pad event
      // that depends on it.
      SDL_JoystickSetVirtualButton(stick, button, down);
      pump();
    }
    // The shoulder gives its own TabBack press and release, and the d-pad press and release
    // between them are both StepLeft. Once the shoulder is up, the same d-pad button is plain
    // Left.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "key down " + keyCode(eng::KeyCode::Enter), "key up " + keyCode(eng::KeyCode::Enter),
                       "key down " + keyCode(eng::KeyCode::TabBack), "key down " + keyCode(eng::KeyCode::StepLeft),
                       "key up " + keyCode(eng::KeyCode::StepLeft), "key up " + keyCode(eng::KeyCode::TabBack),
                       "key down " + keyCode(eng::KeyCode::Left)}));
    // Button and removal events carry this instance id, not the device index used for attaching.
    // It is read now because the handle is gone after the close.
    const SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(input.padCount(), 0u);
    // Written by hand, since SDL sends no more presses for a detached pad; such an event could
    // still be waiting in a queue.
    SDL_Event late{};
    late.type = SDL_CONTROLLERBUTTONDOWN;
    late.cbutton.which = id;
    late.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    EXPECT_FALSE(input.translate(late, view));
    // The removal was already taken in by the pump above, so this is the second one for the same
    // id and has to change nothing.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = id;
    EXPECT_FALSE(input.translate(gone, view));
    // Called with no pad left, and before SDL_Quit.
    input.closePads();
  }
  SDL_Quit();
}

// A scripted run takes only virtual pads; a real one would play along.
TEST(SdlInput, ScriptedRunsLeaveRealPadsAlone) {
  SdlInput input(Fingers::Each);
  input.setVirtualPadsOnly(true);
  // For an arrival event `which` is a device index, unlike the instance id in a removal event.
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = 0;  // no joystick subsystem: no device is virtual
  EXPECT_FALSE(input.translate(added, halfSizeView()));
  EXPECT_EQ(input.padCount(), 0u);
}

// The handling both run loops share: quitting and closing end the run, a
// new size reaches the view, input is taken, and only the background's
// window events are left to the loop.
TEST(SdlEvents, BothRunLoopsShareQuitSizeAndInput) {
  // For the size events data1 and data2 are the new width and height; the others leave them at 0.
  auto window = [](Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  struct Row {
    const char* name;
    SDL_Event event;
    bool ends;
    eng::Size frame;  // the view's frame size after
    // What dispatchSdlEvent hands back for the loop to act on; SDL_WINDOWEVENT_NONE means that
    // nothing is left to do.
    SDL_WindowEventID left;
  };
  const eng::Size start{540, 960};
  const Row rows[] = {
      {"quit", quit, true, start, SDL_WINDOWEVENT_NONE},
      {"close", window(SDL_WINDOWEVENT_CLOSE), true, start, SDL_WINDOWEVENT_NONE},
      {"size changed", window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 800), false, {600, 800}, SDL_WINDOWEVENT_NONE},
      {"resized", window(SDL_WINDOWEVENT_RESIZED, 700, 900), false, {700, 900}, SDL_WINDOWEVENT_NONE},
      {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), false, start, SDL_WINDOWEVENT_MINIMIZED},
      {"hidden", window(SDL_WINDOWEVENT_HIDDEN), false, start, SDL_WINDOWEVENT_HIDDEN},
      {"shown", window(SDL_WINDOWEVENT_SHOWN), false, start, SDL_WINDOWEVENT_SHOWN},
      {"press", press(10, 10), false, start, SDL_WINDOWEVENT_NONE},
  };
  eng::View& view = eng::View::instance();
  // The view is the shared instance that dispatchSdlEvent changes, so its size is kept here and
  // put back at the end.
  const eng::Size before = view.getFrameSize();
  eng::Director& director = eng::Director::instance();
  for (const Row& r : rows) {
    // Quit and close leave the director ending and the size rows leave a new frame size, so both
    // are set back before each row. Otherwise the rows after "close" would still find it ending.
    director.reset();
    view.setFrameSize(start);
    SdlInput input(Fingers::Each);
    EXPECT_EQ(eng::dispatchSdlEvent(r.event, input), r.left) << r.name;
    EXPECT_EQ(director.isEnding(), r.ends) << r.name;
    EXPECT_EQ(view.getFrameSize().width, r.frame.width) << r.name;
    EXPECT_EQ(view.getFrameSize().height, r.frame.height) << r.name;
  }
  // The last row may leave state behind too, and later tests in this process share the same
  // director and view.
  director.reset();
  view.setFrameSize(before);
}

}  // namespace
