/*
 * Serves HTTP on loopback with one thread accepting connections and another thread for each
 * connection. The connection thread reads the request head, looks up the path and runs the
 * matching behaviour, which sends whatever bytes it likes. Routes are read without a lock, so they
 * must be registered before start(), and behaviours may run at the same time on several threads.
 * One atomic flag ends the loops, which wake at short intervals to see it.
 */
#include "hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace reliability {

// The system call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
// peer into an error return; otherwise SIGPIPE could end the whole test process.
bool HostileServer::Connection::send(const std::string& bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Sleeps in 10 ms slices so a long pause does not hold up stop().
bool HostileServer::Connection::pause(double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (stopping) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return !stopping;
}

HostileServer::HostileServer() = default;

HostileServer::~HostileServer() { stop(); }

// Lookup takes the first match, so a second behaviour for the same path is never reached.
void HostileServer::on(const std::string& path, Behaviour behaviour) { routes_.emplace_back(path, std::move(behaviour)); }

bool HostileServer::start() {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; the real number is read back below, so url() is useful
  // only after start().
  addr.sin_port = 0;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 64) != 0) return false;
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { acceptLoop(); });
  return true;
}

// The accept thread is joined first, so no connection thread is added and nothing polls the
// listening socket when it is closed. The flag is never reset: a second call returns at once, and
// the server cannot be started again.
void HostileServer::stop() {
  if (stopping_.exchange(true)) return;
  if (acceptThread_.joinable()) acceptThread_.join();
  if (listenFd_ >= 0) close(listenFd_);
  std::vector<std::thread> running;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The threads are moved out under the lock and joined after it is released.
    running.swap(connections_);
  }
  for (std::thread& t : running) t.join();
}

std::string HostileServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

// Each extra header must bring its own line ending, as in "Location: /moved\r\n", because the
// blank line that ends the head follows directly.
std::string HostileServer::answer(int status, const std::string& body, const std::string& extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

void HostileServer::acceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms timeout bounds how long stop() waits for this loop.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void HostileServer::serve(int fd) {
  // The request head, 5 s and 64 KB at most.
  std::string head;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_ &&
         std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
  }
  // Counted even when the head came in incomplete or empty.
  ++requests_;
  std::string target;
  size_t sp = head.find(' ');
  // From "GET /page?x=1 HTTP/1.1" the target is "/page?x=1" and the path "/page". The behaviour
  // receives the target with its query.
  if (sp != std::string::npos) target = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
  const std::string path = target.substr(0, target.find('?'));
  // Borrows the socket and the stop flag; the socket is closed below, so a behaviour must not keep
  // the connection after returning.
  Connection c{fd, stopping_, url("")};
  bool handled = false;
  for (const auto& [route, behaviour] : routes_) {
    if (route == path) {
      behaviour(c, target);
      handled = true;
      break;
    }
  }
  if (!handled) c.send(answer(404, "no such path"));
  shutdown(fd, SHUT_RDWR);
  close(fd);
}

}  // namespace reliability
