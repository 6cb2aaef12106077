// Level pages: the packaged pages are read at once; a later page must have
// been stored in the writable directory, and one stored there that is not
// playable is set aside and fetched again. The next page is fetched quietly
// ahead of time (page 21 from the last packaged page on).
#include <memory>

#include "app/progress.h"
#include "app/settings.h"
#include "core/level_pages.h"
#include "core/progress_rules.h"
#include "dialogs/dialog_download_faile.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "net/content_paths.h"
#include "net/data_loader.h"
#include "net/page_check.h"
#include "net/page_link.h"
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
  if (net::keepStoredPage(storedPagePath(page))) {
    if (play) {
      readData(newLevel);
      getLinkData1(page + 1);
    }
    return;
  }
  requestPageLink(page, showUi, newLevel, play);
}

void PlayScreen::getLinkData1(int page) {
  if (net::keepStoredPage(storedPagePath(page))) return;
  requestPageLink(page, false, -1, false);
}

// The first of the two requests: where the page file is, on the fallback host.
void PlayScreen::requestPageLink(int page, bool showUi, int lvl, bool play) {
  aliveScreen()->screen = this;
  std::weak_ptr<Alive> alive = aliveScreen();
  const BuildSettings& settings = buildSettings();
  std::string url = net::contentUrl(settings.fallbackHost, settings.contentPort, net::pageLinkPath(page));
  DataLoader::loadData(
      url, [alive, showUi] { if (auto a = alive.lock(); a && a->screen) a->screen->preLoadData(showUi); },
      [alive, showUi, page, lvl, play] {
        if (auto a = alive.lock(); a && a->screen) a->screen->loadDataFailed(showUi, page, lvl, play);
      },
      [alive, showUi, page, lvl, play](const char* body, int32_t length) {
        if (auto a = alive.lock(); a && a->screen) {
          a->screen->getLinkDone(std::string(body, static_cast<size_t>(length)), showUi, page, lvl, play);
        }
      },
      true);
}

void PlayScreen::detachPageRequests() {
  if (aliveScreen()->screen == this) aliveScreen()->screen = nullptr;
}

void PlayScreen::preLoadData(bool showUi) {
  if (showUi) Progress::show(true);
}

void PlayScreen::getLinkDone(const std::string& response, bool showUi, int page, int lvl, bool play) {
  net::PageLink link = net::parsePageLink(response);
  switch (link.kind) {
    case net::PageLink::Kind::Url:
      downloadData(link.url, showUi, page, lvl, play);
      break;
    case net::PageLink::Kind::NoUrl:
      eng::log("page %d is not on the content server yet", page);
      if (showUi) showFailure(kUpdatingText, 1);
      break;
    case net::PageLink::Kind::NotJson:
    case net::PageLink::Kind::BadUrl:
      loadDataFailed(showUi, page, lvl, play);
      break;
  }
}

void PlayScreen::downloadData(const std::string& url, bool showUi, int page, int lvl, bool play) {
  std::weak_ptr<Alive> alive = aliveScreen();
  DataLoader::loadData(
      url, nullptr,
      [alive, showUi, page, lvl, play] {
        if (auto a = alive.lock(); a && a->screen) a->screen->loadDataFailed(showUi, page, lvl, play);
      },
      [alive, showUi, page, lvl, play](const char* body, int32_t length) {
        if (auto a = alive.lock(); a && a->screen) {
          a->screen->loadDataSuccess(std::string(body, static_cast<size_t>(length)), showUi, page, lvl, play);
        }
      },
      false);
}

void PlayScreen::loadDataSuccess(const std::string& response, bool showUi, int page, int lvl, bool play) {
  // A stored page is used for good: store only a page of playable levels.
  if (!net::isLevelPage(response)) {
    eng::log("page %d: the server's answer is not a level page; nothing stored", page);
    loadDataFailed(showUi, page, lvl, play);
    return;
  }
  if (!eng::Files::instance().writeText(storedPagePath(page), response)) {
    eng::log("page %d: could not store the downloaded page", page);
    loadDataFailed(showUi, page, lvl, play);
    return;
  }
  if (showUi) Progress::hide();
  if (play && lvl > 0) {
    readData(lvl);
    // As when the page was already stored: the next one comes quietly.
    getLinkData1(page + 1);
  }
}

void PlayScreen::loadDataFailed(bool showUi, int page, int, bool) {
  eng::log("page %d: download failed", page);
  if (showUi) showFailure(kConnectionText, 0);
}

void PlayScreen::onClickRedownloadData() { getLinkData(core::levelAfter(level), true, true); }
