#pragma once
// Where the remote settings' version goes. The application object installs
// its handler at start; the bridge only forwards, so it needs no application
// header.
#include <functional>

namespace bridge {

using RemoteVersionHandler = std::function<void(int version)>;

// Replaces the handler (empty: none).
void setRemoteVersionHandler(RemoteVersionHandler handler);
// Hands the version to the handler; without one the version is logged and dropped.
void reportRemoteVersion(int version);

}  // namespace bridge
