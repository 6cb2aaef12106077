#pragma once
// A real content server run beside a test: started on a port the system
// picks (--port 0), so no other test can take it between a choice and the
// bind; its output in a log file, from which the port it serves on is read
// back; stopped with SIGTERM when the test ends.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace test_server {

class Process {
 public:
  // args[0] is the server program and args hold "--port 0"; standard output
  // and error go to log. Waits, while the server runs, until it reports
  // where it serves.
  Process(std::vector<std::string> args, const std::string& log) : log_(log) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // "pebbleway-server: serving DIR on 127.0.0.1:PORT, pages at ..."; a
    // busy machine only makes this take longer.
    const std::regex serving(R"( on [^ ]+:(\d+), pages at )");
    for (int i = 0; i < 6000 && pid_ > 0 && port_ == 0; ++i) {
      std::smatch m;
      const std::string text = output();
      if (std::regex_search(text, m, serving)) {
        port_ = std::stoi(m[1]);
        break;
      }
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      else usleep(10000);
    }
  }
  ~Process() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // Running and serving on port().
  bool running() const { return pid_ > 0 && port_ > 0; }
  int port() const { return port_; }
  // What it printed so far.
  std::string output() const {
    std::ifstream in(log_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace test_server
