// The update check's answer: ignored as a whole or read into its six texts,
// of which the rewarded-video source list is the second "-" field.
#include <string_view>

#include "eng/base/log.h"
#include "fuzz_target.h"
#include "net/update_config.h"

PEBBLEWAY_FUZZ_TARGET(update_config) {
  static const bool quiet = (eng::setLogQuiet(true), true);
  (void)quiet;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::optional<net::UpdateConfig> config = net::parseUpdateConfig(body);
  if (config) {
    const std::string sources = net::giftSourcesFromSetting(config->setting);
    PEBBLEWAY_FUZZ_CHECK(sources.size() <= config->setting.size());
    PEBBLEWAY_FUZZ_CHECK(sources.find('-') == std::string::npos);
  }
  // The setting splitter on the raw bytes as well.
  const std::string raw(body);
  PEBBLEWAY_FUZZ_CHECK(net::giftSourcesFromSetting(raw).size() <= raw.size());
}
