// The game executable: options, writable directory and store, then the run loop.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "eng/app/application.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/base/random.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/time/clock.h"
#include "app/app_delegate.h"
#include "start/game_start.h"
#include "net/settings.h"
#include "res/language_choice.h"
#include "host/desktop_host.h"
#include "host/folder_move.h"
#include "host/window_settings.h"
#include "options.h"

namespace {

std::string executableDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string path(buf, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// Packaged assets: the option, else the install's share directory beside
// the executable's, else the build's asset folder. The install comes first:
// from a bin/ directory "../../assets" is a folder outside the install.
std::vector<std::string> assetRoots(const std::string& given) {
  if (!given.empty()) return {given};
  std::string dir = executableDir();
  std::vector<std::string> roots;
  for (const std::string& candidate :
       {dir + "/" PEBBLEWAY_ASSETS_FROM_BIN, dir + "/../../assets", dir + "/assets"}) {
    if (eng::Files::instance().isDirectory(candidate)) roots.push_back(candidate);
  }
  return roots;
}

// The menu's icon as installed beside the game, else as the build painted it.
std::string windowIcon() {
  const std::string dir = executableDir();
  for (const std::string& candidate :
       {dir + "/" PEBBLEWAY_ICON_FROM_BIN, dir + "/../../desktop-icons/64x64/apps/pebbleway.png"}) {
    if (eng::Files::instance().exists(candidate)) return candidate;
  }
  return "";
}

}  // namespace

// apps/pebbleway/io.pebbleway.Pebbleway.desktop
constexpr const char* kDesktopEntryId = "io.pebbleway.Pebbleway";

int main(int argc, char** argv) {
  LaunchOptions options;
  std::string error;
  if (!parseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "pebbleway: %s\n%s", error.c_str(), launchUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(launchUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(launchVersion().c_str(), stdout);
    return 0;
  }

  // A window keeps the date through a night in the background; a headless
  // run keeps its clock on the frames so a script plays the same every time.
  eng::setClockSource(options.run.headless ? eng::ClockSource::EngineFrames : eng::ClockSource::Wall);

  eng::Files& files = eng::Files::instance();
  if (!options.writableDir.empty()) {
    files.setWritablePath(options.writableDir);
  } else {
    // Before anything reads them: an older install's files to their folders.
    host::moveToOwnFolders({files.writablePath(), files.statePath(), files.cachePath()});
  }
  files.setAssetRoots(assetRoots(options.assetsDir));
  if (options.seedGiven) eng::seedSharedRandom(options.seed);

  eng::Store& store = eng::Store::instance();
  // The sets first, so a --store-get on the same line reads what they stored.
  for (const auto& [key, value] : options.storeSets) applyStoreSet(key, value);
  if (!options.storeGetKey.empty()) {
    if (!store.has(options.storeGetKey)) return 1;
    std::printf("%s\n", store.getString(options.storeGetKey).c_str());
    store.flush();
    return 0;
  }
  store.openInBackground();

  BuildSettings& settings = buildSettings();
  if (!options.primaryHost.empty()) settings.primaryHost = options.primaryHost;
  if (!options.fallbackHost.empty()) settings.fallbackHost = options.fallbackHost;
  if (options.contentPort) settings.contentPort = options.contentPort;
  if (!options.contentScheme.empty()) settings.contentScheme = options.contentScheme;
  language_choice::setRequested(options.language);
  host::installDesktopHost();
  if (!options.run.headless) {
    // The window's class (X11) or app id (Wayland) is the menu entry's id
    // (its StartupWMClass), so a dock groups the window with its entry.
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopEntryId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopEntryId, 0);
    options.run.window = host::readWindowSettings();
    options.run.iconPath = windowIcon();
    options.run.keepWindow = [](const eng::WindowPlacement& p) { host::writeWindowSettings(p); };
  }

  int rc = 0;
  {
    AppDelegate app(game_start::entries());
    app.setStartInEditor(options.editor);
    rc = eng::runApplication(app, options.run);
  }
  host::uninstallDesktopHost();
  store.flush();
  return rc;
}
