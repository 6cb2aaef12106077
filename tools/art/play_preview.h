#pragma once
// A mock-up of the play screen put together from the generated pictures at
// the places the play screen uses, to judge whether the set works together.
#include <string>

namespace art {

bool makePlayPreview(const std::string& genDir, const std::string& outPath, std::string& error);

}  // namespace art
