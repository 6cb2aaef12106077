#pragma once
// The game-services bridge: web pages, the store's rating page, analytics
// events and the height of the system navigation bar.
#include <string>

class GameHelper {
 public:
  static void openWeb(const std::string& url);
  static void rate();
  // Pixels; 0 when the host has no such method.
  static int getHeightNavigation();
  static void logFIREventSelectContent(const std::string& type, const std::string& id);
  // Sharing is not offered on any host; kept so that callers need no switch.
  static void shareText(const std::string& text);
};
