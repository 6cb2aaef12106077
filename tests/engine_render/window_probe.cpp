// Opens the real desktop window, feeds it mouse and key events through SDL's
// own queue, resizes it, takes two screenshots and closes it the way a
// window manager does. What it saw goes to stdout for window_test.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "eng/app/application.h"
#include "eng/app/director.h"
#include "eng/base/view.h"
#include "eng/event/event_dispatcher.h"
#include "eng/render/layer_color.h"
#include "eng/scene/scene.h"

namespace {

// The probe is a script keyed to the frame count: step() is called from the frame hook, and each
// numbered frame performs one action whose effect is printed by a listener or by a later step. The
// order of the printed lines therefore shows that events travelled through SDL's queue and the
// engine's dispatcher.
class ProbeApp : public eng::Application {
 public:
  explicit ProbeApp(std::string dir) : dir_(std::move(dir)) {}

  bool applicationDidFinishLaunching() override {
    eng::View::instance().setDesignResolutionSize(eng::Size(1080, 1920));
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({10, 120, 200, 255}));
    auto* box = eng::LayerColor::create({250, 40, 30, 255}, 200, 200);
    // The box spans 440 to 640 across and 860 to 1060 up, so its middle is (540, 960), the exact
    // centre of the 1080 x 1920 design frame.
    box->setPosition(440, 860);
    scene->addChild(box);
    eng::Director::instance().runWithScene(scene);

    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](eng::Touch* t, eng::Event*) {
      std::printf("touch %.1f %.1f\n", t->getLocation().x, t->getLocation().y);
      return true;
    };
    touch->onTouchEnded = [](eng::Touch* t, eng::Event*) {
      std::printf("lift %.1f %.1f\n", t->getLocation().x, t->getLocation().y);
    };
    eng::EventDispatcher::instance().addEventListenerWithFixedPriority(touch, 1);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode k, eng::Event*) { std::printf("key %d\n", static_cast<int>(k)); };
    eng::EventDispatcher::instance().addEventListenerWithFixedPriority(keys, 1);

    // The hook keeps a pointer to this object, which must outlive the run; main holds it on its
    // stack until after runApplication returns. The increment comes first, so the first call is
    // step(1).
    eng::Director::instance().addFrameHook([this] { step(++frame_); });
    return true;
  }

 private:
  static void push(SDL_Event e) { SDL_PushEvent(&e); }
  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  // The same event is pushed twice with only its type changed, so press and release carry the same
  // key code. Only the release prints, since the listener sets no press handler.
  static void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    push(e);
    e.type = SDL_KEYUP;
    push(e);
  }

  void step(int f) {
    // SDL2 numbers windows from 1, so this finds the first window the process opened.
    SDL_Window* w = SDL_GetWindowFromID(1);
    switch (f) {
      case 3: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        std::printf("window %d %d resizable %d\n", ww, wh, (SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE) ? 1 : 0);
        // The window's centre and a point a quarter in from its top-left.
        mouse(SDL_MOUSEBUTTONDOWN, ww / 2, wh / 2);
        break;
      }
      case 4: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // In a 648 x 1152 window this is (162, 288). Scaled by 1080 / 648 that is 270 across and
        // 480 down, and 1920 - 480 gives 1440 when counted from the bottom.
        mouse(SDL_MOUSEBUTTONUP, ww / 4, wh / 4);
        break;
      }
      case 5:
        key(SDLK_ESCAPE);
        break;
      case 6:
        key(SDLK_BACKSPACE);
        break;
      case 10:
        std::printf("shot1 %d\n", eng::Director::instance().saveScreenshot(dir_ + "/window1.png") ? 1 : 0);
        // The new size is only read back at frame 40, which leaves thirty frames for the window
        // system to apply it and for the view to follow.
        SDL_SetWindowSize(w, 540, 960);
        break;
      case 40: {
        eng::Size f = eng::View::instance().getFrameSize();
        std::printf("frame %.0f %.0f\n", f.width, f.height);
        std::printf("shot2 %d\n", eng::Director::instance().saveScreenshot(dir_ + "/window2.png") ? 1 : 0);
        std::fflush(stdout);
        // What a window manager's close button sends.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(w);
        push(e);
        break;
      }
      // Reached only if the close event at frame 40 did not end the loop. The printed line is what
      // the test looks for as a failure, and end() keeps the probe from running on.
      case 200:
        std::printf("still running\n");
        eng::Director::instance().end();
        break;
      default:
        break;
    }
    std::fflush(stdout);
  }

  std::string dir_;
  int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  // Stdout is a file under the test and would be fully buffered by default; line buffering keeps
  // the finished lines even if the process is killed.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  ProbeApp app(argv[1]);
  eng::RunOptions options;  // a window of the default size
  int rc = eng::runApplication(app, options);
  std::printf("exit %d\n", rc);
  return rc;
}
