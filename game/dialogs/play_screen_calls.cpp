#include "dialogs/play_screen_calls.h"

#include "app/application_manager.h"
#include "eng/base/log.h"
#include "play/play_screen.h"

namespace play_screen_calls {

namespace {
PlayScreen* playScreen(const char* who) {
  ApplicationManager* manager = ApplicationManager::current();
  auto* play = dynamic_cast<PlayScreen*>(manager ? manager->getCurrentScreen() : nullptr);
  if (!play) eng::log("%s: the current screen is not the play screen", who);
  return play;
}
}  // namespace

void startLevel(int level) {
  if (PlayScreen* p = playScreen("DialogSelectLevel")) p->showAdsFull(false, level, 0);
}

void loadLevel(int level, bool showUi, bool play) {
  if (PlayScreen* p = playScreen("DialogWinGame")) p->getLinkData(level, showUi, play);
}

void requestVideo() {
  if (PlayScreen* p = playScreen("DialogShowVideo")) p->clickShowAds();
}

void retryDownload() {
  if (PlayScreen* p = playScreen("DialogDownloadFaile")) p->onClickRedownloadData();
}

void replayLevel() {
  if (PlayScreen* p = playScreen("DialogDownloadFaile")) p->replayGame();
}

}  // namespace play_screen_calls
