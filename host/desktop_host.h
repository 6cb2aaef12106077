#pragma once
// The desktop's stand-in for the phone's host application. It registers the
// host methods the game's bridges look up (rewarded videos, remote settings,
// web and store links, analytics, navigation bar) and answers through the
// same native callbacks the phone's host calls.
#include <string>

namespace host {

struct DesktopHostOptions {
  // False: every video source says no video is ready ("showAdsGift" answers false).
  bool videosReady = true;
  // Length of the stand-in video, in seconds of the engine clock.
  float videoSeconds = 5;
  // Opened by "rate"; empty: the build settings' store page.
  std::string storePageUrl;
  // The desktop's URL opener, started without a shell.
  std::string urlOpener = "xdg-open";
};

// Registers every method (replacing earlier ones) with these options.
void installDesktopHost(const DesktopHostOptions& options = {});
// Removes the methods and closes a video that is still showing, unreported.
void uninstallDesktopHost();
// The options in force; changes take effect on the next host call.
DesktopHostOptions& desktopHostOptions();

}  // namespace host
