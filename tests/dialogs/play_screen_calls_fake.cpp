// The dialogs' calls into the play screen, recorded instead of made: these
// tests run the dialogs over a plain screen, without the play screen.
#include <string>

#include "dialog_fixture.h"
#include "dialogs/play_screen_calls.h"

namespace dialog_test {
std::vector<std::string>* playScreenCalls = nullptr;
}

namespace {
void note(const std::string& call) {
  if (dialog_test::playScreenCalls) dialog_test::playScreenCalls->push_back("play screen " + call);
}
std::string flag(bool b) { return b ? "true" : "false"; }
}  // namespace


// Installed before any test runs; the real answers come with the play
// screen, which these tests leave out.
const bool kRecorded = (play_screen_calls::install({
                            .startLevel = [](int level) { note("showAdsFull(false, " + std::to_string(level) + ", 0)"); },
                            .loadLevel =
                                [](int level, bool showUi, bool play) {
                                  note("getLinkData(" + std::to_string(level) + ", " + flag(showUi) + ", " +
                                       flag(play) + ")");
                                },
                            .requestVideo = [] { note("clickShowAds()"); },
                            .retryDownload = [] { note("onClickRedownloadData()"); },
                            .replayLevel = [] { note("replayGame()"); },
                        }),
                        true);
