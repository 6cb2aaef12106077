#pragma once
// Helpers shared by the animation and particle tests: fixture paths and a
// capture of the engine's log lines.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "eng/base/log.h"

namespace anim_test {

inline std::string fixture(const std::string& name) {
  return std::string(PEBBLEWAY_SOURCE_DIR) + "/tests/engine_anim/fixtures/" + name;
}

inline std::string readFixture(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Collects every log line while alive.
class LogCapture {
 public:
  LogCapture() {
    previous_ = eng::setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogCapture() { eng::setLogSink(previous_); }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool contains(const std::string& part) const {
    for (const std::string& l : lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  eng::LogSink previous_;
};

}  // namespace anim_test
