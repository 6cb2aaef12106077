#pragma once
// The content server run on a thread of the test, on a free port, keeping
// its log lines for the test to read while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content_server.h"

class ServerThread {
 public:
  ~ServerThread() { stop(); }

  // Binds and starts listening; a failure to bind fails the test.
  void start(pebbleway_server::ServerOptions options) {
    options.port = 0;
    server_ = std::make_unique<pebbleway_server::ContentServer>(options, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
    std::string error;
    ASSERT_TRUE(server_->bind(error)) << error;
    thread_ = std::thread([this] { server_->listen(); });
    while (!server_->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return server_->port(); }

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  void clearLines() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  std::unique_ptr<pebbleway_server::ContentServer> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};
