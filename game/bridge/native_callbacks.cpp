/*
 * Receives the host's calls and passes them on: a video report goes to AdvHelper, a settings
 * answer to FIRHelper, and the two scale getters read the engine's view. The onSendSms and
 * setTimeSubmit entries only write a log line and drop their argument.
 */
#include "bridge/native_callbacks.h"

#include <string>

#include "bridge/adv_helper.h"
#include "bridge/fir_helper.h"
#include "eng/base/view.h"
#include "eng/base/log.h"

namespace {

// A std::string must not be built from null, hence the test; the copy also makes the handlers
// independent of how long the host keeps its buffer.
std::string copyText(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

void Java_com_games_helper_ads_AdsHelper_onShowGift(void* env, void* clazz, int state, int value) {
  eng::log("Adv: onShowGift");
  AdvHelper::onShowGift(state, value);
}

void Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(void* env, void* clazz, const char* first,
                                                                  const char* gift, const char* third,
                                                                  int version, int seconds) {
  FIRHelper::onGetStepShowAds(copyText(first), copyText(gift), copyText(third), version, seconds);
}

void Java_com_games_helper_game_GameHelper_onSendSms(void* env, void* clazz, int result) {
  eng::log("Adv: _onSendSms0");
}

void Java_com_games_helper_game_GameHelper_setTimeSubmit(void* env, void* clazz, int time) {
  eng::log("Adv: _setTimeSubmit");
}

float Java_com_games_helper_game_GameHelper_getRenderScaleX(void* env, void* clazz) {
  return eng::View::instance().getScaleX();
}

float Java_com_games_helper_game_GameHelper_getRenderScaleY(void* env, void* clazz) {
  return eng::View::instance().getScaleY();
}
