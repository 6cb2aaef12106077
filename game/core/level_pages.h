#pragma once
// Levels come twenty to a page. Level L (from 1) is entry id of page p with
// p = (L - 1) / 20 and id = L mod 20 (20 when 0). Pages 0..20 ship with the
// game; later pages are stored in the writable directory once fetched.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr int kLevelsPerPage = 20;
inline constexpr int kPackagedPages = 21;
inline constexpr int kPackagedLevels = kLevelsPerPage * kPackagedPages;  // 420

struct PageLocation {
  int page = -1;
  int id = 0;
  bool packaged = false;
  // Packaged: the asset path "particle/page_%d.txt". Stored: the file's name
  // "page_%d.txt" (net::PageStore knows the folder it is in).
  std::string path;
};

int pageOfLevel(int level);
int idOfLevel(int level);
// Where a level's record lives; page -1 for a level below 1.
PageLocation locateLevel(int level);
std::string packagedPagePath(int page);
// A stored page's file name: "page_%d.txt".
std::string storedPageName(int page);
// The page of a stored page's file name ("page_21.txt" -> 21, as
// storedPageName writes it: no sign, no leading zero); -1 for any other
// name.
int storedPageOfName(std::string_view name);
// The level a start opens for level_max: level_max itself when its page is
// packaged or among storedPages, else the last level of the highest stored
// page below it, else the last packaged level; level 1 for a level_max
// below 1.
int levelToOpen(int levelMax, const std::vector<int>& storedPages);

// The "data" of the first entry of "list" whose "id" is id; empty when the
// page is not JSON, has no list or no such entry (logged).
std::string findRecordInPage(std::string_view pageText, int id);

// Reads a whole page file; a missing file is empty text.
using PageReader = std::function<std::string(const PageLocation&)>;
std::string getDataFromLevel(int level, const PageReader& read);

// A page in the export form: {"list":[\n{...},\n{...}\n]}, ids 1, 2, ...
std::string formatPage(const std::vector<std::string>& records);
// Every entry of a page as (id, data), in file order; false when the text is
// not a page (logged unless quiet).
struct PageEntry {
  int id = 0;
  std::string data;
};
bool readPageEntries(std::string_view pageText, std::vector<PageEntry>& entries, std::string* why = nullptr,
                     bool quiet = false);
// findRecordInPage for the entries of a page already read.
std::string findRecordInEntries(const std::vector<PageEntry>& entries, int id);
// A page every level of which the game can play: the ids 1 to 20 once each,
// every record accepted by parseLevelRecord. A downloaded page is stored for
// good, and a stored one is played from, only when this holds. Anything else
// is refused with the reason (logged unless quiet).
bool isPlayablePage(std::string_view pageText, std::string* why = nullptr, bool quiet = false);
// The same check on the entries of a page already read.
bool arePlayableEntries(const std::vector<PageEntry>& entries, std::string* why = nullptr, bool quiet = false);

}  // namespace core
