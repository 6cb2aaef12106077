/*
 * Keeps a total and a count per client in step under one mutex, each Enter undone by one leave().
 */
#include "generation_gate.h"

namespace pebbleway_server {

GenerationGate::Verdict GenerationGate::enter(const std::string& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked first, so a full gate adds no map entry.
  if (waiting_ >= total_) return Verdict::AllFull;
  size_t& mine = waitingOf_[client];
  if (mine >= perClient_) return Verdict::ClientFull;
  ++mine;
  ++waiting_;
  return Verdict::Enter;
}

void GenerationGate::leave(const std::string& client) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = waitingOf_.find(client);
  if (it == waitingOf_.end() || it->second == 0) return;
  --waiting_;
  // Dropped at zero, so the map does not keep departed clients.
  if (--it->second == 0) waitingOf_.erase(it);
}

size_t GenerationGate::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

}  // namespace pebbleway_server
