// The play screen's answers to what the dialogs ask of it: each goes to the
// manager's current screen when that is the play screen.
#include "app/application_manager.h"
#include "dialogs/play_screen_calls.h"
#include "eng/base/log.h"
#include "play/play_screen.h"

namespace {

PlayScreen* playScreen(const char* who) {
  ApplicationManager* manager = ApplicationManager::current();
  auto* play = dynamic_cast<PlayScreen*>(manager ? manager->getCurrentScreen() : nullptr);
  if (!play) eng::log("%s: the current screen is not the play screen", who);
  return play;
}

}  // namespace

void PlayScreen::installAnswers() {
  play_screen_calls::install({
      // The same way as the next-level button: a page not at hand comes
      // under the loading overlay, and the board stays as it is until it
      // is stored (or a failure message offers the retry).
      .startLevel = [](int level) {
        if (PlayScreen* p = playScreen("DialogSelectLevel")) p->getLinkData(level, true, true);
      },
      .loadLevel = [](int level, bool showUi, bool play) {
        if (PlayScreen* p = playScreen("DialogWinGame")) p->getLinkData(level, showUi, play);
      },
      .requestVideo = [] {
        if (PlayScreen* p = playScreen("DialogShowVideo")) p->clickShowAds();
      },
      .retryDownload = [] {
        if (PlayScreen* p = playScreen("DialogDownloadFaile")) p->onClickRedownloadData();
      },
      .replayLevel = [] {
        if (PlayScreen* p = playScreen("DialogDownloadFaile")) p->replayGame();
      },
  });
}
