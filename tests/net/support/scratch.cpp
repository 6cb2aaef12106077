#include "scratch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace net_test {

ScratchDir::ScratchDir(const std::string& label) {
  const std::string root = std::string(PEBBLEWAY_BINARY_DIR) + "/tmp-net";
  std::filesystem::create_directories(root);
  std::string tmpl = root + "/" + label + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  path_ = made ? made : "";
  // Server workers (nginx's run as another user unless told otherwise)
  // must be able to read what the tests put here.
  if (made) chmod(made, 0755);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixturePage(int page) {
  std::string text = "{\"list\":[\n";
  for (int id = 1; id <= 20; ++id) {
    // Playable, and different for every page and id.
    text += "{\"id\":" + std::to_string(id) + ",\"data\":\";4;" + std::to_string(page) + "," + std::to_string(id) +
            ",0,0,0,0,0,0,0,0,0,0,0,0,0,0;0,1;2,0;0,0\"}";
    text += id < 20 ? ",\n" : "\n";
  }
  return text + "]}";
}

}  // namespace net_test
