// Memory of the content server sending the browser build to slow readers:
// 70 clients each ask for a 30 MB file and then stop reading for a second,
// as players on poor connections do. The counters are the growth of this
// process's resident memory while they wait, in all and per reader: a file
// must go out a piece at a time, not be held whole for every answer.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;

constexpr int kReaders = 70;
constexpr size_t kFileBytes = 30u << 20;

// Resident memory of this process, from /proc.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

int connectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void BM_WebFileToSlowReaders(benchmark::State& state) {
  TempDir dir("webfile");
  std::filesystem::create_directories(dir / "pages");
  std::filesystem::create_directories(dir / "web");
  writeFile(dir / "web/pebbleway.html", "<!doctype html>");
  {
    std::string piece(1 << 20, 'w');
    std::ofstream out(dir / "web/pebbleway.data", std::ios::binary);
    for (size_t done = 0; done < kFileBytes; done += piece.size()) out.write(piece.data(), piece.size());
  }
  ps::ServerOptions options;
  options.port = 0;
  options.pagesDir = dir / "pages";
  options.webDir = dir / "web";
  options.threads = kReaders + 8;
  ps::ContentServer server(options, ps::ContentServer::LogFn());
  std::string error;
  if (!server.bind(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::thread serving([&] { server.listen(); });
  while (!server.isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  double growth = 0;
  for (auto _ : state) {
    const double before = residentMb();
    std::vector<int> readers;
    const std::string request = "GET /pebbleway.data HTTP/1.1\r\nHost: x\r\n\r\n";
    for (int i = 0; i < kReaders; ++i) {
      const int fd = connectTo(server.port());
      if (fd < 0) continue;
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      char first[65536];
      recv(fd, first, sizeof first, 0);
      readers.push_back(fd);
    }
    double peak = before;
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      peak = std::max(peak, residentMb());
    }
    for (int fd : readers) close(fd);
    growth = peak - before;
  }
  server.stop();
  serving.join();
  state.counters["rss_growth_mb"] = growth;
  state.counters["per_reader_kb"] = growth * 1024 / kReaders;
}

}  // namespace

BENCHMARK(BM_WebFileToSlowReaders)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
