// The content server's hook into page generation: a page link for a page
// past the committed ones waits for the page maker (and so does a request
// for the page itself), which is then read from the cache folder like a
// committed page.
#include <limits>

#include "content_server.h"
#include "page_maker.h"

namespace pebbleway_server {

bool ContentServer::startGeneration(std::string& error) {
  if (options_.generation.cacheDir.empty() || maker_) return true;
  maker_ = std::make_unique<PageMaker>(options_.generation, generatedPageMaker(options_.generation.contentSeed),
                                       [this](const std::string& line) { log(line); });
  if (maker_->start(error)) return true;
  maker_.reset();
  return false;
}

void ContentServer::stopGeneration() {
  if (maker_) maker_->stop();
}

void ContentServer::notePageAsked(int page) {
  // A player asking for page p soon asks for p + 1.
  if (maker_ && page < std::numeric_limits<int>::max()) maker_->prefetch(page + 1);
}

bool ContentServer::generatedPageReady(int page) {
  if (!maker_) return false;
  return maker_->inRange(page) && maker_->request(page) == PageMaker::Outcome::Ready;
}

}  // namespace pebbleway_server
