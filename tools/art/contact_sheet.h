#pragma once
// One picture showing every generated image (read back from disk) and a few
// poses of every skeleton clip, for looking the whole set over at once.
#include <string>

#include "asset_table.h"

namespace art {

bool makeContactSheet(const AssetTable& table, const std::string& genDir, const std::string& outPath,
                      std::string& error);

}  // namespace art
