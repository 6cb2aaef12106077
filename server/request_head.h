#pragma once
// The head of one request (request line and headers), taken off the
// connection before the HTTP library sees it. The library reads a body only
// for the methods it expects one with, so a body sent with a GET would be
// read as the next request; here the head says how long the body is, and
// the connection reads and drops it after the answer, or is closed when its
// framing cannot be trusted. Lines may end in a bare LF, as many clients
// and the nginx site accept; the library is handed them ended by CRLF.
#include <httplib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace pebbleway_server {

class DeadlineStream;

inline constexpr size_t kRequestLineLimit = 8 * 1024;
inline constexpr size_t kHeaderLineLimit = 8 * 1024;
inline constexpr size_t kHeadLimit = 32 * 1024;
// As many header lines as the nginx site takes.
inline constexpr int kHeaderCountLimit = 1000;

struct RequestHead {
  enum class Body { None, Length, Chunked };

  std::string text;  // every line ended by CRLF, the empty line included
  bool complete = false;
  Body body = Body::None;
  uint64_t length = 0;  // with Body::Length
  // The status to answer instead of serving the request (400 for a body
  // length that cannot be read, 431 for headers past the limits, 501 for
  // a transfer coding other than chunked); 0 when the head is sound.
  int refusal = 0;
  // A request line past its limit: the library answers 414 for the part
  // of it in `text`.
  bool lineTooLong = false;
  // The Range header, which is kept out of `text`: the library's own
  // reading of it answers lengths it never sends (see byte_ranges.h).
  bool hasRange = false;
  std::string range;
  std::string ifRange;
};

// Reads the next head. Empty lines before the request line are skipped.
// A head is refused with 400 (and the connection then closed) where a
// server in front could read its framing or its name differently: a
// folded header line, a space before a colon, a bare CR or NUL (or, in
// the request line, any control byte), an
// HTTP/1.1 request without exactly one Host, a Host that is no host name
// (see hostNameAllowed in public_base.h). An absolute-form target ("http://name/path") is
// handed on as its path, with the name it holds as the Host. A first byte
// that cannot start a method (a TLS handshake on the plain port, say) is
// refused at once, without waiting for a line.
// `head.complete` is false when the stream failed or ran out of time first
// (`text` then holds what came) or a limit was passed.
void readRequestHead(DeadlineStream& stream, RequestHead& head);


// Reads and drops the body `head` announces, `limit` bytes at most (the
// chunked framing not counted). False when it did not arrive whole, was
// malformed or longer: the connection must then be closed.
bool dropRequestBody(DeadlineStream& stream, const RequestHead& head, uint64_t limit);

// What the library reads a request from: the head, then the end of the
// stream (so it can never read into what follows); answers go straight to
// the connection, except that an answer which closes the connection does
// not also offer to keep it alive (the library adds Keep-Alive whenever it
// was not told beforehand that the connection ends).
class HeadStream : public httplib::Stream {
 public:
  HeadStream(DeadlineStream& connection, const RequestHead& head);

  bool is_readable() const override { return at_ < head_.text.size(); }
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override;

 private:
  DeadlineStream& connection_;
  const RequestHead& head_;
  size_t at_ = 0;
  bool headSent_ = false;
};

}  // namespace pebbleway_server
