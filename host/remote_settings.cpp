/*
 * Reads the settings file at once but queues the answer for the main thread, so a change to the
 * file after the request does not affect it.
 */
#include "host/remote_settings.h"

#include "bridge/native_callbacks.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/time/scheduler.h"

namespace host {

std::string remoteSettingsPath() { return eng::Files::instance().writablePath() + "remote_settings.json"; }

RemoteSettings readRemoteSettings(const std::string& path) {
  eng::Files& files = eng::Files::instance();
  if (!files.exists(path)) return {};
  return parseRemoteSettings(files.readText(path), path);
}

void answerRemoteSettingsNextFrame(const std::string& path) {
  RemoteSettings s = readRemoteSettings(path);
  // Captured by value: the callback receives raw pointers into these strings, and the queued copy
  // keeps them alive until it returns.
  eng::Scheduler::instance().performInMainThread([s] {
    Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(nullptr, nullptr, s.first.c_str(), s.gift.c_str(),
                                                                  s.third.c_str(), s.version, s.seconds);
  });
}

}  // namespace host
