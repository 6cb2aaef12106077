#pragma once
// Small helpers shared by the service tests: the shared scratch folder and a
// capture of the engine's log lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "eng/base/log.h"
#include "shared/temp_dir.h"

namespace svc_test {

using test_scratch::TempDir;


// Collects every log line while alive; lines still reach stderr.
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

}  // namespace svc_test
