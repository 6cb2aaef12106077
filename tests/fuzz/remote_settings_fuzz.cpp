// The desktop host's remote settings file: whatever it holds, the answer is
// the defaults, or the defaults with the members of the right type read in.
// Text that is not a JSON object changes nothing.
#include <string>

#include "eng/base/log.h"
#include "fuzz_target.h"
#include "host/remote_settings.h"

PEBBLEWAY_FUZZ_TARGET(remote_settings) {
  static const bool quiet = (eng::setLogQuiet(true), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const host::RemoteSettings read = host::parseRemoteSettings(text, "remote_settings.json");
  if (fuzz::firstJsonByte(text) != '{') {
    const host::RemoteSettings defaults;
    PEBBLEWAY_FUZZ_CHECK(read.first == defaults.first && read.gift == defaults.gift && read.third == defaults.third);
    PEBBLEWAY_FUZZ_CHECK(read.version == defaults.version && read.seconds == defaults.seconds);
  }
  // A text read in comes from the file, so it is never longer than it.
  PEBBLEWAY_FUZZ_CHECK(read.first.size() <= text.size() && read.third.size() <= text.size());
}
