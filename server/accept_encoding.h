#pragma once
// Which stored form of a file answers a request: the file itself or one
// compressed beforehand (NAME.br, NAME.gz), as the client's Accept-Encoding
// allows. A coding the client gave q=0 is never sent, and neither is one
// it did not name unless it allowed "*".
#include <string_view>

namespace pebbleway_server {

enum class Encoding { Identity, Gzip, Brotli };

// The best acceptable form among those there; Brotli before gzip when the
// client likes both alike, as it is the smaller.
Encoding chooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip);

// "br", "gzip", or "" for the file itself.
const char* encodingName(Encoding e);
// The stored form's file name ending: ".br", ".gz", "".
const char* encodingSuffix(Encoding e);

}  // namespace pebbleway_server
