#pragma once
// A downloaded page is kept for good, so it is stored only when it has the
// shape of a level page: a JSON object with a "list" array.
#include <string_view>

namespace net {

// Logs why when it is not a page.
bool isLevelPage(std::string_view text);

}  // namespace net
