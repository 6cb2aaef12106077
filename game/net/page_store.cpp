/*
 * Answers level and page questions from read_, a cache of parsed entries keyed by file path that
 * packaged and stored pages share. levelRecord goes to readPackaged or readStored, and playable
 * and storedPlayable use readStored with the stricter need. fetch gathers callers in waiting_
 * under one key, and finishFetch puts the arrived entries into read_ before telling them. The
 * pointers the read functions return lead into read_, so they hold only until that page's entry is
 * erased or replaced.
 */
#include "net/page_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "net/settings.h"

namespace net {

namespace {

eng::Files& files() { return eng::Files::instance(); }

// Counts up to the first free name, because a rename may replace an existing file. With
// ".broken-1" already there, the next one becomes ".broken-2".
std::string asideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string name = path + ".broken-" + std::to_string(n);
    if (!files().exists(name)) return name;
  }
}

// Renamed, not copied: a file that could not be read, or a directory in the
// page's place, keeps all it holds.
void setAside(const std::string& path, const std::string& why) {
  const std::string aside = asideName(path);
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    eng::log("Stored page %s is not playable (%s): moved aside as %s, it is downloaded again", path.c_str(),
             why.c_str(), aside.c_str());
  } else {
    eng::log("Stored page %s is not playable (%s) and could not be moved aside (%s); it is downloaded again",
             path.c_str(), why.c_str(), std::strerror(errno));
  }
}

// A file's size and change time; false when either cannot be told (a
// directory in the page's place, a file gone meanwhile).
bool stampOf(const std::string& path, unsigned long long& size, long long& changed) {
  if (files().isDirectory(path)) return false;
  // The error_code overloads report failure without throwing. Size and time mean nothing when this
  // returns false, so callers must look at the result first.
  std::error_code sizeError, timeError;
  size = std::filesystem::file_size(path, sizeError);
  changed = std::filesystem::last_write_time(path, timeError).time_since_epoch().count();
  return !sizeError && !timeError;
}

}  // namespace

PageStore& PageStore::instance() {
  static PageStore store;
  return store;
}

std::string PageStore::pathOf(int page) const { return files().writablePath() + core::storedPageName(page); }

bool PageStore::hasFile(int page) const { return files().exists(pathOf(page)); }

std::vector<int> PageStore::storedPages() const {
  std::vector<int> pages;
  for (const std::string& name : files().list(files().writablePath()))
    if (const int page = core::storedPageOfName(name); page >= 0) pages.push_back(page);
  return pages;
}

bool PageStore::playable(int page) {
  if (page >= 0 && page < core::kPackagedPages) return true;
  return readStored(page, Need::Playable) != nullptr;
}

// The file is tested first because readStored also accepts a page that was read earlier and has
// since gone from the disk.
bool PageStore::storedPlayable(int page) { return hasFile(page) && readStored(page, Need::Playable) != nullptr; }

std::string PageStore::levelRecord(int level) {
  const core::PageLocation where = core::locateLevel(level);
  if (where.page < 0) {
    eng::log("no level %d: levels start at 1", level);
    return {};
  }
  // Need::Entries is enough to play a level: the page is not checked as a whole here, and its file
  // is not moved aside.
  const Read* read = where.packaged ? readPackaged(where) : readStored(where.page, Need::Entries);
  return read ? core::findRecordInEntries(read->entries, where.id) : std::string();
}

// Returns the kept entries if they still stand, otherwise reads the file. Null means there is no
// usable page; with Need::Playable a file that fails the check has also been moved aside, or the
// attempt logged.
const PageStore::Read* PageStore::readStored(int page, Need need) {
  const std::string path = pathOf(page);
  const bool there = files().exists(path);
  Stamp now;
  const bool stamped = there && stampOf(path, now.size, now.changed);
  auto it = read_.find(path);
  // Both stamps must have been obtained before they are compared. A file of 900 bytes that is now
  // 901, or has a new change time, is read again, and so is one whose stamp could not be taken.
  if (it != read_.end() && (!there || (stamped && it->second.stamped && it->second.stamp == now))) {
    // Unchanged since it was read, or gone from the disk: what was read stands.
    Read& kept = it->second;
    // A page first read for its entries may not have been found playable yet. The check runs on
    // the kept entries, and a pass is remembered so that it is not repeated.
    if (need == Need::Entries || kept.playable) return &kept;
    std::string why;
    if (core::arePlayableEntries(kept.entries, &why, true)) {
      kept.playable = true;
      return &kept;
    }
    read_.erase(it);
    if (there) setAside(path, why);
    return nullptr;
  }
  // The outdated entry goes before the new read, so a failed read cannot leave old levels behind.
  if (it != read_.end()) read_.erase(it);
  if (!there) {
    // For Need::Playable a missing file is an ordinary answer, hence no log line.
    if (need == Need::Entries) eng::log("level page %s is missing", path.c_str());
    return nullptr;
  }
  const std::string text = files().isDirectory(path) ? std::string() : files().readText(path);
  Read read;
  // This stamp was taken before the text was read. If the file changes in between, the older stamp
  // no longer matches and the next call reads it again.
  read.stamp = now;
  read.stamped = stamped;
  std::string why;
  const bool isPage = core::readPageEntries(text, read.entries, &why, need == Need::Playable);
  read.playable = isPage && core::arePlayableEntries(read.entries, &why, true);
  if (need == Need::Playable && !read.playable) {
    setAside(path, why);
    return nullptr;
  }
  if (!isPage) return nullptr;
  return &(read_[path] = std::move(read));
}

const PageStore::Read* PageStore::readPackaged(const core::PageLocation& where) {
  // The packaged pages do not change while the game runs.
  const std::string path = files().fullPath(where.path);
  // Found by path alone, with no stamp compared.
  if (auto it = read_.find(path); !path.empty() && it != read_.end()) return &it->second;
  const std::string text = path.empty() ? std::string() : files().readText(path);
  if (text.empty()) {
    eng::log("level page %s is missing or empty", where.path.c_str());
    return nullptr;
  }
  Read read;
  if (!core::readPageEntries(text, read.entries)) return nullptr;
  return &(read_[path] = std::move(read));
}

PageSource PageStore::sourceOf(int page) const {
  const BuildSettings& settings = buildSettings();
  return {settings.fallbackHost, settings.contentPort, pathOf(page)};
}

// With the same file but port 7983 instead of 7982 the key differs, so that request starts its own
// fetch.
std::string PageStore::fetchKey(const PageSource& source) {
  return source.storePath + "\n" + source.linkHost + ":" + std::to_string(source.port);
}

void PageStore::fetch(int page, Done done) {
  const PageSource source = sourceOf(page);
  const std::string key = fetchKey(source);
  std::vector<Done>& waiting = waiting_[key];
  waiting.push_back(std::move(done));
  // The caller is queued before this test, so a size of 1 marks the first one, who starts the
  // fetch.
  if (waiting.size() > 1) {
    eng::log("page %d is being fetched already; this request waits for that fetch", page);
    return;
  }
  // Key and path are captured as copies, because the settings they came from may differ by the
  // time the fetch ends.
  PageFetch::start(page, source, [this, key, path = source.storePath](const PageFetchResult& result) {
    finishFetch(key, path, result);
  });
}

// Uses count, since operator[] would add an empty entry and make the page look as if it were being
// fetched.
bool PageStore::fetching(int page) const { return waiting_.count(fetchKey(sourceOf(page))) > 0; }

void PageStore::finishFetch(const std::string& key, const std::string& path, PageFetchResult result) {
  // Taken out first: a caller told of a failure may ask for the page again.
  std::vector<Done> waiting = std::move(waiting_[key]);
  waiting_.erase(key);
  if (result.stored) {
    // Checked as it arrived, so its file need not be read back.
    Read read;
    // If no stamp can be taken, the entry is still kept, but the next look at an existing file
    // reads it again.
    read.stamped = stampOf(path, read.stamp.size, read.stamp.changed);
    read.entries = std::move(result.entries);
    read.playable = true;
    read_[path] = std::move(read);
  }
  result.entries.clear();
  for (Done& done : waiting)
    if (done) done(result);
}

}  // namespace net
