#pragma once
// Turns a pack plan and its source files into the packed data files and
// their containers, all in memory; writing them out is a separate step.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "byte_writer.h"
#include "pack_plan.h"

namespace pack {

inline const char* const kTextFileDefault = "datar/dats126723.dat";
inline const char* const kTextFileVn = "datar/datsvn126723.dat";
inline const char* const kImageIndexFile = "datar/dat1534689.dat";
inline const char* const kSoundIndexFile = "datar/dat246s1.dat";
inline constexpr std::size_t kTextCount = 31;

// Reads a source file by its plan path; nullopt when it is not there.
using SourceReader = std::function<std::optional<Bytes>(const std::string& path)>;

struct PackSettings {
  std::uint32_t seed = 126723;  // keys and header masks; same seed, same bytes
  // Missing sources become warnings: a missing image is recorded as a plain
  // file, a missing sound is left out, missing texts are empty.
  bool allowMissing = false;
};

struct PackOutput {
  std::map<std::string, Bytes> files;  // packaged path -> bytes
  std::set<std::string> consumed;      // source paths now inside packed files
  std::vector<std::string> warnings;
};

// Returns false with a reason on the first error.
bool buildPack(const Plan& plan, const SourceReader& read, const PackSettings& settings,
               PackOutput& out, std::string& error);

}  // namespace pack
