/*
 * Supplies the asset tests with folders, file contents and the expected tables, each table built
 * on first use and then shared by reference for the rest of the run.
 */
#include "asset_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "res/asset_list.h"

namespace art_test {

std::string genDir() { return std::string(PEBBLEWAY_BINARY_DIR) + "/gen"; }
std::string sourceDir() { return PEBBLEWAY_SOURCE_DIR; }

const art::AssetTable& table() {
  static art::AssetTable t;
  static bool loaded = false;
  static std::string error;
  // After a failed load the flag stays false, so the next caller tries again and fails as well,
  // instead of quietly getting an empty table.
  if (!loaded) {
    loaded = art::loadAssetTable(sourceDir() + "/tools/art/asset_table.txt", t, error);
    if (!loaded) ADD_FAILURE() << error;
  }
  return t;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
template <std::size_t N>
std::vector<std::string> pathsOf(const asset_list::Entry (&entries)[N]) {
  std::vector<std::string> v;
  for (const asset_list::Entry& e : entries) v.push_back(e.path);
  return v;
}
}  // namespace

const std::vector<std::string>& gameImageTable() {
  static const std::vector<std::string> t = pathsOf(asset_list::kImages);
  return t;
}

const std::vector<std::string>& gameSoundTable() {
  static const std::vector<std::string> t = pathsOf(asset_list::kSounds);
  return t;
}

}  // namespace art_test
