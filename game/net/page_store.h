#pragma once
// The level pages: the one owner of where a stored page lives (the writable
// folder, "page_<n>.txt"), of whether a stored page may be played, of the
// fetch that brings a page past the packaged ones, and of every page's
// entries once read. A page is read and parsed once a run and its levels are
// played from what was read; its file is read again only when it has changed
// on disk. A stored page that is not playable (stored by an older check, cut
// short, damaged on disk) is set aside and fetched again. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/level_pages.h"
#include "net/page_fetch.h"

namespace net {

class PageStore {
 public:
  using Done = std::function<void(const PageFetchResult&)>;

  static PageStore& instance();

  // The stored page's file: the writable folder + "page_<n>.txt".
  std::string pathOf(int page) const;
  // Something is in the page's place (checked or not).
  bool hasFile(int page) const;
  // The pages whose file is in the writable folder, known by name alone.
  std::vector<int> storedPages() const;

  // The page's levels can be played now: it is packaged, or its entries were
  // read this run (and its file has not changed since, or is gone), or its
  // stored file is playable. A stored file that is unreadable or holds a
  // level that is not playable is moved aside as its path + ".broken-<n>"
  // (logged; nothing of it is deleted) and false is returned, so the caller
  // fetches it again.
  bool playable(int page);
  // A playable copy of the page is on disk (checked as playable() checks):
  // what a quiet fetch ahead looks for, so that a page the next run needs
  // is stored.
  bool storedPlayable(int page);

  // The record of a level from its page; "" when the page is missing or not
  // a page or holds no entry of that id (logged).
  std::string levelRecord(int level);

  // Fetches a page past the packaged ones from the content server (the
  // build settings' fallback host and port) into its file. While the page
  // is being fetched, a second request joins that fetch: one fetch a page,
  // and each caller told, in the order they asked. `done` runs on the main
  // thread from the HTTP client's pump(), never from inside fetch(); the
  // stored page's entries stay with the store.
  void fetch(int page, Done done);
  bool fetching(int page) const;

 private:
  PageStore() = default;

  // A file's size and change time: a file whose stamp has not changed since
  // it was read need not be read again.
  struct Stamp {
    unsigned long long size = 0;
    long long changed = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Read {
    Stamp stamp;
    std::vector<core::PageEntry> entries;
    bool stamped = false;   // false: the change could not be told, so it is read again
    bool playable = false;  // every level of it found playable
  };
  enum class Need { Entries, Playable };

  const Read* readStored(int page, Need need);
  const Read* readPackaged(const core::PageLocation& where);
  // Where a fetch of the page asks and stores, from the build settings now.
  PageSource sourceOf(int page) const;
  // A fetch is joined only by a request for the same file from the same
  // server (the settings change only in tests, but a fetch still going to
  // an old server must not answer for the new one).
  static std::string fetchKey(const PageSource& source);
  void finishFetch(const std::string& key, const std::string& path, PageFetchResult result);

  std::map<std::string, Read> read_;                 // by the file's path
  std::map<std::string, std::vector<Done>> waiting_;  // fetches in flight, by fetchKey
};

}  // namespace net
