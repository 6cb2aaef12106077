#pragma once
// The desktop's stand-in for the remote settings database: a small JSON
// file in the writable directory,
//   {"first": "", "gift": "2,0", "third": "", "version": 103, "seconds": 0}
// Every member is optional; without the file the answer is the default
// source list "0" and version 0.
#include <string>

namespace host {

struct RemoteSettings {
  std::string first;
  std::string gift = "0";
  std::string third;
  int version = 0;
  int seconds = 0;
};

// <writable directory>/remote_settings.json
std::string remoteSettingsPath();

// A missing file gives the defaults; a file that is not a JSON object gives
// the defaults with a log line; a member of the wrong type keeps its default
// with a log line.
RemoteSettings readRemoteSettings(const std::string& path = remoteSettingsPath());
// The same for the file's text; path only names it in log lines.
RemoteSettings parseRemoteSettings(const std::string& text, const std::string& path);

// Reads the file now and answers through the remote-settings native
// callback at the start of the next frame, as the host's database does.
void answerRemoteSettingsNextFrame(const std::string& path = remoteSettingsPath());

}  // namespace host
