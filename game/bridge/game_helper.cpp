/*
 * Forwards each request to the host under a fixed method key, except shareText, which does
 * nothing; getHeightNavigation is the one call that brings a value back.
 */
#include "bridge/game_helper.h"

#include "bridge/host_methods.h"

using namespace bridge;

void GameHelper::openWeb(const std::string& url) { callHostVoid(host_methods::openWeb, {url}); }

void GameHelper::rate() { callHostVoid(host_methods::rate); }

int GameHelper::getHeightNavigation() { return callHostInt(host_methods::getHeightNavigation); }

void GameHelper::logFIREventSelectContent(const std::string& type, const std::string& id) {
  callHostVoid(host_methods::logFIREventSelectContent, {type, id});
}

void GameHelper::shareText(const std::string& text) {}
