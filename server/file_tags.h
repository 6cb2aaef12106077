#pragma once
// Strong entity tags for the files of the browser build: a hash of the
// bytes, so a rebuilt file that came out the same keeps its tag and a
// browser's copy stays good, and one byte changed gives a new tag. Worked
// out once per file while its size and modification time stay the same.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace pebbleway_server {

class FileTags {
 public:
  // The quoted tag of `file`, "" when it cannot be read.
  std::string tagOf(const std::filesystem::path& file);

 private:
  struct Known {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    std::string tag;
  };
  std::mutex mutex_;
  std::map<std::string, Known> known_;
};

// True when an If-None-Match list names `tag` (or is "*"). Tags compare
// weakly there, so W/"x" matches "x".
bool noneMatchHolds(const std::string& ifNoneMatch, const std::string& tag);

}  // namespace pebbleway_server
