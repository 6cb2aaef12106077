// The browser build's HTTP client against the content server that served
// this page, one request per case with its bounds. Results go to the page
// as JSON (Module.httpCheck) for web/test/browser_test.mjs, which judges
// them: answers of any status, refused schemes, the body cap, redirects only
// when asked, a refused connection, and shutdown dropping callbacks. Every
// callback must run on the main thread inside pump(), as in a frame.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eng/net/http.h"

namespace {

EM_JS(char*, page_origin, (), {
  var s = location.origin;
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// A port the test made sure nobody listens on (?closedPort=N), else 0.
EM_JS(int, closed_port, (), {
  var p = parseInt(new URLSearchParams(location.search).get("closedPort") || "0", 10);
  return isNaN(p) ? 0 : p;
});

// The test's own misbehaving server (?probe=http://127.0.0.1:N), else "".
EM_JS(char*, probe_base, (), {
  var s = new URLSearchParams(location.search).get("probe") || "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(void, report, (const char* json), { Module["httpCheck"] = UTF8ToString(json); });

struct Result {
  std::string name;
  bool done = false;
  bool ok = false;
  long status = 0;
  size_t bodyBytes = 0;
  std::string bodyStart;  // the first 40 bytes in hex
  std::string error;
  std::string headers;
  bool inPump = false;
  bool onMain = false;
};

std::vector<Result> results;
bool gInPump = false;
int frames = 0;
bool inFlightClearedByShutdown = false;
bool droppedCallbackRan = false;

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

void start(const std::string& name, eng::HttpRequest req) {
  results.push_back(Result{name});
  size_t index = results.size() - 1;
  eng::HttpClient::instance().send(std::move(req), [index](const eng::HttpResponse& r) {
    Result& out = results[index];
    out.done = true;
    out.ok = r.ok;
    out.status = r.status;
    out.bodyBytes = r.body.size();
    // In hex: bodies may hold any byte, zeros too.
    static const char* digits = "0123456789abcdef";
    for (size_t i = 0; i < std::min<size_t>(r.body.size(), 40); ++i) {
      unsigned char b = static_cast<unsigned char>(r.body[i]);
      out.bodyStart += digits[b >> 4];
      out.bodyStart += digits[b & 15];
    }
    out.error = r.error;
    out.headers = r.headers.substr(0, 2000);
    out.inPump = gInPump;
    out.onMain = emscripten_is_main_runtime_thread();
  });
}

eng::HttpRequest get(const std::string& url) {
  eng::HttpRequest r;
  r.url = url;
  return r;
}

void finish() {
  std::string json = "{\"frames\":" + std::to_string(frames) + ",\"shutdownDropped\":" +
                     (inFlightClearedByShutdown && !droppedCallbackRan ? "true" : "false") + ",\"cases\":{";
  for (size_t i = 0; i < results.size(); ++i) {
    const Result& r = results[i];
    json += (i ? "," : "") + quoted(r.name) + ":{\"done\":" + (r.done ? "true" : "false") +
            ",\"ok\":" + (r.ok ? "true" : "false") + ",\"status\":" + std::to_string(r.status) +
            ",\"bodyBytes\":" + std::to_string(r.bodyBytes) + ",\"bodyStart\":" + quoted(r.bodyStart) +
            ",\"error\":" + quoted(r.error) + ",\"headers\":" + quoted(r.headers) +
            ",\"inPump\":" + (r.inPump ? "true" : "false") + ",\"onMain\":" + (r.onMain ? "true" : "false") + "}";
  }
  json += "}}";
  report(json.c_str());
}

void frame() {
  ++frames;
  gInPump = true;
  eng::HttpClient::instance().pump();
  gInPump = false;
  bool all = true;
  for (const Result& r : results) all = all && r.done;
  if ((all && eng::HttpClient::instance().inFlight() == 0) || frames > 60 * 30) {
    emscripten_cancel_main_loop();
    finish();
  }
}

}  // namespace

int main() {
  char* originText = page_origin();
  const std::string origin = originText;
  std::free(originText);
  eng::HttpClient& http = eng::HttpClient::instance();

  // Shut down with one request under way: its callback must never run, and
  // the client works again afterwards.
  http.send(get(origin + "/pages/page_21.txt"), [](const eng::HttpResponse&) { droppedCallbackRan = true; });
  http.shutdown();
  inFlightClearedByShutdown = http.inFlight() == 0;

  start("page", get(origin + "/pages/page_21.txt"));
  start("missing", get(origin + "/pages/page_99999.txt"));
  start("scheme", get("ftp://127.0.0.1/pages/page_21.txt"));
  eng::HttpRequest capped = get(origin + "/pages/page_21.txt");
  capped.maxBodyBytes = 16;
  start("cap", capped);
  start("redirect", get(origin + "/"));
  eng::HttpRequest follow = get(origin + "/");
  follow.followRedirects = true;
  start("redirectFollowed", follow);
  if (int port = closed_port()) start("refused", get("http://127.0.0.1:" + std::to_string(port) + "/"));
  eng::HttpRequest post = get(origin + "/paymentgame/naptien/getverupdate");
  post.method = eng::HttpRequest::Method::Post;
  post.body = std::string("a\0b", 3);
  post.headers = {"Content-Type: application/octet-stream"};
  start("post", post);
  start("update", get(origin + "/paymentgame/naptien/getverupdate?platform=web&lang=en&gameid=1&version=1"));

  char* probeText = probe_base();
  const std::string probe = probeText;
  std::free(probeText);
  if (!probe.empty()) {
    // Headers never come: the connect timeout ends it.
    eng::HttpRequest hang = get(probe + "/hang");
    hang.connectTimeoutSec = 1;
    start("hang", hang);
    // Headers come, then the body stops halfway: the total cap ends it, and
    // the half body is no answer.
    eng::HttpRequest trickle = get(probe + "/trickle");
    trickle.totalTimeoutSec = 2;
    start("trickle", trickle);
    // A body announced far over the cap is cut off as it comes.
    eng::HttpRequest big = get(probe + "/big");
    big.maxBodyBytes = 1024;
    start("big", big);
    // Zero bytes in a body stay.
    start("zeros", get(probe + "/zeros"));
  }

  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
