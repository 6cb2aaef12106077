#pragma once
// The policy body names its two links between square brackets in every
// language's table ("read our [Privacy Policy] and agree to [Terms of
// Play]"), so each translation places them where its words fall. The
// brackets are taken out before the body is shown.
#include <cstddef>
#include <string>
#include <vector>

namespace policy_links {

struct Range {
  std::size_t first = 0;  // in code points of the shown text
  std::size_t count = 0;
};

struct Body {
  std::string text;  // without the brackets
  std::vector<Range> links;
};

// An unclosed bracket marks nothing (and is dropped).
Body takeMarks(const std::string& marked);

}  // namespace policy_links
