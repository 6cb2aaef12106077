#pragma once
// The entry points the host application calls, under the plain names its
// native-method binding looks for. The first two parameters stand where the
// host passes its environment and class; they are never read here. Texts
// arrive as zero-terminated strings (null reads as empty) and are copied
// before the handlers run. The host calls them on the engine's main thread.

#define PEBBLEWAY_NATIVE extern "C" __attribute__((visibility("default")))

PEBBLEWAY_NATIVE void Java_com_games_helper_ads_AdsHelper_onShowGift(void* env, void* clazz, int state, int value);
PEBBLEWAY_NATIVE void Java_com_games_helper_fir_FIRDatabaseHelper_onGetStepShowAds(
    void* env, void* clazz, const char* first, const char* gift, const char* third, int version, int seconds);
PEBBLEWAY_NATIVE void Java_com_games_helper_game_GameHelper_onSendSms(void* env, void* clazz, int result);
PEBBLEWAY_NATIVE void Java_com_games_helper_game_GameHelper_setTimeSubmit(void* env, void* clazz, int time);
PEBBLEWAY_NATIVE float Java_com_games_helper_game_GameHelper_getRenderScaleX(void* env, void* clazz);
PEBBLEWAY_NATIVE float Java_com_games_helper_game_GameHelper_getRenderScaleY(void* env, void* clazz);
