#pragma once
// The rewarded-video bridge: the ordered list of video sources, the source
// tried first on the next request (rotating between requests), and the
// forwarding of the host's progress reports to whoever asked last.
#include <set>
#include <string>
#include <vector>

class AdvGiftDelegate;

class AdvHelper {
 public:
  // Store key of the source list text ("0" when never set).
  static constexpr const char* kKeyGiftIds = "idxshowgift";

  // Source ids in the configured order; never empty once a list was installed.
  static std::vector<int> giftIds;
  // Index into giftIds of the source tried first on the next request.
  static int mCountShowGift;
  // The object that asked last; not owned, cleared when it is destroyed.
  static AdvGiftDelegate* mGiftDelegate;
  // Sources the host has been told to prepare: each is told once, however
  // often a list naming it is installed (at start the stored list, then
  // the same list again from the fresh settings).
  static std::set<int> preparedIds;

  // Installs the stored list, asks the host for fresh settings and starts
  // the rotation at the first source.
  static void init();
  // Splits `list` at commas; each item becomes an id as atoi reads it (0
  // when it starts with no number, clamped to the int range). A text with no
  // item keeps the current list. With `save` the text is stored as it is.
  // Each source not prepared yet is prepared; each one is asked for a video.
  static void setStepShowGift(const std::string& list, bool save);
  // Shows a video from the first source that has one, starting at the
  // rotation index; true if one is now showing. Advances the rotation.
  static bool showGift(AdvGiftDelegate* delegate);
  static bool showGiftWithType(int id);
  static void requestAdsGift(int id);
  // A progress report from the host (through the native callback).
  static void onShowGift(int state, int value);
  // Drops the delegate if it is `delegate` (called as a delegate goes away).
  static void forgetDelegate(AdvGiftDelegate* delegate);
};
