#pragma once
// The two requests the game makes to its content server: their fixed paths
// and queries, and the full URL on one of its hosts.
#include <string>

namespace net {

inline constexpr const char* kUpdateCheckPath = "/paymentgame/naptien/getverupdate";
inline constexpr const char* kPageLinkPath = "/MiniGame/quarryservice/getpebbleway";
// The platform the update check names, so a configuration can tell them
// apart: the desktop stands in for the phone's application; the page in a
// browser says "web".
#if defined(__EMSCRIPTEN__)
inline constexpr const char* kUpdatePlatform = "web";
#else
inline constexpr const char* kUpdatePlatform = "ANDROID";
#endif
inline constexpr int kGameVersion = 102;

// "/paymentgame/naptien/getverupdate?platform=..&lang=..&gameid=..&version=.."
std::string updateCheckPath(const std::string& platform, const std::string& lang, int gameId, int version);
// "/MiniGame/quarryservice/getpebbleway?page=N"
std::string pageLinkPath(int page);
// "scheme://host:port" (the build settings' content scheme) followed by the
// path and query.
std::string contentUrl(const std::string& host, int port, const std::string& pathAndQuery);
inline constexpr const char* kPrivacyPolicyPath = "/policy/privacy.html";
// The privacy policy's address: the settings' own, else the page the
// content server serves.
std::string privacyPolicyUrl();

}  // namespace net
