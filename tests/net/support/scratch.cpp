/*
 * Writes and reads whole files byte for byte and builds the page text that the tests both store
 * and expect back.
 */
#include "scratch.h"

#include <fstream>
#include <sstream>

namespace net_test {

bool writeFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // A file that cannot be opened reads as an empty string, just like an empty one.
  return s.str();
}

std::string fixturePage(int page) {
  std::string text = "{\"list\":[\n";
  for (int id = 1; id <= 20; ++id) {
    // Playable, and different for every page and id.
    text += "{\"id\":" + std::to_string(id) + ",\"data\":\";4;" + std::to_string(page) + "," + std::to_string(id) +
            ",0,0,0,0,0,0,0,0,0,0,0,0,0,0;0,1;2,0;0,0\"}";
    // JSON allows no comma after the last entry.
    text += id < 20 ? ",\n" : "\n";
  }
  return text + "]}";
}

}  // namespace net_test
