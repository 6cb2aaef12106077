#pragma once
// What the dialogs ask of the play screen under them. The play layer answers
// (it installs its answers when a play screen is made); until then, a call
// is logged and dropped, as is one that finds the current screen is not the
// play screen.
#include <functional>

namespace play_screen_calls {

struct Answers {
  std::function<void(int level)> startLevel;
  std::function<void(int level, bool showUi, bool play)> loadLevel;
  std::function<void()> requestVideo;
  std::function<void()> retryDownload;
  std::function<void()> replayLevel;
};
// Replaces the answers (all of them; an empty one drops its call).
void install(Answers answers);

// Level selection: open level n (getLinkData(n, true, true)).
void startLevel(int level);
// Level complete: load a level (getLinkData(level, showUi, play)).
void loadLevel(int level, bool showUi, bool play);
// Watch-video dialog: request a rewarded video (clickShowAds()).
void requestVideo();
// Download failure: fetch the missing page again (onClickRedownloadData()).
void retryDownload();
// Download failure: go on with the current level (replayGame()).
void replayLevel();

}  // namespace play_screen_calls
