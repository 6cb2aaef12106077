#include "eng/app/surface.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/render/image_codec.h"
#include "eng/render/renderer.h"

namespace eng {
namespace {

// Start-up measurements: with ENG_FIRST_FRAME_FD naming an inherited file
// descriptor, one byte goes to it as soon as the first frame is presented,
// so a benchmark can time process start to first picture without counting
// the rest of the run.
void reportFirstFrame() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* fd = std::getenv("ENG_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  char* end = nullptr;
  const long n = std::strtol(fd, &end, 10);
  if (*end != '\0' || n < 0 || n > 1 << 20) return;
  const char byte = 1;
  if (::write(static_cast<int>(n), &byte, 1) != 1) log("first frame: cannot report to fd %ld", n);
  ::close(static_cast<int>(n));
}

// The off-screen frame is 8 MB at the design size. In 2 MB pages the kernel
// hands it over in four faults instead of two thousand; null when that
// memory is not to be had. The pages are faulted in by a worker (see
// createHeadless), so the zeroing, and the memory compaction the kernel
// sometimes does first, stay off the start-up path.
void* allocateFramePixels(size_t bytes) {
  constexpr size_t kHuge = size_t(2) << 20;
  const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, rounded);
  if (!p) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  madvise(p, rounded, MADV_HUGEPAGE);  // only advice: ordinary pages when refused
#endif
  return p;
}

// A remembered position on none of today's displays (one was unplugged)
// would open the window where nobody sees it.
bool onSomeDisplay(int x, int y, int w, int h) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect d;
    if (SDL_GetDisplayBounds(i, &d) != 0) continue;
    const SDL_Rect win{x, y, w, h};
    SDL_Rect meet;
    if (SDL_IntersectRect(&d, &win, &meet) && meet.w >= 32 && meet.h >= 32) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Surface> Surface::createWindow(const std::string& title, Size size, const WindowPlacement* placement,
                                               const std::string& iconPath) {
  std::unique_ptr<Surface> s(new Surface());
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (placement && placement->positioned && onSomeDisplay(placement->x, placement->y, w, h)) {
    x = placement->x;
    y = placement->y;
  }
  s->window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s->window_) {
    log("cannot open a window: %s", SDL_GetError());
    return nullptr;
  }
  if (!iconPath.empty()) {
    if (SDL_Surface* icon = IMG_Load(iconPath.c_str())) {
      SDL_SetWindowIcon(s->window_, icon);
      SDL_FreeSurface(icon);
    } else {
      log("no window icon from %s: %s", iconPath.c_str(), IMG_GetError());
    }
  }
  if (placement && placement->fullscreen) s->setFullscreen(true);
  s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  s->vsync_ = s->renderer_ != nullptr;
  if (!s->renderer_) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!s->renderer_) {
    log("cannot create a renderer: %s", SDL_GetError());
    return nullptr;
  }
  s->installHooks();
  return s;
}

void Surface::setFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (on) windowed_ = placement();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log("cannot switch full screen %s: %s", on ? "on" : "off", SDL_GetError());
    return;
  }
  fullscreen_ = on;
  if (!on && windowed_.width > 0) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    if (windowed_.positioned) SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

WindowPlacement Surface::placement() const {
  if (!window_) return {};
  if (fullscreen_) {
    WindowPlacement p = windowed_;
    p.fullscreen = true;
    return p;
  }
  WindowPlacement p;
  SDL_GetWindowSize(window_, &p.width, &p.height);
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  p.positioned = true;
  return p;
}

std::unique_ptr<Surface> Surface::createHeadless(Size size) {
  std::unique_ptr<Surface> s(new Surface());
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  const size_t bytes = static_cast<size_t>(w > 0 ? w : 0) * static_cast<size_t>(h > 0 ? h : 0) * 4;
  if (bytes) s->targetPixels_ = allocateFramePixels(bytes);
  // Nothing draws into the frame before the first scene is drawn: a worker
  // zeroes it while the game starts, and the first draw waits for it.
  if (s->targetPixels_) s->framePrefault_ = std::thread([p = s->targetPixels_, bytes] { std::memset(p, 0, bytes); });
  s->target_ = s->targetPixels_
                   ? SDL_CreateRGBSurfaceWithFormatFrom(s->targetPixels_, w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888)
                   : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!s->target_) {
    log("cannot create the off-screen surface: %s", SDL_GetError());
    return nullptr;
  }
  s->renderer_ = SDL_CreateSoftwareRenderer(s->target_);
  if (!s->renderer_) {
    log("cannot create the software renderer: %s", SDL_GetError());
    return nullptr;
  }
  s->installHooks();
  return s;
}

void Surface::waitForFrameMemory() const {
  if (framePrefault_.joinable()) framePrefault_.join();
}

SDL_Renderer* Surface::sdlRenderer() const {
  waitForFrameMemory();
  return renderer_;
}

Renderer* Surface::renderer() const {
  waitForFrameMemory();
  return drawer_.get();
}

Surface::~Surface() {
  waitForFrameMemory();
  Director::instance().setDrawHook(nullptr);
  Director::instance().setScreenshotHook(nullptr);
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  std::free(targetPixels_);
  if (window_) SDL_DestroyWindow(window_);
}

Size Surface::pixelSize() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Size(static_cast<float>(w), static_cast<float>(h));
}

void Surface::installHooks() {
  drawer_ = std::make_unique<Renderer>(renderer_);
  Director::instance().setDrawHook([this](Scene* scene) {
    waitForFrameMemory();
    drawer_->drawScene(scene, pixelSize());
    SDL_RenderPresent(renderer_);
    reportFirstFrame();
  });
  Director::instance().setScreenshotHook([this](const std::string& path) { return saveScreenshot(path); });
}

void Surface::pace(double interval) {
  if (vsync_) return;
  Uint64 now = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  if (frameStart_) {
    double spent = (now - frameStart_) / freq;
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
  }
  frameStart_ = SDL_GetPerformanceCounter();
}

Color4B Surface::pixelAt(int x, int y) const {
  Size s = pixelSize();
  if (x < 0 || y < 0 || x >= static_cast<int>(s.width) || y >= static_cast<int>(s.height)) return {0, 0, 0, 0};
  uint8_t p[4] = {0, 0, 0, 0};
  if (target_) {
    waitForFrameMemory();
    SDL_RenderFlush(renderer_);
    const auto* row = static_cast<const uint8_t*>(target_->pixels) + static_cast<size_t>(y) * target_->pitch;
    const uint8_t* q = row + static_cast<size_t>(x) * 4;
    return {q[0], q[1], q[2], q[3]};
  }
  SDL_Rect r{x, y, 1, 1};
  if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ABGR8888, p, 4) != 0) return {0, 0, 0, 0};
  return {p[0], p[1], p[2], p[3]};
}

bool Surface::saveScreenshot(const std::string& path) const {
  // The software target holds the last frame; a window reads back its back buffer.
  waitForFrameMemory();
  SDL_Surface* pixels = target_;
  SDL_Surface* copy = nullptr;
  if (target_) SDL_RenderFlush(renderer_);
  if (!pixels) {
    // What a window shows after a present is not kept; draw the current
    // frame again and read it before it is shown.
    if (drawer_ && Director::instance().getRunningScene())
      drawer_->drawScene(Director::instance().getRunningScene(), pixelSize());
    Size s = pixelSize();
    copy = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(s.width), static_cast<int>(s.height), 32,
                                          SDL_PIXELFORMAT_ABGR8888);
    if (!copy || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, copy->pixels, copy->pitch) != 0) {
      if (copy) SDL_FreeSurface(copy);
      log("screenshot %s: cannot read pixels: %s", path.c_str(), SDL_GetError());
      return false;
    }
    pixels = copy;
  }
  // Blending leaves the frame's alpha a little below opaque in places; a
  // picture of the screen has no transparency, so it is saved as plain RGB.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_RGB24, 0);
  std::string why = SDL_GetError();
  bool ok = rgb && savePng(rgb, path, why);
  if (!ok) log("screenshot %s: %s", path.c_str(), why.c_str());
  if (rgb) SDL_FreeSurface(rgb);
  if (copy) SDL_FreeSurface(copy);
  return ok;
}

}  // namespace eng
