/*
 * Turns an Accept-Encoding value into one choice among the stored forms. chooseEncoding() cuts the
 * list at commas and qualityOf() weighs each entry from 0 to 1000, so the comparison is between
 * whole numbers. The parsing works on views into the caller's text and copies nothing.
 */
#include "accept_encoding.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace pebbleway_server {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The casts matter: std::tolower() is undefined for a negative char, which a byte above 0x7f can
// be.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The q value of one list entry's parameters, in thousandths; a q that is
// not a number makes the entry count as refused.
int qualityOf(std::string_view params) {
  // An entry without a q has full weight. If q is given more than once, the last one counts,
  // unless one of them is malformed, which refuses the entry at once.
  int q = 1000;
  while (!params.empty()) {
    const size_t semi = params.find(';');
    const std::string_view param = trimmed(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    // Other parameters are skipped. The "=" must follow the q directly, so "q =0.5" is skipped too
    // and the weight stays 1000.
    if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
    const std::string_view value = trimmed(param.substr(2));
    if (value.empty() || (value[0] != '0' && value[0] != '1')) return 0;
    int whole = value[0] - '0';
    int thousandths = 0, digits = 0;
    if (value.size() > 1) {
      if (value[1] != '.') return 0;
      // At most three decimals are taken, and shorter ones are padded: "0.5" gives 5 and then 500,
      // while "0.1234" fails on its fourth digit and returns 0.
      for (char c : value.substr(2)) {
        if (!std::isdigit(static_cast<unsigned char>(c)) || ++digits > 3) return 0;
        thousandths = thousandths * 10 + (c - '0');
      }
      while (digits++ < 3) thousandths *= 10;
    }
    // A value such as "1.5" comes to 1500 and is capped at 1000.
    q = std::min(1000, whole * 1000 + thousandths);
  }
  return q;
}

}  // namespace

Encoding chooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip) {
  // -1: not named.
  int br = -1, gzip = -1, any = -1;
  while (!acceptEncoding.empty()) {
    const size_t comma = acceptEncoding.find(',');
    const std::string_view entry = acceptEncoding.substr(0, comma);
    acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
    const size_t semi = entry.find(';');
    const std::string_view coding = trimmed(entry.substr(0, semi));
    const int q = semi == std::string_view::npos ? 1000 : qualityOf(entry.substr(semi + 1));
    if (sameWord(coding, "br")) br = q;
    else if (sameWord(coding, "gzip") || sameWord(coding, "x-gzip")) gzip = q;
    else if (coding == "*") any = q;
  }
  // "*" fills in only codings that were not named. For "gzip;q=0.5, *" br becomes 1000 and gzip
  // stays 500, so Brotli wins where it is stored; for "br;q=0, *" br stays refused. With no "*" an
  // unnamed coding keeps -1 and fails the tests below.
  if (br < 0) br = any;
  if (gzip < 0) gzip = any;
  if (!haveBrotli) br = 0;
  if (!haveGzip) gzip = 0;
  if (br > 0 && br >= gzip) return Encoding::Brotli;
  if (gzip > 0) return Encoding::Gzip;
  return Encoding::Identity;
}

const char* encodingName(Encoding e) {
  switch (e) {
    case Encoding::Brotli: return "br";
    case Encoding::Gzip: return "gzip";
    default: return "";
  }
}

const char* encodingSuffix(Encoding e) {
  switch (e) {
    case Encoding::Brotli: return ".br";
    case Encoding::Gzip: return ".gz";
    default: return "";
  }
}

}  // namespace pebbleway_server
