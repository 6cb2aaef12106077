#pragma once
// Where the asset tests find their inputs, and the game's own tables of
// images and sounds that the generated files must cover.
#include <string>
#include <vector>

#include "asset_table.h"

namespace art_test {

std::string genDir();
std::string sourceDir();
/// The asset table, loaded once; a broken table fails the calling test.
const art::AssetTable& table();

/// The game's image table, index order, from the game's own list.
const std::vector<std::string>& gameImageTable();
/// The game's sound table, index order, from the game's own list.
const std::vector<std::string>& gameSoundTable();

std::string readFile(const std::string& path);

}  // namespace art_test
