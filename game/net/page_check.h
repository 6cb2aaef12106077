#pragma once
// A downloaded page is kept for good, so it is stored only when every one of
// its twenty levels is playable (net/page_store.h keeps the stored ones).
#include <string>
#include <string_view>
#include <vector>

#include "core/level_pages.h"

namespace net {

// A downloaded answer that may be stored as a level page: UTF-8 text without
// zero bytes that core::isPlayablePage accepts. Logs why when it is not, and
// puts the reason in *why when given; the page's entries, read on the way,
// go to *entries when given.
bool isLevelPage(std::string_view text, std::string* why = nullptr, std::vector<core::PageEntry>* entries = nullptr);

}  // namespace net
