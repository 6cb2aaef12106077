#pragma once
// Which addresses the HTTP client sends at all, the same in the desktop and
// the browser build: http and https, the scheme in any case.
#include <string>

namespace eng {

bool isHttpUrl(const std::string& url);

}  // namespace eng
