#pragma once
// Scratch folders a test process made under the temporary directory go when
// its tests end, so runs do not pile up there; they stay when a test failed,
// for a look at what it left.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

namespace test_scratch {

class Cleanup : public ::testing::Environment {
 public:
  void add(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    dirs_.insert(dir);
  }
  void TearDown() override {
    if (::testing::UnitTest::GetInstance()->Failed()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& d : dirs_) {
      std::error_code ec;
      std::filesystem::remove_all(d, ec);
    }
    dirs_.clear();
  }

 private:
  std::mutex mutex_;
  std::set<std::string> dirs_;
};

// Marks dir for removal at the end of this process's tests.
inline void removeAtEnd(const std::string& dir) {
  // GoogleTest owns and deletes the environment.
  static Cleanup* cleanup = static_cast<Cleanup*>(::testing::AddGlobalTestEnvironment(new Cleanup));
  cleanup->add(dir);
}

// A folder of this process's own under the temporary directory (two build
// trees may run one test at once), empty at the start and gone at the end
// unless a test failed.
class FreshDir {
 public:
  explicit FreshDir(const std::string& name) : path(::testing::TempDir() + name + "_" + std::to_string(getpid())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~FreshDir() {
    std::error_code ec;
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(path, ec);
  }
  FreshDir(const FreshDir&) = delete;
  FreshDir& operator=(const FreshDir&) = delete;
  const std::string path;
};

}  // namespace test_scratch
