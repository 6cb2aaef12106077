#pragma once
// Request paths in the one spelling each file has. A path that another
// server (or a cache in front) could read as a different one, or that
// hides a byte a file name cannot hold, is refused: an empty segment
// ("//"), a "." or ".." segment (spelled out or encoded), an encoded "/"
// or "\", a "\" and any control byte. The nginx site refuses the same
// spellings (see nginx/pebbleway-endpoints.conf).
#include <string_view>

namespace pebbleway_server {

// `target` as the request line has it; only the part before '?' is looked at.
bool isCanonicalPath(std::string_view target);

}  // namespace pebbleway_server
