/*
 * Turns the rows of the asset table into files under the output folder. Images come first: the
 * path selects a painter, the painter draws on a Sheet, and the path's ending and the palette flag
 * select the encoder. Skeletons and particle files follow, matched by name. Nothing stops the run
 * at a bad entry: the problem is logged and counted, and the next entry is tried, so one run
 * reports the faults of the whole table.
 */
#include "generator.h"

#include <cstdio>
#include <utility>

#include "characters.h"
#include "particles.h"
#include "scene_pictures.h"
#include "sheet.h"
#include "tiles.h"
#include "ui_sheets.h"

namespace art {

namespace {

// The background is a soft painted wall and floor, where the encoder's
// losses hide: at 75 it stays above 44 dB PSNR of the painting and looks the
// same on the play screen, for 40 % fewer bytes than at 90 (the first
// download of the browser build carries it).
constexpr int kBackgroundJpegQuality = 75;

// Picture path (or folder prefix ending in '/') -> painter.
const std::vector<std::pair<std::string, Painter>>& painters() {
  // Built on the first call and kept for the process, so the pointers that painterFor hands out
  // stay valid.
  static const std::vector<std::pair<std::string, Painter>> table = {
      {"gameplay/block.png", paintTileAtlas},
      {"gameplay/block_tool.png", paintEditorTileAtlas},
      {"gameplay/hint.png", paintHintSheet},
      {"gameplay/Button.png", paintButtons},
      {"gameplay/bt_undo.png", paintUndoButton},
      {"gameplay/help_marks.png", paintHelpMarks},
      {"gameplay/img_gameplay.png", paintPlayDecor},
      {"gameplay/leftright.png", paintCornerPieces},
      {"gameplay/bg.jpg", paintBackground},
      {"gameplay/nen.png", paintBoardFloor},
      {"gameplay/talking.png", paintTalkBubble},
      {"gameplay/logo.png", paintLogo},
      {"setting/Loading.png", paintSpinner},
      {"gameplay/bi.png", paintBall},
      {"gameplay/bi1.png", paintBallBody},
      {"gameplay/bi2.png", paintBallShine},
      {"gameplay/Fx_brick.png", paintFragments},
      {"dialog/img_popup.png", paintPopup},
      {"dialog/Complete.png", paintComplete},
      {"gameplay/Menu_popup.png", paintMenuPopup},
      {"common/bgedt_tran.png", paintNothing},
      {"common/", paintCommon},
      {"gameplay/bangchuyen/", paintBeltFrame},
      {"gameplay/fire/", paintFireFrame},
      {"particle/", paintParticleTexture},
  };
  return table;
}

// The first match wins, so an exact path must stand above a folder prefix that covers it:
// common/bgedt_tran.png gets paintNothing because its row comes before common/.
const Painter* painterFor(const std::string& path) {
  for (const auto& [key, painter] : painters()) {
    if (key == path) return &painter;
    if (key.back() == '/' && path.compare(0, key.size(), key) == 0) return &painter;
  }
  return nullptr;
}

// Prefixes are compared as plain text, not by folder: gameplay/bi selects bi.png, bi1.png and
// bi2.png alike.
bool wanted(const GenerateOptions& o, const std::string& path) {
  if (o.only.empty()) return true;
  for (const auto& prefix : o.only)
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool buildSkeleton(const std::string& base, Skeleton& out) {
  if (base == "spine/Human/Human") out = buildHuman();
  else if (base == "spine/Cen/Cen") out = buildMonster();
  else if (base == "spine/star/star_2") out = buildStar();
  else return false;
  // Reached when a name matched; for an unknown name out is left untouched.
  return true;
}

int generateAssets(const AssetTable& table, const GenerateOptions& options) {
  int failures = 0;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "pebbleway-art: %s\n", what.c_str());
    ++failures;
  };
  for (const ImageSpec& spec : table.images) {
    if (!wanted(options, spec.path)) continue;
    const Painter* painter = painterFor(spec.path);
    if (!painter) {
      fail("no painter for " + spec.path);
      continue;
    }
    Sheet sheet(spec, table);
    try {
      (*painter)(sheet);
    } catch (const MissingRect& e) {
      // The half-painted sheet is dropped here, before a file is written for it.
      fail(e.what);
      continue;
    }
    // Cairo may hold back drawing; the encoders read the pixels directly, so pending work has to
    // land first.
    cairo_surface_flush(sheet.surface().get());
    std::string error;
    const std::string out = options.outDir + "/" + spec.path;
    // The .jpg ending is tested before the palette flag, so the flag has no effect on a JPEG.
    const bool ok = endsWith(spec.path, ".jpg") ? saveJpeg(sheet.surface(), out, kBackgroundJpegQuality, error)
                    : spec.palette              ? savePalettePng(sheet.surface(), out, error)
                                                : savePng(sheet.surface(), out, error);
    if (!ok) fail(error);
  }
  for (const SkeletonSpec& s : table.skeletons) {
    // A skeleton is filtered by its .json name, so an only prefix of spine/Cen/Cen.json selects
    // it, while one ending in .png would not.
    if (!wanted(options, s.base + ".json")) continue;
    Skeleton skel;
    if (!buildSkeleton(s.base, skel)) {
      fail("no skeleton is built for " + s.base);
      continue;
    }
    std::string error;
    if (!writeSkeleton(skel, options.outDir + "/" + s.base, error)) fail(error);
  }
  for (const std::string& f : table.files) {
    if (!wanted(options, f)) continue;
    std::string error;
    bool ok;
    if (f == "particle/expl.xml") ok = writeBreakEffect(options.outDir + "/" + f, error);
    else if (f == "particle/fly_star.xml") ok = writeStarTrailEffect(options.outDir + "/" + f, error);
    else {
      ok = false;
      error = "no writer for " + f;
    }
    if (!ok) fail(error);
  }
  return failures;
}

}  // namespace art
