#pragma once
// Page numbers as they arrive in a query or a path. Only the plain decimal
// form the game sends is taken (no sign, no leading zero, at most nine
// digits), so a page number can never name anything but page_N.txt inside
// the pages directory.
#include <optional>
#include <string>
#include <string_view>

namespace pebbleway_server {

std::optional<int> parsePageNumber(std::string_view text);
std::string pageFileName(int page);  // "page_N.txt"
// The page number of a "/pages/page_N.txt" path.
std::optional<int> pageOfPath(std::string_view path);

// The page number of a page-link query as it arrived (not decoded, so
// "%32%31" is no number). Exactly one parameter may be named page in any
// case, and it must be spelled "page". Otherwise `why` says what is wrong.
std::optional<int> pageOfQuery(std::string_view query, const char*& why);

}  // namespace pebbleway_server
