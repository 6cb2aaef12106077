#include "eng/app/application.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "eng/app/director.h"
#include "eng/app/script.h"
#include "eng/app/sdl_events.h"
#include "eng/app/sdl_input.h"
#include "eng/app/stop_signals.h"
#include "eng/app/surface.h"
#include "eng/app/window_fit.h"
#include "eng/base/view.h"
#include "eng/audio/audio.h"
#include "eng/base/log.h"
#include "eng/net/http.h"

namespace eng {
namespace {

// The shared handling first; a minimised window is the desktop's background.
void handleEvent(const SDL_Event& e, Application& app, SdlInput& input) {
  static bool minimized = false;
  switch (dispatchSdlEvent(e, input)) {
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!minimized) app.applicationDidEnterBackground();
      minimized = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      // Restoring from a maximised state is no return from the background.
      if (minimized) app.applicationWillEnterForeground();
      minimized = false;
      break;
    default:
      break;
  }
}

bool isPadEvent(const SDL_Event& e) {
  return e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED ||
         e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP;
}

// A script named on the command line is a file where the program was started
// (never an asset of the same name), and a regular one: a directory holds no
// commands, and a FIFO or device could keep the start waiting for ever.
bool readScript(const std::string& given, std::string& text) {
  std::string path = given;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) {
      std::fprintf(stderr, "script %s: cannot read: no current directory\n", given.c_str());
      return false;
    }
    path = std::string(cwd) + "/" + path;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "script %s: cannot read: %s\n", given.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "script %s: cannot read: %s\n", given.c_str(),
                 S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "script %s: cannot read\n", given.c_str());
    return false;
  }
  return true;
}

}  // namespace

int runApplication(Application& app, const RunOptions& options) {
  installStopSignals();
  std::unique_ptr<ScriptRunner> script;
  if (!options.scriptPath.empty()) {
    std::string text;
    if (!readScript(options.scriptPath, text)) return 2;
    ScriptParseResult parsed = parseScript(text);
    if (parsed.errorLine) {
      std::fprintf(stderr, "%s:%d: %s\n", options.scriptPath.c_str(), parsed.errorLine, parsed.error.c_str());
      return 2;
    }
    script = std::make_unique<ScriptRunner>(std::move(parsed.commands), 1.0 / 60);
  }

  if (options.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  // The stop signals are ours (SDL would only queue a quit event, which a
  // stuck frame never reads).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    log("SDL_Init failed: %s", SDL_GetError());
    return 1;
  }
  // Gamepads are a nicety: the game plays on without them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log("no gamepads: %s", SDL_GetError());

  Size frame = options.frameSize;
  if (options.headless && !options.frameSizeGiven) frame = View::instance().getDesignSize();
  const WindowPlacement* placement = options.window && !options.headless ? &*options.window : nullptr;
  // A window not sized on the command line fits the display it opens on:
  // the remembered size and place, or the default, within its usable area.
  WindowPlacement fitted;
  if (!options.headless && !options.frameSizeGiven) {
    fitted = fitWindow(placement, usableAreaFor(placement));
    placement = &fitted;
    frame = Size(static_cast<float>(fitted.width), static_cast<float>(fitted.height));
  }
  View::instance().setFrameSize(frame);
  View::instance().setTitle(options.title);
  std::unique_ptr<Surface> surface =
      options.headless ? Surface::createHeadless(frame) : Surface::createWindow(options.title, frame, placement, options.iconPath);
  if (!surface) {
    log("no drawing surface; running without pictures");
  }

  Director& director = Director::instance();
  if (surface && !options.headless)
    director.setFullscreenHook([s = surface.get()] { s->setFullscreen(!s->isFullscreen()); });
  if (!app.applicationDidFinishLaunching()) {
    director.reset();
    surface.reset();
    SDL_Quit();
    return 1;
  }

  const double interval = director.getAnimationInterval();
  SdlInput input(SdlInput::Fingers::Each);
  input.setVirtualPadsOnly(script != nullptr);
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (!director.isEnding()) {
    if (stopSignal()) break;
    SDL_Event e;
    if (!director.isAnimating() && !script) {
      // In the background: no frames, just wait for the window to come back.
      if (SDL_WaitEventTimeout(&e, 100)) handleEvent(e, app, input);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    while (SDL_PollEvent(&e)) {
      // A script owns the input of a scripted run; the window may still be
      // resized or closed, and the script's own pad comes through SDL.
      if (script && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT && !isPadEvent(e)) continue;
      handleEvent(e, app, input);
    }
    if (director.isEnding()) break;
    double dt = interval;
    if (script) {
      if (!script->beforeFrame()) break;
    } else if (!options.headless) {
      Uint64 now = SDL_GetPerformanceCounter();
      dt = std::clamp((now - last) / freq, 0.0, 0.1);
      last = now;
    }
    director.mainLoop(static_cast<float>(dt));
    if (surface && !options.headless) surface->pace(interval);
  }
  if (surface && !options.headless && options.keepWindow) options.keepWindow(surface->placement());
  director.setFullscreenHook(nullptr);
  if (script) script->releasePad();
  input.closePads();
  HttpClient::instance().shutdown();
  director.reset();
  Audio::instance().shutdown();
  surface.reset();
  SDL_Quit();
  if (stopSignal()) return 128 + stopSignal();
  return script && script->failed() ? 2 : 0;
}

}  // namespace eng
