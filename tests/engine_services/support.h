#pragma once
// Small helpers shared by the service tests: a scratch directory that is
// removed afterwards, and a capture of the engine's log lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "eng/base/log.h"

namespace svc_test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = std::string(PEBBLEWAY_BINARY_DIR) + "/tmp-services-XXXXXX";
    std::filesystem::create_directories(PEBBLEWAY_BINARY_DIR);
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed for " << tmpl;
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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
