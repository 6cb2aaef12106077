/*
 * Turns the body of a page-link answer into a PageLink through a row of gates: it must parse, be
 * an object, hold a non-empty "data" string, and that string must pass isHttpUrl. The first gate
 * that fails decides the kind and returns, so Url is set only at the very end.
 */
#include "net/page_link.h"

#include <rapidjson/document.h>

#include "eng/base/log.h"
#include "json/bounded_parse.h"

namespace net {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Keeps a log line short and free of control characters.
std::string printable(std::string_view text) {
  std::string out;
  // Without the cast, a byte of 0x80 or more is negative where char is signed, would count as
  // below 0x20 and come out as '?'.
  for (char c : text.substr(0, 120)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > 120) out += "...";
  return out;
}

}  // namespace

bool isHttpUrl(std::string_view url) {
  // An address is ASCII; anything else is passed on to no one.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
  size_t rest;
  if (startsWithNoCase(url, "http://"))
    rest = 7;
  else if (startsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  size_t hostEnd = url.find_first_of("/?#", rest);
  if (hostEnd == std::string_view::npos) hostEnd = url.size();
  return hostEnd > rest;
}

PageLink parsePageLink(std::string_view body) {
  PageLink link;
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse(doc, body);
  if (!parsed.ok()) {
    eng::log("Page link answer is not JSON (%s at %zu): %s", parsed.reason(), parsed.offset, printable(body).c_str());
    return link;
  }
  if (!doc.IsObject()) {
    eng::log("Page link answer is not a JSON object: %s", printable(body).c_str());
    return link;
  }
  // Const iterators on both sides: C++20 finds the mixed comparison ambiguous.
  const rapidjson::Value& object = doc;
  auto data = object.FindMember("data");
  if (data == object.MemberEnd() || !data->value.IsString() || data->value.GetStringLength() == 0) {
    link.kind = PageLink::Kind::NoUrl;
    return link;
  }
  // Copied by length, so a NUL inside the text is kept and then refused by isHttpUrl instead of
  // cutting the address short.
  link.url.assign(data->value.GetString(), data->value.GetStringLength());
  if (!isHttpUrl(link.url)) {
    eng::log("Page link answer names no http(s) address: %s", printable(link.url).c_str());
    link.kind = PageLink::Kind::BadUrl;
    return link;
  }
  link.kind = PageLink::Kind::Url;
  return link;
}

}  // namespace net
