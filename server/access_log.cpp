/*
 * Formats an AccessEntry into one line of text without writing it anywhere. accessLine builds the
 * request part first, shared by both formats, then branches: Combined returns early, Plain goes on
 * piece by piece. The request and header texts pass through printable, with quoted adding the
 * quotation marks and a dash for an empty text.
 */
#include "access_log.h"

#include <cstdio>
#include <ctime>

namespace pebbleway_server {

std::string printable(const std::string& text, size_t limit) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // The limit counts input bytes: as an escape takes four characters, 300 bytes can become 1200
  // before the dots.
  if (text.size() > limit) out += "...";
  return out;
}

namespace {

std::tm utc(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return parts;
}

std::string quoted(const std::string& text) { return "\"" + (text.empty() ? std::string("-") : printable(text)) + "\""; }

}  // namespace

std::string rfc3339(std::chrono::system_clock::time_point when) {
  const std::tm parts = utc(when);
  // The remainder is the part of a second that std::tm cannot hold: 1500 ms since the epoch is
  // second 1 and .500.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms));
  return text;
}

std::string accessLine(const AccessEntry& e, LogFormat format, bool withTime) {
  const std::string request = "\"" + printable(e.method) + " " + printable(e.target) +
                              (e.version.empty() ? "" : " " + printable(e.version)) + "\"";
  if (format == LogFormat::Combined) {
    const std::tm parts = utc(e.when);
    char time[40];
    std::strftime(time, sizeof time, "%d/%b/%Y:%H:%M:%S +0000", &parts);
    // Only the address: log tools read the first field as one.
    const std::string address = e.client.substr(0, e.client.find(' '));
    return address + " - - [" + time + "] " + request + " " + std::to_string(e.status) + " " +
           std::to_string(e.bodyBytesSent) + " " + quoted(e.referer) + " " + quoted(e.userAgent);
  }
  std::string line = withTime ? rfc3339(e.when) + " " : "";
  line += e.client + " " + request + " ";
  // Combined has no place for a cut answer or the time taken, so both appear only in this form.
  if (e.cut)
    line += "cut " + std::to_string(e.status) + " after " + std::to_string(e.bodyBytesSent) + " body bytes";
  else
    line += std::to_string(e.status) + " " + std::to_string(e.bodyBytesSent);
  // The dash stays for an answer that was not timed; 1.5 prints as 1.50ms.
  char timing[32] = "-";
  if (e.milliseconds >= 0) std::snprintf(timing, sizeof timing, "%.2fms", e.milliseconds);
  return line + " " + timing + " " + quoted(e.userAgent);
}

}  // namespace pebbleway_server
