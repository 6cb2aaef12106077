// What a client sends the content server before any handler runs: the
// request heads on one connection, the page name and query, the Host a page
// address is built on, the path spelling and the Range header. Whatever the
// bytes, a head handed on is whole and framed one way only, a page number
// names its own file, an address is a plain http(s) one, a range lies in
// the file.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "byte_ranges.h"
#include "deadline_stream.h"
#include "fuzz_target.h"
#include "page_name.h"
#include "public_base.h"
#include "request_head.h"
#include "request_path.h"

namespace {

namespace ps = pebbleway_server;

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Each head the reader hands on, checked line by line.
void checkHead(const ps::RequestHead& head) {
  PEBBLEWAY_FUZZ_CHECK(head.text.size() <= ps::kHeadLimit + ps::kRequestLineLimit + 16);
  if (!head.complete || head.refusal != 0 || head.lineTooLong) return;
  PEBBLEWAY_FUZZ_CHECK(head.text.size() >= 4 && head.text.compare(head.text.size() - 4, 4, "\r\n\r\n") == 0);
  size_t hosts = 0;
  std::string_view rest(head.text);
  const std::string_view requestLine = rest.substr(0, rest.find("\r\n"));
  for (size_t at = 0; at < rest.size();) {
    const size_t end = rest.find("\r\n", at);
    PEBBLEWAY_FUZZ_CHECK(end != std::string_view::npos);
    const std::string_view line = rest.substr(at, end - at);
    at = end + 2;
    // No bare CR or NUL, no folded line: one reading of where a line ends.
    PEBBLEWAY_FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    PEBBLEWAY_FUZZ_CHECK(line.find('\0') == std::string_view::npos);
    if (line.data() == requestLine.data() || line.empty()) continue;
    PEBBLEWAY_FUZZ_CHECK(line.front() != ' ' && line.front() != '\t');
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;  // no header: the library refuses the line
    const std::string name = lowered(line.substr(0, colon));
    PEBBLEWAY_FUZZ_CHECK(name != "range");  // kept from the library
    if (name == "host") ++hosts;
  }
  const bool http11 = requestLine.size() >= 9 && requestLine.substr(requestLine.size() - 9) == " HTTP/1.1";
  PEBBLEWAY_FUZZ_CHECK(hosts <= 1);
  if (http11) PEBBLEWAY_FUZZ_CHECK(hosts == 1);
}

void readHeads(std::string_view bytes) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
  // A socket holds this much unread; more would block the writer.
  bytes = bytes.substr(0, 64 * 1024);
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fds[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fds[1], SHUT_WR);
  {
    ps::DeadlineStream stream(fds[0], std::chrono::milliseconds(200), {}, [] { return false; });
    stream.beginRequest(ps::DeadlineStream::Clock::now() + std::chrono::seconds(2));
    for (int i = 0; i < 8; ++i) {
      ps::RequestHead head;
      ps::readRequestHead(stream, head);
      checkHead(head);
      if (!head.complete || head.refusal != 0 || head.lineTooLong) break;
      if (!ps::dropRequestBody(stream, head, 64 * 1024)) break;
    }
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

void checkNames(std::string_view text) {
  if (const std::optional<int> page = ps::pageOfPath(text)) {
    PEBBLEWAY_FUZZ_CHECK(*page >= 0);
    PEBBLEWAY_FUZZ_CHECK(ps::pageOfPath("/pages/" + ps::pageFileName(*page)) == page);
  }
  const char* why = "";
  if (const std::optional<int> page = ps::pageOfQuery(text, why)) {
    PEBBLEWAY_FUZZ_CHECK(*page >= 0);
    PEBBLEWAY_FUZZ_CHECK(ps::pageOfQuery("page=" + std::to_string(*page), why) == page);
  }
  if (ps::isCanonicalPath(text)) {
    const std::string_view path = text.substr(0, text.find('?'));
    PEBBLEWAY_FUZZ_CHECK(path.find("//") == std::string_view::npos);
    PEBBLEWAY_FUZZ_CHECK(path.find("/../") == std::string_view::npos && path.find("/./") == std::string_view::npos);
    PEBBLEWAY_FUZZ_CHECK(path.find('\\') == std::string_view::npos);
  }
}

void checkHost(std::string_view text) {
  if (ps::hostNameAllowed(text)) {
    for (char c : text) PEBBLEWAY_FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && c != '/' && c != 0x7f);
    PEBBLEWAY_FUZZ_CHECK(text.find("..") == std::string_view::npos);
  }
  const std::string fallback = "http://127.0.0.1:7982";
  ps::BaseRequest request;
  request.host = std::string(text);
  request.forwardedHost = std::string(text.substr(text.size() / 2));
  request.forwardedProto = text.size() % 2 ? "https" : "http";
  request.fromTrustedProxy = text.size() % 3 == 0;
  if (text.size() % 5 == 0) request.allowedHosts = {std::string(text.substr(0, text.size() / 3)), "a.example"};
  const std::string base = ps::publicBaseFor(request, "", fallback);
  if (base == fallback) return;
  const size_t scheme = base.rfind("https://", 0) == 0 ? 8 : 7;
  PEBBLEWAY_FUZZ_CHECK(base.rfind("http://", 0) == 0 || scheme == 8);
  // Nothing that could end the JSON string or the address.
  PEBBLEWAY_FUZZ_CHECK(ps::isPlainHost(std::string_view(base).substr(scheme)));
}

void checkRange(std::string_view text) {
  for (uint64_t size : {uint64_t{0}, uint64_t{1}, uint64_t{405264}, static_cast<uint64_t>(text.size())}) {
    ps::ByteRange range;
    if (ps::chooseRange(text, size, range) != ps::RangeChoice::Part) continue;
    PEBBLEWAY_FUZZ_CHECK(range.first <= range.last && range.last < size);
  }
}

}  // namespace

PEBBLEWAY_FUZZ_TARGET(server_request) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  readHeads(bytes);
  checkNames(bytes);
  checkHost(bytes.substr(0, 512));
  checkRange(bytes.substr(0, 512));
}
