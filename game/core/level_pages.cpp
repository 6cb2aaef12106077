/*
 * Finds a level's record by working out its page and id, having the caller's reader fetch the page
 * text, and picking the entry out of the parsed list. The same parsed entries feed the stricter
 * check that a whole page is playable, and a writer produces pages in the form the reader takes.
 * Failures come back as empty text, false or -1, mostly with a log line, and none of the code here
 * opens a file itself.
 */
#include "core/level_pages.h"

#include <array>
#include <limits>

#include <rapidjson/document.h>

#include "core/core_log.h"
#include "core/level_record.h"
#include "json/bounded_parse.h"

namespace core {

int pageOfLevel(int level) { return (level - 1) / kLevelsPerPage; }

int idOfLevel(int level) {
  // Level 40 leaves remainder 0 and is id 20 of page 1, not id 0 of page 2.
  int id = level % kLevelsPerPage;
  return id == 0 ? kLevelsPerPage : id;
}

std::string packagedPagePath(int page) { return "particle/page_" + std::to_string(page) + ".txt"; }
std::string storedPageName(int page) { return "page_" + std::to_string(page) + ".txt"; }

int storedPageOfName(std::string_view name) {
  constexpr std::string_view kHead = "page_", kTail = ".txt";
  // The <= demands at least one character between head and tail, and being tested first it keeps
  // the substr calls in range.
  if (name.size() <= kHead.size() + kTail.size() || name.substr(0, kHead.size()) != kHead ||
      name.substr(name.size() - kTail.size()) != kTail)
    return -1;
  const std::string_view digits = name.substr(kHead.size(), name.size() - kHead.size() - kTail.size());
  // Refusing "page_021.txt" leaves one name per page, while "page_0.txt" still reads as 0.
  if (digits.size() > 1 && digits[0] == '0') return -1;
  long long page = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    page = page * 10 + (c - '0');
    // Checked after every digit, so a long run of digits is refused before the long long could
    // overflow.
    if (page > std::numeric_limits<int>::max()) return -1;
  }
  return static_cast<int>(page);
}

int levelToOpen(int levelMax, const std::vector<int>& storedPages) {
  if (levelMax < 1) return 1;
  if (levelMax <= kPackagedLevels) return levelMax;
  const int top = pageOfLevel(levelMax);
  int best = -1;
  for (int p : storedPages)
    if (p >= kPackagedPages && p <= top && p > best) best = p;
  if (best == top) return levelMax;
  // With levelMax 470 (page 23) and only page 21 stored, this opens (21 + 1) * 20 = 440, the last
  // level of page 21.
  return best < 0 ? kPackagedLevels : (best + 1) * kLevelsPerPage;
}

PageLocation locateLevel(int level) {
  PageLocation loc;
  if (level < 1) return loc;
  loc.page = pageOfLevel(level);
  loc.id = idOfLevel(level);
  loc.packaged = level <= kPackagedLevels;
  loc.path = loc.packaged ? packagedPagePath(loc.page) : storedPageName(loc.page);
  return loc;
}

bool readPageEntries(std::string_view pageText, std::vector<PageEntry>& entries, std::string* why, bool quiet) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    if (!quiet) logLine("level page refused: " + reason);
    return false;
  };
  // Cleared before any refusal, so a caller never sees entries left from an earlier page.
  entries.clear();
  rapidjson::Document doc;
  const json::ParseOutcome parsed = json::parse(doc, pageText);
  if (!parsed.ok())
    return refuse(std::string("not JSON (") + parsed.reason() + " at offset " + std::to_string(parsed.offset) + ")");
  if (!doc.IsObject()) return refuse("not a JSON object");
  // Const iterators on both sides: C++20 finds the mixed comparison ambiguous.
  const rapidjson::Value& object = doc;
  auto list = object.FindMember("list");
  if (list == object.MemberEnd() || !list->value.IsArray()) return refuse("no \"list\" array");
  for (const auto& item : list->value.GetArray()) {
    if (!item.IsObject()) continue;
    auto id = item.FindMember("id");
    auto data = item.FindMember("data");
    // Entries without an integer id are skipped, but one whose data is missing or no string is
    // kept with empty data. The playable check then refuses it by its id instead of reporting it
    // as absent.
    if (id == item.MemberEnd() || !id->value.IsInt()) continue;
    PageEntry e;
    e.id = id->value.GetInt();
    if (data != item.MemberEnd() && data->value.IsString())
      e.data.assign(data->value.GetString(), data->value.GetStringLength());
    entries.push_back(std::move(e));
  }
  return true;
}

bool isPlayablePage(std::string_view pageText, std::string* why, bool quiet) {
  std::vector<PageEntry> entries;
  std::string reason;
  // Read quietly because the refusal is logged here; otherwise one bad page would log twice.
  if (!readPageEntries(pageText, entries, &reason, true)) {
    if (why) *why = reason;
    if (!quiet) logLine("level page refused: " + reason);
    return false;
  }
  return arePlayableEntries(entries, why, quiet);
}

bool arePlayableEntries(const std::vector<PageEntry>& entries, std::string* why, bool quiet) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    if (!quiet) logLine("level page refused: " + reason);
    return false;
  };
  std::string reason;
  // The game takes the first entry of an id, so a second one (broken or not)
  // means the page is not what its maker meant.
  std::array<bool, kLevelsPerPage + 1> seen{};
  for (const PageEntry& e : entries) {
    // This range test must come before seen is indexed, since the id comes straight from the page
    // text.
    if (e.id < 1 || e.id > kLevelsPerPage) return refuse("entry id " + std::to_string(e.id) + " is not 1 to 20");
    if (seen[e.id]) return refuse("id " + std::to_string(e.id) + " appears twice");
    seen[e.id] = true;
    if (!parseLevelRecord(e.data, &reason, true)) return refuse("id " + std::to_string(e.id) + ": " + reason);
  }
  for (int id = 1; id <= kLevelsPerPage; ++id)
    if (!seen[id])
      return refuse(std::to_string(entries.size()) + " of its 20 levels (id " + std::to_string(id) + " missing)");
  return true;
}

std::string findRecordInPage(std::string_view pageText, int id) {
  std::vector<PageEntry> entries;
  if (!readPageEntries(pageText, entries)) return {};
  return findRecordInEntries(entries, id);
}

std::string findRecordInEntries(const std::vector<PageEntry>& entries, int id) {
  for (const PageEntry& e : entries)
    if (e.id == id) return e.data;
  logLine("level page has no entry with id " + std::to_string(id));
  return {};
}

std::string getDataFromLevel(int level, const PageReader& read) {
  PageLocation loc = locateLevel(level);
  if (loc.page < 0) {
    logLine("no level " + std::to_string(level) + ": levels start at 1");
    return {};
  }
  // Calling an empty std::function throws, so a missing reader is treated like a missing page.
  std::string text = read ? read(loc) : std::string();
  if (text.empty()) {
    logLine("level page " + loc.path + " is missing or empty");
    return {};
  }
  return findRecordInPage(text, loc.id);
}

namespace {

// Records hold only digits, ',' and ';', but a page must stay JSON whatever
// it is given.
std::string jsonEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char* hex = "0123456789abcdef";
      out += "\\u00";
      out.push_back(hex[(c >> 4) & 0xf]);
      out.push_back(hex[c & 0xf]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Ids come from position alone, so records must be passed in level order, and it takes exactly
// twenty playable ones for the page to pass isPlayablePage.
std::string formatPage(const std::vector<std::string>& records) {
  std::string out = "{\"list\":[\n";
  for (size_t i = 0; i < records.size(); ++i) {
    if (i) out += ",\n";
    out += "{\"id\":" + std::to_string(i + 1) + ",\"data\":\"" + jsonEscaped(records[i]) + "\"}";
  }
  out += "\n]}";
  return out;
}

}  // namespace core
