/*
 * Keeps one table of functions through which dialogs reach the play screen without including it.
 * Each call looks up its entry when made, so a newly installed table takes effect at once, and an
 * empty entry leads to a log line naming the dialog that asked.
 */
#include "dialogs/play_screen_calls.h"

#include "eng/base/log.h"

namespace play_screen_calls {

namespace {
// Built on first use, so install works however early it is called.
Answers& answers() {
  static Answers installed;
  return installed;
}
void dropped(const char* who) { eng::log("%s: no play screen answers", who); }
}  // namespace

void install(Answers a) { answers() = std::move(a); }

void startLevel(int level) {
  if (answers().startLevel) answers().startLevel(level);
  else dropped("DialogSelectLevel");
}

void loadLevel(int level, bool showUi, bool play) {
  if (answers().loadLevel) answers().loadLevel(level, showUi, play);
  else dropped("DialogWinGame");
}

void requestVideo() {
  if (answers().requestVideo) answers().requestVideo();
  else dropped("DialogShowVideo");
}

void retryDownload() {
  if (answers().retryDownload) answers().retryDownload();
  else dropped("DialogDownloadFaile");
}

void replayLevel() {
  if (answers().replayLevel) answers().replayLevel();
  else dropped("DialogDownloadFaile");
}

}  // namespace play_screen_calls
