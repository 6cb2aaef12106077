#include "dialogs/policy_links.h"

namespace policy_links {

Body takeMarks(const std::string& marked) {
  Body body;
  std::size_t codePoints = 0;
  bool open = false;
  std::size_t openedAt = 0;
  for (char c : marked) {
    if (c == '[') {
      open = true;
      openedAt = codePoints;
      continue;
    }
    if (c == ']') {
      if (open && codePoints > openedAt) body.links.push_back({openedAt, codePoints - openedAt});
      open = false;
      continue;
    }
    body.text += c;
    // A UTF-8 continuation byte belongs to the code point before it.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++codePoints;
  }
  return body;
}

}  // namespace policy_links
