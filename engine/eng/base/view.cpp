#include "eng/base/view.h"

#include <cctype>
#include <cstdlib>

namespace eng {

View& View::instance() {
  static View view;
  return view;
}

void View::setFrameSize(Size frame) {
  if (frame.width > 0 && frame.height > 0) frame_ = frame;
}

void View::setDesignResolutionSize(Size design) {
  if (design.width > 0 && design.height > 0) design_ = design;
}

Vec2 View::framePointToDesign(float px, float py) const {
  return {px / getScaleX(), (frame_.height - py) / getScaleY()};
}

std::string deviceLanguageCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    std::string s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return "en";
    std::string code;
    for (char c : s) {
      if (!std::isalpha(static_cast<unsigned char>(c))) break;
      code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.size() >= 2) return code.substr(0, 2);
  }
  return "en";
}

}  // namespace eng
