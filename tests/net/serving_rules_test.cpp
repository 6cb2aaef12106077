// The content server's small rules for what it sends: which stored form of
// a file an Accept-Encoding allows, when a browser's copy still holds, and
// which name page addresses are built on.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "accept_encoding.h"
#include "access_log.h"
#include "file_tags.h"
#include "public_base.h"

namespace {

namespace ps = pebbleway_server;
using ps::Encoding;

// The highest q among the stored forms decides, and Brotli takes a tie: "br;q=0.5, gzip;q=0.8"
// gives Gzip, while 0.8 for both gives Brotli. Identity is the answer when no stored form is
// accepted.
TEST(AcceptEncoding, PicksTheBestFormTheClientTakes) {
  // The two flags say which compressed forms the file has; a form that isn't there can't be
  // picked, however well the header rates it.
  struct Case {
    const char* header;
    bool brotli, gzip;
    Encoding expected;
  };
  // A coding named outright overrules the star, so "br;q=0, *" refuses Brotli and still lets Gzip
  // through. Names match whole and in either case, which is why "gzipped" earns nothing. The
  // smallest q above zero, 0.001, still accepts, but 2 is out of range and refuses.
  const Case cases[] = {
      {"gzip, deflate, br", true, true, Encoding::Brotli},
      {"gzip, deflate, br", false, true, Encoding::Gzip},
      {"gzip, deflate, br", false, false, Encoding::Identity},
      {"gzip", true, true, Encoding::Gzip},
      {"", true, true, Encoding::Identity},
      {"identity", true, true, Encoding::Identity},
      {"br;q=0, gzip", true, true, Encoding::Gzip},
      {"br;q=0.5, gzip;q=0.8", true, true, Encoding::Gzip},
      {"br;q=0.8, gzip;q=0.8", true, true, Encoding::Brotli},
      {"GZIP", false, true, Encoding::Gzip},
      {"x-gzip", false, true, Encoding::Gzip},
      {"*", true, true, Encoding::Brotli},
      {"*;q=0", true, true, Encoding::Identity},
      {"br;q=0, *", true, true, Encoding::Gzip},
      {"gzip;q=0.000", false, true, Encoding::Identity},
      {"gzip;q=0.001", false, true, Encoding::Gzip},
      // A q that is no number counts as a refusal, not as a welcome.
      {"gzip;q=abc", false, true, Encoding::Identity},
      {"gzip;q=2", false, true, Encoding::Identity},
      {" gzip ; q=1.0 ,br ;q=0.9", true, true, Encoding::Gzip},
      {"brotli, gzipped", true, true, Encoding::Identity},
  };
  // The flags are printed too, since the same header stands in several rows with different stored
  // forms.
  for (const Case& k : cases)
    EXPECT_EQ(ps::chooseEncoding(k.header, k.brotli, k.gzip), k.expected)
        << '"' << k.header << "\" br " << k.brotli << " gz " << k.gzip;
}

// The quotes are part of the tag, so the bare digits don't match. A W/ prefix is ignored, and one
// match anywhere in a list is enough.
TEST(FileTags, IfNoneMatchNamesTheTag) {
  const std::string tag = "\"0123456789abcdef\"";
  struct Case {
    const char* header;
    bool holds;
  };
  const Case cases[] = {
      {"\"0123456789abcdef\"", true},
      {"W/\"0123456789abcdef\"", true},
      {"\"other\", \"0123456789abcdef\"", true},
      {"*", true},
      {"", false},
      {"\"0123456789abcde\"", false},
      {"0123456789abcdef", false},
      {"\"other\"", false},
  };
  // This check stands outside the table because the rows all share one non-empty tag.
  for (const Case& k : cases) EXPECT_EQ(ps::noneMatchHolds(k.header, tag), k.holds) << k.header;
  EXPECT_FALSE(ps::noneMatchHolds("\"\"", "")) << "a file without a tag is never taken as known";
}

TEST(PublicBase, PageAddressesUseTheNameTheClientCameBy) {
  const std::string fallback = "http://127.0.0.1:7982";
  struct Case {
    const char* name;
    ps::BaseRequest request;
    const char* configured;
    const char* expected;
  };
  const Case cases[] = {
      {"Host with a port", {"192.168.1.20:7982", "", "", false}, "", "http://192.168.1.20:7982"},
      {"Host without a port", {"game.example", "", "", false}, "", "http://game.example"},
      {"IPv6 Host", {"[::1]:7982", "", "", false}, "", "http://[::1]:7982"},
      {"no Host (HTTP/1.0)", {"", "", "", false}, "", "http://127.0.0.1:7982"},
      {"--public-url wins", {"game.example", "https", "proxy.example", true}, "https://cdn.example",
       "https://cdn.example"},
      {"trusted proxy", {"127.0.0.1:7982", "https", "game.example:8443", true}, "", "https://game.example:8443"},
      {"trusted proxy, a list of hops", {"127.0.0.1:7982", "https, http", "game.example, inner", true}, "",
       "https://game.example"},
      {"trusted proxy, scheme only", {"game.example", "https", "", true}, "", "https://game.example"},
      {"trusted proxy, unknown scheme", {"game.example", "ftp", "", true}, "", "http://game.example"},
      {"forwarded headers from anyone else", {"game.example", "https", "evil.example", false}, "",
       "http://game.example"},
      // Whatever a client sends goes into an address only as a plain name.
      {"Host with a quote", {"a\"b", "", "", false}, "", "http://127.0.0.1:7982"},
      {"Host with a path", {"evil.example/x", "", "", false}, "", "http://127.0.0.1:7982"},
      {"Host with user info", {"user@evil.example", "", "", false}, "", "http://127.0.0.1:7982"},
      {"Host with a bad port", {"game.example:80x", "", "", false}, "", "http://127.0.0.1:7982"},
      {"Host with an empty port", {"game.example:", "", "", false}, "", "http://127.0.0.1:7982"},
      {"Host starting with a dot", {".example", "", "", false}, "", "http://127.0.0.1:7982"},
      {"forwarded Host not plain", {"game.example", "https", "a b", true}, "", "https://game.example"},
      // With --allowed-host, only the listed names.
      {"an allowed Host", {"b.example:7982", "", "", false, {"a.example", "b.example"}}, "", "http://b.example:7982"},
      {"an allowed Host in capitals", {"B.EXAMPLE", "", "", false, {"a.example", "b.example"}}, "", "http://B.EXAMPLE"},
      {"a Host outside the list", {"evil.example", "", "", false, {"a.example", "b.example"}}, "", "http://a.example"},
      {"a Host outside the list by its port", {"a.example:81", "", "", false, {"a.example:80"}}, "",
       "http://a.example:80"},
      {"no Host, names allowed", {"", "", "", false, {"a.example"}}, "", "http://a.example"},
      {"a forwarded Host outside the list", {"a.example", "https", "evil.example", true, {"a.example"}}, "",
       "https://a.example"},
      {"an allowed IPv6 Host", {"[::1]:7982", "", "", false, {"[::1]"}}, "", "http://[::1]:7982"},
  };
  for (const Case& k : cases) EXPECT_EQ(ps::publicBaseFor(k.request, k.configured, fallback), k.expected) << k.name;
}

// A request's log line in both forms: the time in UTC, the HTTP version,
// the bytes that went out, the user agent, the client a trusted proxy
// forwarded for; what a client sent cannot break a line.
TEST(AccessLog, PlainAndCombinedLines) {
  ps::AccessEntry e;
  e.when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1798988417123));  // 2027-01-03T15:00:17.123Z
  e.client = "127.0.0.1:40548";
  e.method = "GET";
  e.target = "/MiniGame/quarryservice/getpebbleway?page=21";
  e.version = "HTTP/1.1";
  e.status = 200;
  e.bodyBytesSent = 51;
  e.milliseconds = 0.17;
  e.userAgent = "Pebbleway/0.1 \"quoted\"";
  EXPECT_EQ(ps::rfc3339(e.when), "2027-01-03T15:00:17.123Z");
  EXPECT_EQ(ps::accessLine(e, ps::LogFormat::Plain, true),
            "2027-01-03T15:00:17.123Z 127.0.0.1:40548 \"GET /MiniGame/quarryservice/getpebbleway?page=21 HTTP/1.1\" "
            "200 51 0.17ms \"Pebbleway/0.1 \\x22quoted\\x22\"");
  e.client = "203.0.113.9 via 127.0.0.1:40548";
  e.userAgent = "";
  e.referer = "http://x/";
  EXPECT_EQ(ps::accessLine(e, ps::LogFormat::Combined, true),
            "203.0.113.9 - - [03/Jan/2027:15:00:17 +0000] \"GET /MiniGame/quarryservice/getpebbleway?page=21 "
            "HTTP/1.1\" 200 51 \"http://x/\" \"-\"");
  e.cut = true;
  e.target = "/x\n127.0.0.1:1 \"GET /forged\"";
  const std::string cut = ps::accessLine(e, ps::LogFormat::Plain, false);
  EXPECT_EQ(cut.find('\n'), std::string::npos) << cut;
  EXPECT_NE(cut.find("cut 200 after 51 body bytes"), std::string::npos) << cut;
  EXPECT_EQ(cut.rfind("203.0.113.9 via", 0), 0u) << cut;
}

}  // namespace
