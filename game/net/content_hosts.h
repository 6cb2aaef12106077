#pragma once
// The two names of the content server and its port, as the running build
// uses them. Start-up copies the build settings (and any command-line
// override) here before the first request; the defaults are those of a local
// content server beside the game.
#include <string>

struct ContentHosts {
  static constexpr const char* kDefaultPrimary = "127.0.0.1";
  static constexpr const char* kDefaultFallback = "localhost";
  static constexpr int kDefaultPort = 7982;

  std::string primary = kDefaultPrimary;
  std::string fallback = kDefaultFallback;
  int port = kDefaultPort;

  static ContentHosts& current();
};
