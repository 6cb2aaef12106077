// The run loop in a browser page: the page's animation frames drive the
// director one frame per call instead of a loop that owns the thread. The
// canvas is sized by the page's style sheet (the whole screen); SDL follows
// it and the view shows the design whole at one scale in its middle.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "eng/app/application.h"
#include "eng/app/director.h"
#include "eng/app/script.h"
#include "eng/app/sdl_events.h"
#include "eng/app/sdl_input.h"
#include "eng/app/surface.h"
#include "eng/base/view.h"
#include "eng/audio/audio.h"
#include "eng/base/log.h"
#include "eng/net/http.h"
#include "eng/platform/files.h"
#include "eng/platform/persist_web.h"

namespace eng {
namespace {

// Everything the frame callback needs; lives from the first frame until the
// run ends (the browser keeps calling back long after runApplication).
struct WebRun {
  Application* app = nullptr;
  std::unique_ptr<ScriptRunner> script;
  std::unique_ptr<Surface> surface;
  double interval = 1.0 / 60;
  Uint64 last = 0;
  double freq = 1;
  // One finger is the touch, as on a phone; the others wait until it lifts.
  SdlInput input{SdlInput::Fingers::FirstOnly};
  bool hidden = false;
};

WebRun* gRun = nullptr;

// This C library starts a program with a umask of 0777, so a file whose
// mode follows the umask (the atomic writes of Files) would end up with no
// permissions and could not be read back. A process normally starts with 022.
const mode_t kStartUmask = ::umask(022);

// The shared handling first; a hidden tab is the browser's background.
void handleEvent(const SDL_Event& e, WebRun& run) {
  switch (dispatchSdlEvent(e, run.input)) {
    case SDL_WINDOWEVENT_HIDDEN:
      if (!run.hidden) {
        run.app->applicationDidEnterBackground();
        persistWritableNow();
      }
      run.hidden = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
      if (run.hidden) run.app->applicationWillEnterForeground();
      run.hidden = false;
      break;
    default:
      break;
  }
}

void finishRun(WebRun& run) {
  emscripten_cancel_main_loop();
  HttpClient::instance().shutdown();
  Director::instance().reset();
  Audio::instance().shutdown();
  run.surface.reset();
  persistWritableNow();
  SDL_Quit();
  announceWebState("ended");
}

void frame(void*) {
  WebRun& run = *gRun;
  Director& director = Director::instance();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A script owns the input of a scripted run; the page may still resize.
    if (run.script && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT) continue;
    handleEvent(e, run);
  }
  if (director.isEnding()) {
    finishRun(run);
    return;
  }
  Uint64 now = SDL_GetPerformanceCounter();
  double dt = std::clamp((now - run.last) / run.freq, 0.0, 0.1);
  run.last = now;
  // In the background the browser calls seldom if at all; no frames then.
  if (!director.isAnimating() && !run.script) return;
  if (run.script) {
    dt = run.interval;
    if (!run.script->beforeFrame()) {
      director.end();
      finishRun(run);
      return;
    }
  }
  director.mainLoop(static_cast<float>(dt));
  if (director.getFrameCount() == 1) announceWebState("first-frame");
  // Whatever this frame wrote (progress, cached pages) goes to the
  // browser's database now, not when the tab happens to close.
  persistWritableSoon();
}

}  // namespace

int runApplication(Application& app, const RunOptions& options) {
  auto run = std::make_unique<WebRun>();
  run->app = &app;
  if (!options.scriptPath.empty()) {
    std::string text = Files::instance().readText(options.scriptPath);
    if (text.empty() && !Files::instance().exists(options.scriptPath)) {
      std::fprintf(stderr, "script %s: cannot read\n", options.scriptPath.c_str());
      return 2;
    }
    ScriptParseResult parsed = parseScript(text);
    if (parsed.errorLine) {
      std::fprintf(stderr, "%s:%d: %s\n", options.scriptPath.c_str(), parsed.errorLine, parsed.error.c_str());
      return 2;
    }
    run->script = std::make_unique<ScriptRunner>(std::move(parsed.commands), 1.0 / 60);
  }

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log("SDL_Init failed: %s", SDL_GetError());
    return 1;
  }
  // The style sheet decides the canvas size; SDL reports it as a resize
  // right after the window exists, and the frame size follows.
  View::instance().setFrameSize(options.frameSize);
  View::instance().setTitle(options.title);
  run->surface = Surface::createWindow(options.title, options.frameSize);
  if (!run->surface) log("no drawing surface; running without pictures");

  Director& director = Director::instance();
  if (!app.applicationDidFinishLaunching()) {
    director.reset();
    run->surface.reset();
    SDL_Quit();
    return 1;
  }
  run->interval = director.getAnimationInterval();
  run->last = SDL_GetPerformanceCounter();
  run->freq = static_cast<double>(SDL_GetPerformanceFrequency());
  gRun = run.release();
  announceWebState("running");
  // 0 frames per second: the browser's own animation frames pace the loop.
  // The caller's stack stays as it is (nothing after this call runs), so
  // objects the caller keeps there live on for the frames.
  emscripten_set_main_loop_arg(frame, nullptr, 0, 1);
  return 0;
}

}  // namespace eng
