// pebbleway-art: paints the game's pictures, skeletons and particle files.
//
//   pebbleway-art generate --table T --fonts DIR --out DIR [--only PREFIX]...
//   pebbleway-art contact-sheet --table T --fonts DIR --gen DIR --out FILE.png
//   pebbleway-art preview --table T --fonts DIR --gen DIR --out FILE.png
//   pebbleway-art list --table T        (prints every output path)
//   pebbleway-art app-icons --out DIR   (the browser build's home-screen icons)
//   pebbleway-art desktop-icons --out DIR   (the menu icon in the icon theme's folders)
#include <cstdio>
#include <string>
#include <vector>

#include "app_icons.h"
#include "asset_table.h"
#include "contact_sheet.h"
#include "generator.h"
#include "paint.h"
#include "play_preview.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: pebbleway-art generate --table T --fonts DIR --out DIR [--only PREFIX]...\n"
               "       pebbleway-art contact-sheet --table T --fonts DIR --gen DIR --out FILE.png\n"
               "       pebbleway-art preview --table T --fonts DIR --gen DIR --out FILE.png\n"
               "       pebbleway-art list --table T\n"
               "       pebbleway-art app-icons --out DIR\n"
               "       pebbleway-art desktop-icons --out DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  std::string tablePath, fontDir, outPath, genDir;
  std::vector<std::string> only;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string v = argv[++i];
    if (a == "--table") tablePath = v;
    else if (a == "--fonts") fontDir = v;
    else if (a == "--out") outPath = v;
    else if (a == "--gen") genDir = v;
    else if (a == "--only") only.push_back(v);
    else return usage();
  }
  if (command == "app-icons" || command == "desktop-icons") {
    if (outPath.empty()) return usage();
    std::string error;
    const bool made =
        command == "app-icons" ? art::makeAppIcons(outPath, error) : art::makeDesktopIcons(outPath, error);
    if (!made) {
      std::fprintf(stderr, "pebbleway-art: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (tablePath.empty()) return usage();
  art::AssetTable table;
  std::string error;
  if (!art::loadAssetTable(tablePath, table, error)) {
    std::fprintf(stderr, "pebbleway-art: %s\n", error.c_str());
    return 1;
  }
  if (command == "list") {
    for (const auto& p : table.outputs()) std::printf("%s\n", p.c_str());
    return 0;
  }
  if (fontDir.empty() || outPath.empty()) return usage();
  if (!art::initFonts(fontDir, error)) {
    std::fprintf(stderr, "pebbleway-art: %s\n", error.c_str());
    return 1;
  }
  if (command == "generate") {
    art::GenerateOptions options{outPath, only};
    const int failures = art::generateAssets(table, options);
    return failures == 0 ? 0 : 1;
  }
  if (command == "contact-sheet") {
    if (genDir.empty()) return usage();
    if (!art::makeContactSheet(table, genDir, outPath, error)) {
      std::fprintf(stderr, "pebbleway-art: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (command == "preview") {
    if (genDir.empty()) return usage();
    if (!art::makePlayPreview(genDir, outPath, error)) {
      std::fprintf(stderr, "pebbleway-art: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  return usage();
}
