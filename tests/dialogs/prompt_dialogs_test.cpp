// The watch-video dialog and the download-failure dialog: the same panel
// with two answers, a pop to the background scale, and the back key.
#include <string>

#include "dialog_fixture.h"
#include "dialogs/dialog_download_faile.h"
#include "dialogs/dialog_show_video.h"
#include "res/util.h"

namespace {

using dialog_test::DialogTest;

// Drives the watch-video dialog with a callback that records "watch", so a test can tell a request
// for the video from a mere close. open() waits for the pop to end before it hands the dialog
// over. Tests of the layout, the pop and the default action create the dialog themselves, without
// a callback.
class ShowVideoTest : public DialogTest {
 protected:
  DialogShowVideo* open() {
    DialogShowVideo* d = DialogShowVideo::create([this] { events.push_back("watch"); });
    d->show();
    seconds(0.3f);
    return d;
  }
};

TEST_F(ShowVideoTest, YesRequestsTheVideoAndCloses) {
  DialogShowVideo* d = open();
  // mInstance points at the open dialog and has to be null again once it closes, however the
  // test's own pointer is used.
  EXPECT_EQ(DialogShowVideo::mInstance, d);
  tapOn(d->yesButton);
  EXPECT_EQ(events, std::vector<std::string>{"watch"});
  EXPECT_EQ(sound.calls, std::vector<std::string>{"play click_button.mp3"});
  EXPECT_FALSE(shown(d));
  EXPECT_EQ(DialogShowVideo::mInstance, nullptr);
}

TEST_F(ShowVideoTest, NoBackKeyAndOutsideTaps) {
  // "closes" and "clicks" are separate because the back key closes the dialog without the click
  // sound that the "No" button makes.
  struct Case {
    const char* way;
    bool closes, clicks;
  } cases[] = {{"no", true, true}, {"back", true, false}, {"outside", false, false}};
  for (const Case& c : cases) {
    sound.calls.clear();
    DialogShowVideo* d = open();
    std::string way = c.way;
    if (way == "no") tapOn(d->noButton);
    if (way == "back") key(eng::KeyCode::Back);
    if (way == "outside") tap({540, 200});
    EXPECT_EQ(shown(d), !c.closes) << way;
    EXPECT_EQ(sound.count("play click_button.mp3"), c.clicks ? 1 : 0) << way;
    // The outside tap leaves its dialog up, so it is removed here before another row or test opens
    // one.
    if (shown(d)) d->dismiss();
  }
  EXPECT_TRUE(events.empty());
}

TEST_F(ShowVideoTest, LayoutOfTheMessageAndButtons) {
  DialogShowVideo* d = DialogShowVideo::create();
  EXPECT_EQ(d->getContentSize(), eng::Size(900, 486));
  // The buttons sit 180 to either side of the middle of the 900 wide panel: 450 + 180 = 630 and
  // 450 - 180 = 270.
  EXPECT_EQ(d->yesButton->getPosition(), eng::Vec2(630, 123));
  EXPECT_EQ(d->noButton->getPosition(), eng::Vec2(270, 123));
  ASSERT_NE(captionOf(d->yesButton), nullptr);
  EXPECT_EQ(captionOf(d->yesButton)->getString(), "Yes");
  EXPECT_EQ(captionOf(d->yesButton)->getPosition(), eng::Vec2(134, 55));
  EXPECT_EQ(captionOf(d->noButton)->getString(), "No");
}

// The pop ends on the background scale, whatever the rescaling of the
// dialog did before it.
TEST_F(ShowVideoTest, PopEndsExactlyAtTheBackgroundScale) {
  app->bgScaleX = 0.8f;
  app->bgScaleY = 1.1f;
  DialogShowVideo* d = DialogShowVideo::create();
  Util::reScaleSprite(d, 1.0f, 0.5f);  // an uneven screen stretch
  d->show();
  // 0.15 s is the peak of the pop, 1.3 times the background scale: 0.8 becomes 1.04 and 1.1
  // becomes 1.43. The next 0.2 s covers the way back down.
  seconds(0.15f);
  EXPECT_NEAR(d->getScaleX(), 0.8f * 1.3f, 1e-4);
  EXPECT_NEAR(d->getScaleY(), 1.1f * 1.3f, 1e-4);
  seconds(0.2f);
  EXPECT_FLOAT_EQ(d->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(d->getScaleY(), 1.1f);
}

TEST_F(ShowVideoTest, YesAsksThePlayScreenForTheVideoByDefault) {
  // Without a callback the dialog uses the installed play screen calls, which the tests record
  // with the prefix "play screen ".
  DialogShowVideo* d = DialogShowVideo::create();
  d->show();
  seconds(0.3f);
  tapOn(d->yesButton);
  EXPECT_EQ(events, std::vector<std::string>{"play screen clickShowAds()"});
  EXPECT_FALSE(shown(d));
}

// Here two callbacks record the answers, "retry" for yes and "replay" for no. The mode given to
// open() chooses the form: 0 asks a question with two buttons, 1 is a notice with one.
class DownloadFaileTest : public DialogTest {
 protected:
  DialogDownloadFaile* open(const std::string& message, int mode) {
    DialogDownloadFaile* d = DialogDownloadFaile::create(
        message, mode, [this] { events.push_back("retry"); }, [this] { events.push_back("replay"); });
    d->show();
    seconds(0.1f);
    return d;
  }
};

TEST_F(DownloadFaileTest, RetryModeOffersYesAndNo) {
  DialogDownloadFaile* d = open("Get data error! Please check your connection.", 0);
  EXPECT_EQ(DialogDownloadFaile::mInstance, d);
  ASSERT_NE(d->messageLabel, nullptr);
  EXPECT_EQ(d->messageLabel->getString(), "Get data error! Please check your connection.");
  EXPECT_EQ(d->messageLabel->getPosition(), eng::Vec2(450, 343));
  EXPECT_LE(d->messageLabel->getContentSize().width, 750);
  EXPECT_TRUE(d->yesButton->isVisible());
  EXPECT_EQ(captionOf(d->yesButton)->getString(), "Yes");
  EXPECT_EQ(captionOf(d->noButton)->getString(), "No");
  EXPECT_EQ(d->yesButton->getPosition(), eng::Vec2(630, 123));
  EXPECT_EQ(d->noButton->getPosition(), eng::Vec2(270, 123));

  tapOn(d->yesButton);
  EXPECT_EQ(events, std::vector<std::string>{"retry"});
  EXPECT_FALSE(shown(d));
  EXPECT_EQ(DialogDownloadFaile::mInstance, nullptr);

  // Emptied so that the second dialog's answer is compared alone; the sounds are kept, and the
  // count of 2 below is one click from each dialog.
  events.clear();
  d = open("Get data error! Please check your connection.", 0);
  tapOn(d->noButton);
  EXPECT_EQ(events, std::vector<std::string>{"replay"});
  EXPECT_FALSE(shown(d));
  EXPECT_EQ(sound.count("play click_button.mp3"), 2);
}

TEST_F(DownloadFaileTest, NoticeModeShowsOneCentredOkThatActsLikeNo) {
  DialogDownloadFaile* d = open("Data is being updated, please wait for the system to update new data.", 1);
  EXPECT_FALSE(d->yesButton->isVisible());
  // With "Yes" hidden, the remaining button moves to the middle of the 900 wide panel.
  EXPECT_EQ(d->noButton->getPosition(), eng::Vec2(450, 123));
  EXPECT_EQ(captionOf(d->noButton)->getString(), "OK");
  tap(centreOf(d->yesButton));  // where "Yes" would be: hidden, so nothing
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(shown(d));
  tapOn(d->noButton);
  EXPECT_EQ(events, std::vector<std::string>{"replay"});
  EXPECT_FALSE(shown(d));
}

TEST_F(DownloadFaileTest, ButtonsAskThePlayScreenByDefault) {
  // Mode 1 has no row for yes, since that button is hidden and takes no taps there.
  struct Case {
    int mode;
    bool yes;
    const char* call;
  } cases[] = {{0, true, "play screen onClickRedownloadData()"},
               {0, false, "play screen replayGame()"},
               {1, false, "play screen replayGame()"}};
  for (const Case& c : cases) {
    events.clear();
    DialogDownloadFaile* d = DialogDownloadFaile::create("x", c.mode);
    d->show();
    frames(1);
    tapOn(c.yes ? d->yesButton : d->noButton);
    EXPECT_EQ(events, std::vector<std::string>{c.call}) << "mode " << c.mode << (c.yes ? " yes" : " no");
    EXPECT_FALSE(shown(d));
  }
}

// Back is a third way out next to yes and no: it closes either mode but calls neither callback and
// plays no click.
TEST_F(DownloadFaileTest, BackKeyClosesWithoutRetryOrReplay) {
  for (int mode : {0, 1}) {
    DialogDownloadFaile* d = open("x", mode);
    tap({540, 200});  // outside: taken, nothing happens
    EXPECT_TRUE(shown(d)) << "mode " << mode;
    key(eng::KeyCode::Back);
    EXPECT_FALSE(shown(d)) << "mode " << mode;
  }
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(sound.calls.empty());
}

TEST_F(DownloadFaileTest, RetryThatShowsTheOverlayLeavesTheScreenSwitchedOff) {
  // The retry opens the loading overlay on top; closing this dialog below
  // it must not switch the screen back on.
  BaseDialog* overlay = nullptr;
  // The callback runs within the tap and captures by reference, so `overlay` is set by the time
  // tapOn returns.
  DialogDownloadFaile* d = DialogDownloadFaile::create("x", 0, [&] {
    // A second download dialog plays the part of the overlay: what matters is only that another
    // dialog is on show when this one closes.
    overlay = DialogDownloadFaile::create("loading", 1);
    overlay->show();
  });
  d->show();
  frames(1);
  // Taken after the first dialog is up and before the tap, so a call that enables the screen at
  // any point of the closing changes the count.
  int enabledBefore = screen->enabled;
  tapOn(d->yesButton);
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(shown(d));
  EXPECT_TRUE(shown(overlay));
  // The dimming stays as well, because one dialog is still open above the screen.
  EXPECT_TRUE(dimmed());
  EXPECT_EQ(screen->enabled, enabledBefore);
}

}  // namespace
