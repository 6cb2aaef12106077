#pragma once
// Command-line options of the game executable.
#include <string>
#include <utility>
#include <vector>

#include "eng/app/application.h"

struct LaunchOptions {
  eng::RunOptions run;
  std::string writableDir;
  std::string assetsDir;
  bool seedGiven = false;
  unsigned seed = 0;
  bool editor = false;
  std::string storeGetKey;
  std::vector<std::pair<std::string, std::string>> storeSets;
  std::string primaryHost, fallbackHost;
  int contentPort = 0;  // 0: the built-in default
  std::string contentScheme;  // "": the built-in default
  std::string language;  // "": the system's locale settings decide
  bool help = false;
  bool version = false;
};

// Parses argv; on a bad option returns false with a message in `error`.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out, std::string& error);
const char* launchUsage();
// "pebbleway X.Y" and a line break, for --version.
std::string launchVersion();

// Stores a --store-set value with the type its text reads as: an integer,
// true/false, or text.
void applyStoreSet(const std::string& key, const std::string& value);
