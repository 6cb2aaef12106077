// Level pages: the packaged pages are read at once; a later page must be at
// hand in the page store, which sets aside a stored one that is not playable
// so that it is fetched again. The next page is fetched quietly ahead of
// time (page 21 from the last packaged page on).
#include <memory>

#include "app/progress.h"
#include "core/level_pages.h"
#include "core/progress_rules.h"
#include "dialogs/dialog_download_faile.h"
#include "eng/base/log.h"
#include "net/page_store.h"
#include "play/play_screen.h"

namespace {
constexpr int kFirstPrefetchLevel = 401;
const char* const kConnectionText = "Get data error! Please check your connection.";
const char* const kUpdatingText = "Data is being updated, please wait for the system to update new data.";

void showFailure(const char* text, int mode) {
  Progress::hide();
  if (DialogDownloadFaile* dialog = DialogDownloadFaile::create(text, mode)) dialog->show();
}

// Completions may arrive after the screen is gone; they only touch it while
// it is alive.
struct Alive {
  PlayScreen* screen = nullptr;
};
std::shared_ptr<Alive>& aliveScreen() {
  static std::shared_ptr<Alive> alive = std::make_shared<Alive>();
  return alive;
}
}  // namespace

void PlayScreen::getLinkData(int newLevel, bool showUi, bool play) {
  aliveScreen()->screen = this;
  if (newLevel <= core::kPackagedLevels) {
    if (play) readData(newLevel);
    if (newLevel >= kFirstPrefetchLevel) getLinkData1(core::kPackagedPages);
    return;
  }
  const int page = core::pageOfLevel(newLevel);
  if (net::PageStore::instance().playable(page)) {
    if (play) {
      readData(newLevel);
      getLinkData1(page + 1);
    }
    return;
  }
  fetchPage(page, showUi, newLevel, play);
}

void PlayScreen::getLinkData1(int page) {
  if (net::PageStore::instance().storedPlayable(page)) return;
  fetchPage(page, false, -1, false);
}

void PlayScreen::detachPageRequests() {
  if (aliveScreen()->screen == this) aliveScreen()->screen = nullptr;
}

// What the page is wanted for stays here; the fetch only reports what became
// of the page.
void PlayScreen::fetchPage(int page, bool showUi, int lvl, bool play) {
  aliveScreen()->screen = this;
  std::weak_ptr<Alive> alive = aliveScreen();
  if (showUi) {
    Progress::show(true);
    if (play && lvl > 0) wantedLevel = lvl;
  }
  // A quiet fetch of the same page may be under way: this one joins it.
  net::PageStore::instance().fetch(page, [alive, showUi, lvl, play](const net::PageFetchResult& result) {
    auto a = alive.lock();
    if (!a || !a->screen) return;
    if (result.stored) {
      if (showUi) Progress::hide();
      if (play && lvl > 0) {
        a->screen->readData(lvl);
        // As when the page was already stored: the next one comes quietly.
        a->screen->getLinkData1(result.page + 1);
      }
      return;
    }
    if (result.reason == net::PageFetchResult::Reason::NotReady) {
      if (showUi) showFailure(kUpdatingText, 1);
      return;
    }
    eng::log("page %d: download failed (%s)", result.page, result.detail.c_str());
    if (showUi) showFailure(kConnectionText, 0);
  });
}

void PlayScreen::onClickRedownloadData() {
  getLinkData(wantedLevel > 0 ? wantedLevel : core::levelAfter(level), true, true);
}
