/*
 * Keeps running counts in atomic arrays and writes them out on request as Prometheus text.
 * Handlers bump one slot per event through the count methods; text() loads the slots one by one,
 * so a scrape taken under load may mix slightly different moments. The page maker's figures are
 * not held here but come in as a GenerationStats, and every value passes through the two helpers,
 * family() for the header and sample() for the line.
 */
#include "server_metrics.h"

#include <cstdio>

namespace pebbleway_server {

namespace {

void family(std::string& out, const char* name, const char* type, const char* help) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// Values travel as double, so counts are exact up to 2^53. With %.17g a whole count such as 1234
// prints as 1234, without a decimal point, and a fraction keeps its full precision.
void sample(std::string& out, const std::string& name, const std::string& labels, double value) {
  char number[40];
  std::snprintf(number, sizeof number, "%.17g", value);
  out += name + (labels.empty() ? "" : "{" + labels + "}") + " " + number + "\n";
}

}  // namespace

void ServerMetrics::countAnswer(int status) {
  // 404 / 100 - 1 gives slot 3, which text() labels 4xx. A status outside 100 to 599 has no slot
  // and is left uncounted.
  if (status >= 100 && status < 600) ++answers_[static_cast<size_t>(status / 100 - 1)];
}

std::string ServerMetrics::text(const GenerationStats* g, size_t waitingForPages) const {
  std::string out;
  family(out, "pebbleway_requests_total", "counter", "Answers sent, by status class.");
  for (size_t i = 0; i < answers_.size(); ++i)
    sample(out, "pebbleway_requests_total", "class=\"" + std::to_string(i + 1) + "xx\"", answers_[i].load());

  family(out, "pebbleway_page_links_total", "counter", "Page link answers, by outcome.");
  // Indexed by LinkOutcome's numeric value, so the order must follow the enumerators, and a new
  // one needs its label here.
  const char* outcomes[] = {"linked", "not_there", "busy", "bad_request"};
  for (size_t i = 0; i < links_.size(); ++i)
    sample(out, "pebbleway_page_links_total", std::string("outcome=\"") + outcomes[i] + "\"", links_[i].load());

  family(out, "pebbleway_refused_total", "counter", "Requests and connections turned away at once by a cap.");
  // Same pairing, with the order of Cap.
  const char* caps[] = {"connections", "client_generation_waits", "generation_waits"};
  for (size_t i = 0; i < refusals_.size(); ++i)
    sample(out, "pebbleway_refused_total", std::string("cap=\"") + caps[i] + "\"", refusals_[i].load());

  family(out, "pebbleway_generation_waiting", "gauge", "Requests waiting for a page to be made.");
  sample(out, "pebbleway_generation_waiting", "", static_cast<double>(waitingForPages));
  if (!g) return out;
  family(out, "pebbleway_generation_queue_length", "gauge", "Pages waiting for a generator.");
  sample(out, "pebbleway_generation_queue_length", "", static_cast<double>(g->queued));
  family(out, "pebbleway_generation_running", "gauge", "Pages being made.");
  sample(out, "pebbleway_generation_running", "", static_cast<double>(g->running));
  family(out, "pebbleway_generations_total", "counter", "Generations ended, by result.");
  sample(out, "pebbleway_generations_total", "result=\"made\"", static_cast<double>(g->made));
  sample(out, "pebbleway_generations_total", "result=\"failed\"", static_cast<double>(g->failed));
  sample(out, "pebbleway_generations_total", "result=\"cut\"", static_cast<double>(g->cut));
  family(out, "pebbleway_generation_seconds", "histogram", "Time each generation took, made or not.");
  // atMost[i] is already cumulative, as a histogram's buckets must be: a 3 second run belongs in
  // le="5" and in each larger bucket.
  for (size_t i = 0; i < GenerationStats::kBuckets.size(); ++i) {
    char le[16];
    std::snprintf(le, sizeof le, "%g", GenerationStats::kBuckets[i]);
    sample(out, "pebbleway_generation_seconds_bucket", std::string("le=\"") + le + "\"",
           static_cast<double>(g->atMost[i]));
  }
  sample(out, "pebbleway_generation_seconds_bucket", "le=\"+Inf\"", static_cast<double>(g->timed));
  sample(out, "pebbleway_generation_seconds_sum", "", g->seconds);
  sample(out, "pebbleway_generation_seconds_count", "", static_cast<double>(g->timed));
  return out;
}

}  // namespace pebbleway_server
