#pragma once
// The log line of one answered request, in the server's own form or in
// nginx's "combined" form (which log tools read), and the time stamp every
// line starts with unless the journal keeps time itself.
#include <chrono>
#include <cstdint>
#include <string>

namespace pebbleway_server {

enum class LogFormat { Plain, Combined };

struct AccessEntry {
  std::chrono::system_clock::time_point when;
  // The client: ADDR:PORT, or the address a trusted proxy forwarded for
  // followed by " via ADDR:PORT".
  std::string client;
  std::string method, target, version;  // as the request line had them
  int status = 0;
  uint64_t bodyBytesSent = 0;
  bool cut = false;           // the client did not get the whole answer
  double milliseconds = -1;   // -1: not timed
  std::string referer, userAgent;
};

// RFC 3339 in UTC with milliseconds: 2027-01-03T15:30:17.123Z.
std::string rfc3339(std::chrono::system_clock::time_point when);

// Plain: [TIME ]CLIENT "METHOD TARGET VERSION" STATUS BYTES MS "AGENT"
// (a cut answer: "cut STATUS after BYTES body bytes"). Combined:
// ADDR - - [03/Jan/2027:15:30:17 +0000] "METHOD TARGET VERSION" STATUS BYTES
// "REFERER" "AGENT", always with its time. What a client sent is escaped,
// so it cannot forge a line.
std::string accessLine(const AccessEntry& entry, LogFormat format, bool withTime);

// `text` with control bytes, quotes, backslashes and non-ASCII bytes as \xNN,
// cut at `limit` bytes.
std::string printable(const std::string& text, size_t limit = 300);

}  // namespace pebbleway_server
