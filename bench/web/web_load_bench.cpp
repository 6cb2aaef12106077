// The browser build on a phone link: bytes transferred before the first
// frame and the time to it on the first visit, and the same for a visit
// once the service worker holds the build. One run of
// web/test/load_budget.mjs, whose numbers become the counters.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (pclose(p) != 0) out.clear();
  }
  return out;
}

void BM_WebLoadOnPhoneLink(benchmark::State& state) {
  const std::string web = std::string(PEBBLEWAY_BINARY_DIR) + "/web";
  if (!std::filesystem::exists(web + "/pebbleway-sw.js")) {
    state.SkipWithError("no web page in this tree (its web_page target makes one)");
    return;
  }
  if (std::system("command -v node >/dev/null && command -v chromium >/dev/null") != 0) {
    state.SkipWithError("node or chromium is not installed");
    return;
  }
  const std::string command = "node '" + std::string(PEBBLEWAY_SOURCE_DIR) + "/web/test/load_budget.mjs' --page-dir '" +
                              web + "' --server '" + PEBBLEWAY_SERVER_EXE + "' --pages '" + PEBBLEWAY_SOURCE_DIR +
                              "/server/pages' 2>&1";
  for (auto _ : state) {
    const std::string out = run(command);
    rapidjson::Document doc;
    const size_t start = out.rfind("{\"firstBytes\"");
    if (start == std::string::npos || doc.Parse(out.c_str() + start).HasParseError() || !doc.IsObject()) {
      state.SkipWithError(("the load run failed: " + out.substr(0, 300)).c_str());
      return;
    }
    for (const char* k : {"firstBytes", "firstMs", "repeatBytes", "repeatMs"})
      state.counters[k] = doc.HasMember(k) && doc[k].IsNumber() ? doc[k].GetDouble() : -1;
  }
}
BENCHMARK(BM_WebLoadOnPhoneLink)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
