/*
 * Builds request paths and full addresses by joining strings, with the scheme taken from the build
 * settings. Values go in as given, without percent-encoding, so text arguments must already be fit
 * for a query.
 */
#include "net/content_paths.h"

#include "net/settings.h"

namespace net {

std::string updateCheckPath(const std::string& platform, const std::string& lang, int gameId, int version) {
  return std::string(kUpdateCheckPath) + "?platform=" + platform + "&lang=" + lang +
         "&gameid=" + std::to_string(gameId) + "&version=" + std::to_string(version);
}

std::string pageLinkPath(int page) { return std::string(kPageLinkPath) + "?page=" + std::to_string(page); }

// Nothing is put between port and path, so pathAndQuery must start with a slash.
std::string contentUrl(const std::string& host, int port, const std::string& pathAndQuery) {
  return buildSettings().contentScheme + "://" + host + ":" + std::to_string(port) + pathAndQuery;
}

std::string privacyPolicyUrl() {
  const BuildSettings& settings = buildSettings();
  if (!settings.privacyPolicyUrl.empty()) return settings.privacyPolicyUrl;
  return contentUrl(settings.primaryHost, settings.contentPort, kPrivacyPolicyPath);
}

}  // namespace net
