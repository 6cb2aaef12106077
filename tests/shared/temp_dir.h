#pragma once
// A fresh folder of one test's (or benchmark's) own under the system's
// temporary directory (TMPDIR), removed with everything in it when the
// object goes.
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_scratch {

class TempDir {
 public:
  // Named pebbleway-<label>-XXXXXX.
  explicit TempDir(const std::string& label = "test") {
    std::string pattern = (std::filesystem::temp_directory_path() / ("pebbleway-" + label + "-XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (const char* made = ::mkdtemp(buf.data())) {
      path_ = made;
      // Server workers (nginx's run as another user unless told otherwise)
      // read what the tests put here.
      ::chmod(made, 0755);
    } else {
      // Never an empty path: "/" + name would be written instead.
      throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    }
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // A test may have taken its own rights away to see a write fail.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace test_scratch
