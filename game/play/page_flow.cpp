#include "play/page_flow.h"

#include <memory>

#include "res/text_ids.h"
#include "res/res.h"
#include "app/progress.h"
#include "core/level_pages.h"
#include "core/progress_rules.h"
#include "dialogs/dialog_download_faile.h"
#include "eng/base/log.h"
#include "net/page_store.h"

namespace {
constexpr int kFirstPrefetchLevel = 401;

void showFailure(const std::string& text, int mode) {
  Progress::hide();
  if (DialogDownloadFaile* dialog = DialogDownloadFaile::create(text, mode)) dialog->show();
}

// Completions may arrive after the flow is gone; they only reach the flow
// that asked last, while it is alive.
struct Alive {
  PageFlow* flow = nullptr;
};
std::shared_ptr<Alive>& aliveFlow() {
  static std::shared_ptr<Alive> alive = std::make_shared<Alive>();
  return alive;
}
}  // namespace

PageFlow::PageFlow(Play play) : play_(std::move(play)) {}

PageFlow::~PageFlow() {
  if (aliveFlow()->flow == this) aliveFlow()->flow = nullptr;
}

void PageFlow::getLinkData(int newLevel, bool showUi, bool play) {
  aliveFlow()->flow = this;
  if (newLevel <= core::kPackagedLevels) {
    if (play) play_(newLevel);
    if (newLevel >= kFirstPrefetchLevel) getLinkData1(core::kPackagedPages);
    return;
  }
  const int page = core::pageOfLevel(newLevel);
  if (net::PageStore::instance().playable(page)) {
    if (play) {
      play_(newLevel);
      getLinkData1(page + 1);
    }
    return;
  }
  fetchPage(page, showUi, newLevel, play);
}

void PageFlow::getLinkData1(int page) {
  if (net::PageStore::instance().storedPlayable(page)) return;
  fetchPage(page, false, -1, false);
}

// What the page is wanted for stays here; the fetch only reports what became
// of the page.
void PageFlow::fetchPage(int page, bool showUi, int lvl, bool play) {
  aliveFlow()->flow = this;
  std::weak_ptr<Alive> alive = aliveFlow();
  if (showUi) {
    Progress::show(true);
    if (play && lvl > 0) wantedLevel_ = lvl;
  }
  // A quiet fetch of the same page may be under way: this one joins it.
  net::PageStore::instance().fetch(page, [alive, showUi, lvl, play](const net::PageFetchResult& result) {
    auto a = alive.lock();
    if (!a || !a->flow) return;
    if (result.stored) {
      if (showUi) Progress::hide();
      if (play && lvl > 0) {
        a->flow->play_(lvl);
        // As when the page was already stored: the next one comes quietly.
        a->flow->getLinkData1(result.page + 1);
      }
      return;
    }
    if (result.reason == net::PageFetchResult::Reason::NotReady) {
      if (showUi) showFailure(Res::getString(text_id::kUpdatingData), 1);
      return;
    }
    eng::log("page %d: download failed (%s)", result.page, result.detail.c_str());
    if (showUi) showFailure(Res::getString(text_id::kConnectionError), 0);
  });
}

void PageFlow::retry(int current) { getLinkData(wantedLevel_ > 0 ? wantedLevel_ : core::levelAfter(current), true, true); }
