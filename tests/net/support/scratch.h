#pragma once
// Scratch directories and files for the network tests and the load test.
#include <string>

namespace net_test {

// A fresh directory under the build tree, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& label = "net");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool writeFile(const std::string& path, const std::string& data);
std::string readFile(const std::string& path);

// A small page in the shipped form, different for every page number.
std::string fixturePage(int page);

}  // namespace net_test
