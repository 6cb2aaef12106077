/*
 * Fills the bridge's method registry with desktop answers and takes them out again. A registered
 * handler reads its arguments by position, looks up any options it needs when it is called, and
 * returns a HostValue at once. Videos and remote settings have a second half: their outcome
 * arrives later through a native callback, so the returned value is not the result. The options
 * are one static object the handlers share, set at install before the first method is registered.
 */
#include "host/desktop_host.h"

#include "net/settings.h"
#include "bridge/host_methods.h"
#include "bridge/native_callbacks.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/scene/scene.h"
#include "host/analytics_log.h"
#include "host/remote_settings.h"
#include "host/url_opener.h"
#include "host/video_overlay.h"

namespace host {
namespace {

using bridge::HostArgs;
using bridge::HostValue;

// An index past the end or an argument holding another type gives 0, since std::get_if returns
// null on a mismatch; showAdsGift called without arguments therefore asks for source 0.
int intArg(const HostArgs& args, size_t i) {
  const int* v = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
  return v ? *v : 0;
}

std::string textArg(const HostArgs& args, size_t i) {
  const std::string* v = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  return v ? *v : std::string();
}

void reg(const bridge::HostMethodRef& ref, bridge::HostMethod method) {
  bridge::HostRegistry::instance().registerStatic(ref.classPath, ref.name, ref.signature, std::move(method));
}

// True means only that the overlay went up. How the video ended comes later, through the callback
// passed to create.
bool showVideo(int sourceId) {
  const DesktopHostOptions& options = desktopHostOptions();
  if (!options.videosReady) {
    eng::log("Desktop host: no video ready for source %d", sourceId);
    return false;
  }
  if (VideoOverlay::current()) {
    eng::log("Desktop host: a video is already showing; source %d declines", sourceId);
    return false;
  }
  eng::Scene* scene = eng::Director::instance().getRunningScene();
  if (!scene) {
    eng::log("Desktop host: no scene to show a video over; source %d declines", sourceId);
    return false;
  }
  // sourceId is captured by value because the report runs after this function has returned. The
  // null pointers stand where JNI would pass its environment and class.
  VideoOverlay* overlay = VideoOverlay::create(sourceId, options.videoSeconds, [sourceId](int state) {
    Java_com_games_helper_ads_AdsHelper_onShowGift(nullptr, nullptr, state, sourceId);
  });
  if (!overlay) return false;
  scene->addChild(overlay, VideoOverlay::kZOrder);
  return true;
}

void openStorePage() {
  const DesktopHostOptions& options = desktopHostOptions();
  std::string page = options.storePageUrl.empty() ? buildSettings().storePageUrl() : options.storePageUrl;
  openWebAddress(page, options.urlOpener);
}

}  // namespace

DesktopHostOptions& desktopHostOptions() {
  static DesktopHostOptions options;
  return options;
}

void installDesktopHost(const DesktopHostOptions& options) {
  desktopHostOptions() = options;
  namespace m = bridge::host_methods;

  // Nothing to prepare: the desktop's videos are the overlay showVideo puts
  // up, and a line per source at every start would only fill the log.
  reg(m::initAds, [](const HostArgs&) { return HostValue(); });
  reg(m::requestAdsGift, [](const HostArgs&) { return HostValue(); });
  reg(m::showAdsGift, [](const HostArgs& a) { return HostValue(showVideo(intArg(a, 0))); });

  reg(m::getIdxShowAds, [](const HostArgs&) {
    answerRemoteSettingsNextFrame();
    return HostValue();
  });

  reg(m::openWeb, [](const HostArgs& a) {
    openWebAddress(textArg(a, 0), desktopHostOptions().urlOpener);
    return HostValue();
  });
  reg(m::rate, [](const HostArgs&) {
    openStorePage();
    return HostValue();
  });
  // A desktop window has no navigation bar to keep clear of, so the height is 0.
  reg(m::getHeightNavigation, [](const HostArgs&) { return HostValue(0); });
  reg(m::logFIREventSelectContent, [](const HostArgs& a) {
    // The result is dropped, so a log that cannot be written does not reach the game as an error.
    appendSelectContentEvent(textArg(a, 0), textArg(a, 1));
    return HostValue();
  });
}

// The methods go by class rather than one by one, and before the overlay, so no host call can put
// up another video once this one is dismissed.
void uninstallDesktopHost() {
  bridge::HostRegistry& registry = bridge::HostRegistry::instance();
  registry.unregisterClass(bridge::kAdsClass);
  registry.unregisterClass(bridge::kFirClass);
  registry.unregisterClass(bridge::kGameClass);
  if (VideoOverlay* overlay = VideoOverlay::current()) overlay->dismissSilently();
}

}  // namespace host
