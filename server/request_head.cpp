#include "request_head.h"

#include <algorithm>
#include <cstring>

#include "deadline_stream.h"
#include "public_base.h"

namespace pebbleway_server {

namespace {

// A client may send a few empty lines between requests (some do after a
// body); more than this is not a request.
constexpr int kEmptyLinesBefore = 8;
constexpr size_t kChunkLineLimit = 1024;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// The line without its end; a bare LF counts as CRLF.
std::string content(const std::string& line) {
  size_t end = line.size();
  if (end > 0 && line[end - 1] == '\n') --end;
  if (end > 0 && line[end - 1] == '\r') --end;
  return line.substr(0, end);
}

bool parseDecimal(const std::string& text, uint64_t& value) {
  // Eighteen digits stay below 10^18, well within uint64_t.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// Content-Length and Transfer-Encoding, as a server that answers them
// alike must read them: a length must be one plain decimal number, a coding
// "chunked", and one request may not carry both or either twice.
void readFraming(const std::string& name, const std::string& value, int& lengths, int& codings,
                 RequestHead& head) {
  if (name == "content-length") {
    ++lengths;
    // A bad length replaces an earlier 501, while a 501 does not replace another refusal.
    if (!parseDecimal(value, head.length)) head.refusal = 400;
  } else if (name == "transfer-encoding") {
    ++codings;
    if (lower(value) != "chunked" && head.refusal == 0) head.refusal = 501;
  }
}

}  // namespace

namespace {

// What may start a request: the first letter of a method, as the nginx site
// takes it, or the end of an empty line.
bool canStartRequest(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == '-' || c == '\r' || c == '\n'; }

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && lower(std::string(text.substr(0, prefix.size()))) == prefix;
}

// "GET http://name/path HTTP/1.1" becomes "GET /path HTTP/1.1" and
// `authority` "name"; any other line stays as it is.
std::string originForm(const std::string& requestLine, std::string& authority) {
  const size_t first = requestLine.find(' ');
  if (first == std::string::npos) return requestLine;
  const size_t last = requestLine.rfind(' ');
  std::string_view target(requestLine.data() + first + 1, last > first ? last - first - 1 : requestLine.size() - first - 1);
  size_t scheme = 0;
  if (startsWithNoCase(target, "http://")) scheme = 7;
  else if (startsWithNoCase(target, "https://")) scheme = 8;
  else return requestLine;
  const size_t pathAt = target.find_first_of("/?", scheme);
  authority = std::string(target.substr(scheme, pathAt == std::string_view::npos ? std::string_view::npos : pathAt - scheme));
  std::string path = pathAt == std::string_view::npos ? "/" : std::string(target.substr(pathAt));
  if (path.front() == '?') path = "/" + path;
  return requestLine.substr(0, first + 1) + path + (last > first ? requestLine.substr(last) : "");
}

}  // namespace

void readRequestHead(DeadlineStream& stream, RequestHead& head) {
  head = RequestHead{};
  std::string line;
  for (int skipped = 0;; ++skipped) {
    char next = 0;
    if (stream.peek(next) && !canStartRequest(next)) {
      // The library answers 400 to a line that is no request line.
      head.refusal = 400;
      head.text = std::string(1, next) + "\r\n\r\n";
      head.complete = true;
      return;
    }
    if (!stream.readLine(line, kRequestLineLimit + 1)) {
      if (line.size() > kRequestLineLimit) {
        head.lineTooLong = true;
        head.text = line + "\r\n\r\n";
      } else {
        head.text = line;
      }
      return;
    }
    if (!content(line).empty()) break;
    if (skipped == kEmptyLinesBefore) return;
  }
  std::string authority;
  const std::string requestLine = originForm(content(line), authority);
  head.text = requestLine + "\r\n";
  const bool http11 = requestLine.size() > 9 && requestLine.compare(requestLine.size() - 9, 9, " HTTP/1.1") == 0;

  int lengths = 0, codings = 0, hosts = 0;
  bool badHost = false, badLine = false;
  // A control byte in the request line (a NUL, a bare CR): the library and
  // a server in front may cut the line at different places.
  for (char c : requestLine)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) badLine = true;
  for (int lines = 0;; ++lines) {
    const size_t room = std::min(kHeaderLineLimit, kHeadLimit - std::min(kHeadLimit, head.text.size())) + 1;
    const bool read = stream.readLine(line, room);
    if (!read && line.size() < room) {
      head.text += line;  // cut short: the library answers what it can
      return;
    }
    if (!read || (lines == kHeaderCountLimit && !content(line).empty())) {
      // Past a limit: answered with the request line alone.
      head.refusal = 431;
      head.text = head.text.substr(0, head.text.find("\r\n") + 2) + "\r\n";
      head.complete = true;
      return;
    }
    const std::string text = content(line);
    if (text.empty()) break;
    // A folded line, a bare CR or a NUL: a server in front may read the
    // line, or where it ends, differently.
    if (text.front() == ' ' || text.front() == '\t' || text.find_first_of(std::string_view("\r\0", 2)) != std::string::npos)
      badLine = true;
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
      head.text += text + "\r\n";
      continue;
    }
    const std::string rawName = text.substr(0, colon);
    for (char c : rawName)
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) badLine = true;
    const std::string name = lower(rawName);
    const std::string value = trimmed(text.substr(colon + 1));
    if (name == "range") {
      if (!head.hasRange) head.range = value;
      head.hasRange = true;
      continue;
    }
    if (name == "if-range") head.ifRange = value;
    if (name == "host") {
      ++hosts;
      if (!hostNameAllowed(value)) badHost = true;
      if (!authority.empty()) continue;  // the target's name stands instead
    }
    head.text += text + "\r\n";
    readFraming(name, value, lengths, codings, head);
  }
  if (!authority.empty()) {
    if (!hostNameAllowed(authority)) badHost = true;
    head.text += "Host: " + authority + "\r\n";
  }
  head.text += "\r\n";
  head.complete = true;
  if (head.refusal == 0 && (lengths > 1 || codings > 1 || (lengths && codings))) head.refusal = 400;
  if (badLine || badHost || hosts > 1 || (http11 && hosts == 0)) head.refusal = 400;
  if (codings) head.body = RequestHead::Body::Chunked;
  else if (lengths && head.length > 0) head.body = RequestHead::Body::Length;
}

bool dropRequestBody(DeadlineStream& stream, const RequestHead& head, uint64_t limit) {
  switch (head.body) {
    case RequestHead::Body::None:
      return true;
    case RequestHead::Body::Length:
      // The length is compared first, so a body over the limit is refused unread.
      return head.length <= limit && stream.skip(head.length);
    case RequestHead::Body::Chunked:
      break;
  }
  uint64_t total = 0;
  std::string line;
  for (;;) {
    if (!stream.readLine(line, kChunkLineLimit)) return false;
    std::string size = content(line);
    size = trimmed(size.substr(0, size.find(';')));
    // Fifteen hex digits fit uint64_t, so stoull cannot throw; "1a;x=1" has been cut to "1a" and
    // gives 26.
    if (size.empty() || size.size() > 15 || size.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    const uint64_t chunk = std::stoull(size, nullptr, 16);
    if (chunk == 0) break;
    total += chunk;
    if (total > limit || !stream.skip(chunk)) return false;
    // The line end that follows the chunk's data, with nothing before it.
    if (!stream.readLine(line, 3) || !content(line).empty()) return false;
  }
  // Trailer lines, up to the empty one.
  for (int lines = 0; lines < 64; ++lines) {
    if (!stream.readLine(line, kHeaderLineLimit)) return false;
    if (content(line).empty()) return true;
  }
  return false;
}

HeadStream::HeadStream(DeadlineStream& connection, const RequestHead& head) : connection_(connection), head_(head) {}

bool HeadStream::is_writable() const { return connection_.is_writable(); }

ssize_t HeadStream::read(char* ptr, size_t size) {
  // Once the text is used up, 0 signals a normal end and -1 a head that was not read to its end.
  if (at_ == head_.text.size()) return head_.complete ? 0 : -1;
  const size_t n = std::min(size, head_.text.size() - at_);
  std::memcpy(ptr, head_.text.data() + at_, n);
  at_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t HeadStream::write(const char* ptr, size_t size) {
  std::string_view text(ptr, size);
  if (headSent_ || text.substr(0, 9) != "HTTP/1.1 " || text.find("\r\n\r\n") == std::string_view::npos)
    return connection_.write(ptr, size);
  // The library writes each head whole in one piece; an interim 1xx one
  // comes before the answer's own.
  headSent_ = text.substr(9, 1) != "1";
  const size_t keepAlive = text.find("\r\nKeep-Alive:");
  if (keepAlive == std::string_view::npos || text.find("\r\nConnection: close\r\n") == std::string_view::npos)
    return connection_.write(ptr, size);
  const size_t lineEnd = text.find("\r\n", keepAlive + 2);
  std::string head(text.substr(0, keepAlive));
  head.append(text.substr(lineEnd));
  return connection_.write(head.data(), head.size()) < 0 ? -1 : static_cast<ssize_t>(size);
}

void HeadStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  connection_.get_remote_ip_and_port(ip, port);
}

void HeadStream::get_local_ip_and_port(std::string& ip, int& port) const {
  connection_.get_local_ip_and_port(ip, port);
}

socket_t HeadStream::socket() const { return connection_.socket(); }

}  // namespace pebbleway_server
