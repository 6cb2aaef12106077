#pragma once
// What the server has done, for /metrics in Prometheus' text format:
// answers by status class, page links by outcome, requests refused by each
// cap, and the page maker's generations (counts, time histogram, queue).
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace pebbleway_server {

// The page maker's side (see PageMaker::stats()).
struct GenerationStats {
  static constexpr std::array<double, 8> kBuckets = {0.25, 0.5, 1, 2, 5, 10, 30, 60};  // seconds
  uint64_t made = 0, failed = 0, cut = 0;
  std::array<uint64_t, kBuckets.size()> atMost{};  // generations that took at most each bucket, made or not
  uint64_t timed = 0;
  double seconds = 0;
  size_t queued = 0;   // pages waiting for a generator
  size_t running = 0;  // pages being made
};

class ServerMetrics {
 public:
  enum class LinkOutcome { Linked, NotThere, Busy, Bad, kCount };
  enum class Cap { Connections, ClientWaits, AllWaits, kCount };

  void countAnswer(int status);
  void countLink(LinkOutcome outcome) { ++links_[static_cast<size_t>(outcome)]; }
  void countRefusal(Cap cap) { ++refusals_[static_cast<size_t>(cap)]; }

  // The exposition text; `generation` null when the server makes no pages.
  std::string text(const GenerationStats* generation, size_t waitingForPages) const;

 private:
  std::array<std::atomic<uint64_t>, 5> answers_{};  // 1xx .. 5xx
  std::array<std::atomic<uint64_t>, static_cast<size_t>(LinkOutcome::kCount)> links_{};
  std::array<std::atomic<uint64_t>, static_cast<size_t>(Cap::kCount)> refusals_{};
};

}  // namespace pebbleway_server
