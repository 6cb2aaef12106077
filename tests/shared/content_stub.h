#pragma once
// The content server's two endpoints on loopback with answers the test
// chooses: the page-link request and the page itself. By default the link
// names this server's own page path, so a test only sets what it breaks.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_server {

class ContentStub {
 public:
  explicit ContentStub(std::string page) : pageBody(std::move(page)) {
    server_.Get("/MiniGame/quarryservice/getpebbleway", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string page = req.get_param_value("page");
      ++linkRequests;
      std::lock_guard<std::mutex> lock(mutex_);
      linkPages_.push_back(page);
      res.set_content(linkOverride.empty() ? ownAddress(page) : linkOverride, "application/json");
    });
    server_.Get(R"(/pages/(.*))", [this](const httplib::Request&, httplib::Response& res) {
      ++pageRequests;
      std::lock_guard<std::mutex> lock(mutex_);
      res.set_content(pageBody, "text/plain");
    });
    // A kept-alive connection holds stop() for the whole keep-alive timeout
    // (five seconds); the game reconnects for every request anyway.
    server_.set_keep_alive_max_count(1);
    port = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ContentStub() {
    server_.stop();
    thread_.join();
  }
  ContentStub(const ContentStub&) = delete;
  ContentStub& operator=(const ContentStub&) = delete;

  // The link answer that sends the game to this server's copy of a page.
  std::string ownAddress(const std::string& page) const {
    return R"({"data":"http://127.0.0.1:)" + std::to_string(port) + "/pages/page_" + page + R"(.txt"})";
  }
  // The page numbers the link requests asked for, in order.
  std::vector<std::string> linkPages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return linkPages_;
  }

  int port = 0;
  // Set before the game asks; empty: the address of this server's page.
  std::string linkOverride;
  std::string pageBody;
  std::atomic<int> linkRequests{0}, pageRequests{0};

 private:
  httplib::Server server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> linkPages_;
};

}  // namespace test_server
