#pragma once
// The pack plan: a text file naming what goes where. One item per line,
// '#' starts a comment, fields are separated by blanks:
//
//   text <language> <source>            the table of texts of one language, named
//                                       as lang::kLanguages' source (default, vn, de, ...)
//   image <path> plain                  image stays a plain packaged file
//   image <path> <container>            image packed into a container
//   sound <path> empty                  kind 0: an empty file
//   sound <path> shared <container>     kind 1: one slice in a shared container
//   sound <path> sliced <c1> <c2> ...   kind k: cut into k tails of k containers
//
// Images are listed in image index order; sounds in the order the index file
// keeps them. Paths are relative to the source directories.
#include <string>
#include <vector>

namespace pack {

struct PlanText {
  int language = 0;  // the index in lang::kLanguages
  std::string source;
};

struct PlanImage {
  std::string path;
  std::string container;  // empty: plain file
};

struct PlanSound {
  enum class Kind { Empty, Shared, Sliced };
  std::string path;
  Kind kind = Kind::Empty;
  std::vector<std::string> containers;
};

struct Plan {
  std::vector<PlanText> texts;
  std::vector<PlanImage> images;
  std::vector<PlanSound> sounds;
};

// Parses a plan; on a malformed line returns false with "line N: reason".
bool parsePlan(const std::string& text, Plan& plan, std::string& error);

}  // namespace pack
