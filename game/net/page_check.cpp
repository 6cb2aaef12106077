#include "net/page_check.h"

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>

#include "eng/base/log.h"

namespace net {

namespace {

// The page reader does not check the encoding, and the records' number rules
// stop at the first byte that is not a digit, so bytes that are not UTF-8
// would pass inside a record.
bool isUtf8(std::string_view text) {
  struct Drop {
    void Put(char) {}
  } out;
  rapidjson::MemoryStream in(text.data(), text.size());
  while (in.Tell() < text.size())
    if (!rapidjson::UTF8<>::Validate(in, out)) return false;
  return true;
}

}  // namespace

bool isLevelPage(std::string_view text, std::string* why, std::vector<core::PageEntry>* entries) {
  std::string reason;
  if (!why) why = &reason;
  std::vector<core::PageEntry> read;
  if (!entries) entries = &read;
  entries->clear();
  // The JSON reader takes a zero byte for the end of the text, so a page with
  // junk after one would pass; a page file is text and never holds one.
  if (text.find('\0') != std::string_view::npos) {
    *why = "holds a zero byte";
    eng::log("Downloaded page holds a zero byte (%zu bytes)", text.size());
    return false;
  }
  if (!isUtf8(text)) {
    *why = "is not UTF-8 text";
    eng::log("Downloaded page is not UTF-8 text (%zu bytes)", text.size());
    return false;
  }
  if (!core::readPageEntries(text, *entries, why, true) || !core::arePlayableEntries(*entries, why, true)) {
    entries->clear();
    eng::log("Downloaded page is not a playable level page: %s (%zu bytes)", why->c_str(), text.size());
    return false;
  }
  return true;
}

}  // namespace net
