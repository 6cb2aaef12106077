/*
 * Judges a URL only by the text before its first "://"; host and path go unchecked.
 */
#include "eng/net/http_url.h"

#include <algorithm>
#include <cctype>

namespace eng {

bool isHttpUrl(const std::string& url) {
  size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Compared whole, so a leading space or empty scheme fails.
  return scheme == "http" || scheme == "https";
}

}  // namespace eng
