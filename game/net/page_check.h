#pragma once
// A downloaded page is kept for good, so it is stored only when every one of
// its twenty levels is playable; a stored page that no longer is (stored by an
// older check, cut short, damaged on disk) is set aside and fetched again.
#include <string>
#include <string_view>

namespace net {

// A downloaded answer that may be stored as a level page: UTF-8 text without
// zero bytes that core::isPlayablePage accepts. Logs why when it is not, and
// puts the reason in *why when given.
bool isLevelPage(std::string_view text, std::string* why = nullptr);

// True when the stored page at path is there and playable. A page that is
// unreadable or holds a level that is not playable is moved aside as
// path + ".broken-<n>" (logged) and false is returned, so the caller fetches
// it again; nothing of it is deleted.
bool keepStoredPage(const std::string& path);

}  // namespace net
