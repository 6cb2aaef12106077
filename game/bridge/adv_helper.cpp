/*
 * Keeps the list of video sources and passes work between the game and the host. A list comes from
 * the store or the remote settings, and installing it prepares and requests its sources. Showing a
 * video walks that list from a rotating index, and the host's later reports pause or resume the
 * music before they reach the last asker. All state is static, so one asker and one rotation serve
 * the whole game.
 */
#include "bridge/adv_helper.h"

#include <cctype>
#include <climits>

#include "bridge/adv_gift_delegate.h"
#include "bridge/fir_helper.h"
#include "bridge/host_methods.h"
#include "eng/app/director.h"
#include "eng/base/log.h"
#include "eng/platform/store.h"
#include "eng/scene/scene.h"
#include "eng/time/action.h"
#include "res/sound.h"
#include "res/string_util.h"

// Source 0 stands in until a list is installed.
std::vector<int> AdvHelper::giftIds{0};
int AdvHelper::mCountShowGift = 0;
AdvGiftDelegate* AdvHelper::mGiftDelegate = nullptr;
std::set<int> AdvHelper::preparedIds;

namespace {

constexpr int kStateOpened = 2;
constexpr int kStateClosed = 4;
constexpr int kStateRewarded = 5;
constexpr float kResumeDelay = 0.1f;
constexpr int kResumeActionTag = 0x7e51;

// atoi's reading (leading blanks, a sign, digits, stop at the first other
// character) without its undefined behaviour on numbers out of range.
int leadingInt(const std::string& text) {
  // For example, " 12x" gives 12, "-7" gives -7, and "x" or an empty item gives 0.
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + (text[at] - '0');
    // Stopping only above INT_MAX + 1 keeps value within long long and still lets "-2147483648"
    // come out exactly.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool musicAllowed() { return eng::Store::instance().getBool(kKeySoundBg, true); }

// The resume waits on the application object (the one running scene) so
// that it runs on the engine clock and goes away with it.
void resumeMusicSoon() {
  eng::Node* owner = eng::Director::instance().getRunningScene();
  // With no scene to run the delay on, the music resumes at once.
  if (!owner) {
    resumeSoundBG();
    return;
  }
  // A second close report replaces the pending resume, so the music restarts once, 0.1 s after the
  // last report.
  owner->stopActionByTag(kResumeActionTag);
  eng::Action* resume =
      eng::Sequence::create(eng::DelayTime::create(kResumeDelay), eng::CallFunc::create([] { resumeSoundBG(); }));
  resume->setTag(kResumeActionTag);
  owner->runAction(resume);
}

}  // namespace

void AdvHelper::init() {
  // Not saved, since the text has just come from the store.
  setStepShowGift(eng::Store::instance().getString(kKeyGiftIds, "0"), false);
  FIRHelper::getIdxShowAds();
  mCountShowGift = 0;
}

void AdvHelper::setStepShowGift(const std::string& list, bool save) {
  std::vector<std::string> items = StringUtil::split(list, ',');
  if (!items.empty()) {
    giftIds.clear();
    for (const std::string& item : items) {
      int id = leadingInt(item);
      giftIds.push_back(id);
      // The insert succeeds only for an id not seen before, so initAds goes out once per id, while
      // the request below is repeated for each item.
      if (preparedIds.insert(id).second) bridge::callHostVoid(bridge::host_methods::initAds, {id});
      requestAdsGift(id);
    }
  }
  if (save) eng::Store::instance().setString(kKeyGiftIds, list);
}

bool AdvHelper::showGift(AdvGiftDelegate* delegate) {
  mGiftDelegate = delegate;
  const int n = static_cast<int>(giftIds.size());
  // A list replaced by a shorter one can leave the index past its end.
  if (mCountShowGift < 0 || mCountShowGift >= n) mCountShowGift = 0;

  bool shown = false;
  // With three sources and index 2 the order tried is 2, 0, 1.
  for (int i = 0; i < n && !shown; ++i) {
    int k = mCountShowGift + i;
    if (k >= n) k -= n;
    shown = showGiftWithType(giftIds[k]);
  }
  // Source 0 is the last resort, even when the list does not name it.
  if (!shown) shown = showGiftWithType(0);

  if (n > 0) {
    // The start moves by one whichever source played, and the next one is asked for a video ahead
    // of time.
    mCountShowGift = mCountShowGift + 1 >= n ? 0 : mCountShowGift + 1;
    requestAdsGift(giftIds[mCountShowGift]);
  }
  return shown;
}

bool AdvHelper::showGiftWithType(int id) {
  return bridge::callHostBool(bridge::host_methods::showAdsGift, {id});
}

void AdvHelper::requestAdsGift(int id) { bridge::callHostVoid(bridge::host_methods::requestAdsGift, {id}); }

void AdvHelper::onShowGift(int state, int value) {
  if (state == kStateOpened) {
    if (musicAllowed()) pauseSoundBG();
  } else if (state == kStateClosed || state == kStateRewarded) {
    if (musicAllowed()) resumeMusicSoon();
  }
  if (mGiftDelegate) mGiftDelegate->onShowGift(state, value);
}

void AdvHelper::forgetDelegate(AdvGiftDelegate* delegate) {
  // The comparison keeps an older asker's destruction from clearing a newer one.
  if (mGiftDelegate == delegate) mGiftDelegate = nullptr;
}
