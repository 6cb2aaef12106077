#pragma once
// Level pages for the play screen: the packaged pages are read at once; a
// later page must be at hand in the page store (net/page_store.h), which
// sets aside a stored one that is not playable so that it is fetched again.
// The next page is fetched quietly ahead of time (page 21 from the last
// packaged page on).
#include <functional>

class PageFlow {
 public:
  // Builds a level whose page is at hand.
  using Play = std::function<void(int level)>;

  explicit PageFlow(Play play);
  // Page requests still running stop reporting here.
  ~PageFlow();
  PageFlow(const PageFlow&) = delete;
  PageFlow& operator=(const PageFlow&) = delete;

  // Makes sure the page of `level` is at hand and, with `play`, builds the
  // level. `showUi` shows the loading overlay and error dialogs.
  void getLinkData(int level, bool showUi, bool play);
  // The quiet fetch of a page not stored yet.
  void getLinkData1(int page);
  // The retry of the failure dialog: the level the last shown download was
  // for, else the one after `current`.
  void retry(int current);

 private:
  // Fetches a page not stored yet; on success with `play`, builds `level`.
  void fetchPage(int page, bool showUi, int level, bool play);

  Play play_;
  // The level the last shown download was for: its retry asks for it again.
  int wantedLevel_ = 0;
};
