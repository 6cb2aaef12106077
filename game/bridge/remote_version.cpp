/*
 * Passes a version number to one replaceable handler, kept in a function-local static that is
 * built on first use, so static initialisation order does not matter.
 */
#include "bridge/remote_version.h"

#include "eng/base/log.h"

namespace bridge {
namespace {

RemoteVersionHandler& handler() {
  static RemoteVersionHandler h;
  return h;
}

}  // namespace

void setRemoteVersionHandler(RemoteVersionHandler h) { handler() = std::move(h); }

void reportRemoteVersion(int version) {
  if (handler()) {
    handler()(version);
    return;
  }
  eng::log("Remote settings: version %d arrived before the application listened; dropped", version);
}

}  // namespace bridge
