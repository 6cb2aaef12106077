#pragma once
// Settings of the build: where content comes from, who the game is to the
// content server and the store, and where the privacy policy lives. One
// instance for the run, filled with these defaults; the executable's
// options (and tests) overwrite fields before the game starts.
#include <string>

struct BuildSettings {
  // Content server: the primary host, the host tried when it fails, their
  // port, and the scheme ("https" for a page that came over TLS, whose
  // requests must go the same way).
  std::string primaryHost = "127.0.0.1";
  std::string fallbackHost = "localhost";
  int contentPort = 7982;
  std::string contentScheme = "http";
  // Who the game is to the content server, sent with the update check: a
  // short decimal number.
  int gameId = 37;
  // The application's id in the store and the page address it is appended to.
  std::string storeAppId = "io.pebbleway.game";
  std::string storePageBase = "https://store.pebbleway.example/apps/";
  // The privacy policy and terms of play, on the content server unless a
  // field names another address.
  std::string privacyPolicyUrl;

  // The application's store page (opened by the rating prompt and the host's "rate").
  std::string storePageUrl() const { return storePageBase + storeAppId; }
};

inline BuildSettings& buildSettings() {
  static BuildSettings settings;
  return settings;
}
