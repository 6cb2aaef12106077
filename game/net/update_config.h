#pragma once
// The answer of the update check: six string members, of which the game
// uses "link", "text" and the second "-" field of "setting".
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct UpdateConfig {
  std::string link;     // non-empty: show the update prompt, opening this address
  std::string text;     // the prompt's message
  std::string img;      // read, not used
  std::string linkpr;   // read, not used
  std::string imgpr;    // read, not used
  std::string setting;  // "a-b-c"; b is the rewarded-video source list
};

// A missing or non-string member is empty. Not JSON, or JSON that is not an
// object: nothing (logged), and the answer is ignored as a whole.
std::optional<UpdateConfig> parseUpdateConfig(std::string_view body);

// The second "-"-separated field of "setting"; empty when there is none.
std::string giftSourcesFromSetting(const std::string& setting);

}  // namespace net
