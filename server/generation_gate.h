#pragma once
// Who may wait for a page to be made. Each waiting request holds a worker,
// so without a bound one client asking random pages on many connections
// holds every worker and the generation queue, and other players' answers
// wait behind it. A client (an address, or the address a trusted proxy
// forwarded for) may have a few requests waiting at once, and all clients
// together a number well under the worker count; the rest are turned away
// at once, free to ask again.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace pebbleway_server {

class GenerationGate {
 public:
  GenerationGate(size_t perClient, size_t total) : perClient_(perClient), total_(total) {}

  enum class Verdict { Enter, ClientFull, AllFull };
  // Enter: the caller waits and must call leave() with the same client.
  Verdict enter(const std::string& client);
  void leave(const std::string& client);

  size_t waiting() const;
  size_t perClient() const { return perClient_; }
  size_t total() const { return total_; }

 private:
  const size_t perClient_;
  const size_t total_;
  mutable std::mutex mutex_;
  std::map<std::string, size_t> waitingOf_;
  size_t waiting_ = 0;
};

}  // namespace pebbleway_server
