#pragma once
// The remote-settings bridge: asks the host for the settings; the answer
// comes back later through the native callback.
#include <string>

class FIRHelper {
 public:
  static void getIdxShowAds();
  // The host's answer: the version goes to the application, the second text
  // becomes the rewarded-video source list (stored), then the store is
  // flushed. The first and third texts and `seconds` are not used.
  static void onGetStepShowAds(const std::string& first, const std::string& gift, const std::string& third,
                               int version, int seconds);
};
