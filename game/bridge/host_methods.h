#pragma once
// Every host method the game calls, with the exact class path, name and
// signature the host application exports and the failure line the game
// prints when one is missing. Host layers register under these same keys.
#include "bridge/host_call.h"

namespace bridge {

inline constexpr const char* kAdsClass = "com/games/helper/ads/AdsHelper";
inline constexpr const char* kFirClass = "com/games/helper/fir/FIRDatabaseHelper";
inline constexpr const char* kGameClass = "com/games/helper/game/GameHelper";

namespace host_methods {

// Rewarded videos.
inline constexpr HostMethodRef initAds{kAdsClass, "initAds", "(I)V", kMissingMethodLine, "initAds"};
inline constexpr HostMethodRef requestAdsGift{kAdsClass, "requestAdsGift", "(I)V", kMissingMethodLine,
                                              "requestAdsGift"};
inline constexpr HostMethodRef showAdsGift{kAdsClass, "showAdsGift", "(I)Z", kMissingMethodLine,
                                           "showAdsGift"};

// Remote settings.
inline constexpr HostMethodRef getIdxShowAds{kFirClass, "getIdxShowAds", "()V", kMissingMethodLine,
                                             "getIdxShowAds"};

// Game services. The rating page has always been reported under its older name.
inline constexpr HostMethodRef openWeb{kGameClass, "openWeb", "(Ljava/lang/String;)V",
                                       kMissingGameMethodLine, "openWeb"};
inline constexpr HostMethodRef rate{kGameClass, "rate", "()V", kMissingGameMethodLine, "linkToStore"};
inline constexpr HostMethodRef getHeightNavigation{kGameClass, "getHeightNavigation", "()I",
                                                   kMissingGameMethodLine, "getHeightNavigation"};
inline constexpr HostMethodRef logFIREventSelectContent{
    kGameClass, "logFIREventSelectContent", "(Ljava/lang/String;Ljava/lang/String;)V",
    kMissingGameMethodLine, "logFIREventSelectContent"};

}  // namespace host_methods
}  // namespace bridge
