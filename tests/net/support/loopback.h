#pragma once
// Loopback plumbing for the network tests: free ports, a raw HTTP exchange
// that sends the request target exactly as written (no client tidies the
// path), and child processes.
#include <sys/types.h>

#include <string>
#include <vector>

namespace net_test {

// A port nothing listens on at this moment.
int freeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port.
bool waitForPort(int port, double seconds);

struct RawAnswer {
  int status = 0;  // 0: no parsable answer
  std::string headers;
  std::string body;
};
// A header's value in a raw answer's head (any case), "" when it is not there.
std::string headerOf(const RawAnswer& a, const std::string& name);

// One request on its own connection ("Connection: close"), 5 s at most.
RawAnswer rawRequest(int port, const std::string& method, const std::string& target);

// Bytes sent as they are on one connection, and the answers read back
// until the server closes it or `seconds` pass; once `expected` answers
// (when not 0) have come, only a moment more.
struct RawExchange {
  std::vector<RawAnswer> answers;  // each with its Content-Length body
  bool closed = false;             // the server closed the connection
  std::string rest;                // bytes that did not form an answer
};
RawExchange rawExchange(int port, const std::string& bytes, double seconds, size_t expected = 0);

// A child process, ended and reaped when the object goes.
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // stdout and stderr go to the two files (empty: inherited).
  bool start(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile);
  bool running();
  // SIGTERM, then SIGKILL after `grace` seconds; returns the exit status
  // as waitpid reports it, or -1.
  int stop(double grace = 5);
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

}  // namespace net_test
