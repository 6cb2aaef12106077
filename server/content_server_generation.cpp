// The content server's hook into page generation: a page link for a page
// past the committed ones waits for the page maker (and so does a request
// for the page itself), which is then read from the cache folder like a
// committed page.
#include <limits>

#include "content_server.h"
#include <httplib.h>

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

ContentServer::Generated ContentServer::awaitGeneratedPage(const httplib::Request& req, int page) {
  if (!maker_ || !maker_->inRange(page)) return Generated::NotThere;
  if (maker_->isMade(page)) return Generated::Ready;
  if (stopping_) return Generated::Busy;
  const std::string client = clientOf(req);
  const GenerationGate::Verdict verdict = gate_->enter(client);
  if (verdict != GenerationGate::Verdict::Enter) {
    metrics_.countRefusal(verdict == GenerationGate::Verdict::ClientFull ? ServerMetrics::Cap::ClientWaits
                                                                         : ServerMetrics::Cap::AllWaits);
    size_t heldBack = 0;
    if (gateLog_.allow(heldBack))
      warn(client + " asked for page " + std::to_string(page) + ": refused, " +
          (verdict == GenerationGate::Verdict::ClientFull
               ? std::to_string(gate_->perClient()) + " of its requests already wait for pages"
               : std::to_string(gate_->total()) + " requests already wait for pages") +
          (heldBack ? " (" + std::to_string(heldBack) + " more refused since the last line)" : ""));
    return Generated::Busy;
  }
  const PageMaker::Outcome outcome = maker_->request(page);
  gate_->leave(client);
  switch (outcome) {
    case PageMaker::Outcome::Ready: return Generated::Ready;
    case PageMaker::Outcome::Pending:
    case PageMaker::Outcome::Failed: return stopping_ ? Generated::Busy : Generated::NotThere;
    case PageMaker::Outcome::Refused:
    case PageMaker::Outcome::BackingOff: return Generated::Busy;
  }
  return Generated::NotThere;
}

}  // namespace pebbleway_server
