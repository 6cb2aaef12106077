#pragma once
// A content server on loopback that misbehaves on purpose. Each path of the
// request picks a behaviour; it reads the request head, then answers (or
// does not) as the behaviour says. Every connection ends within a bounded
// time, and stop() ends them all.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

class HostileServer {
 public:
  // The connection as the behaviour sees it: send bytes, wait, read the flag.
  struct Connection {
    int fd;
    const std::atomic<bool>& stopping;
    std::string base;  // "http://127.0.0.1:<port>", for answers naming this server
    bool send(const std::string& bytes) const;  // false once the peer is gone
    // Sleeps up to seconds, less when the server stops; false when stopped.
    bool pause(double seconds) const;
  };
  using Behaviour = std::function<void(const Connection&, const std::string& target)>;

  HostileServer();
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // Paths (the target without its query) and what they do.
  void on(const std::string& path, Behaviour behaviour);
  bool start();  // binds 127.0.0.1 on a free port
  void stop();
  int port() const { return port_; }
  std::string url(const std::string& target) const;
  int requests() const { return requests_; }

  // A complete answer with Content-Length.
  static std::string answer(int status, const std::string& body, const std::string& extraHeaders = "");

 private:
  void acceptLoop();
  void serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<std::pair<std::string, Behaviour>> routes_;
};

}  // namespace reliability
