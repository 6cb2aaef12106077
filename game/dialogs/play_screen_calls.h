#pragma once
// What the dialogs ask of the play screen under them (the manager's current
// screen). Each call is logged and dropped when the current screen is not
// the play screen.
namespace play_screen_calls {

// Level selection: open level n (showAdsFull(false, n, 0)).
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
