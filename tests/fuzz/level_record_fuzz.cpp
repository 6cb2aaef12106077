// The level record reader and everything a record feeds when a level is
// built: star picks, the board, the route check, the hint recording and the
// moves of every tile. Any text is refused or builds a board whose pieces
// stay inside it.
#include <random>
#include <string_view>

#include "core/board_moves.h"
#include "core/core_log.h"
#include "core/hint_record.h"
#include "core/level_record.h"
#include "core/level_setup.h"
#include "core/route_walk.h"
#include "core/star_picks.h"
#include "core/tile_rules.h"
#include "fuzz_target.h"

PEBBLEWAY_FUZZ_TARGET(level_record) {
  static const bool quiet = (core::setLogSink([](const std::string&) {}), true);
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  std::optional<core::LevelRecord> record = core::parseLevelRecord(text);
  std::mt19937 rng(static_cast<unsigned>(size));
  std::optional<core::LevelSetup> setup = core::setupLevel(text, rng);
  PEBBLEWAY_FUZZ_CHECK(record.has_value() == setup.has_value());
  if (!record) return;

  // What is written reads back the same.
  std::optional<core::LevelRecord> again = core::parseLevelRecord(core::formatLevelRecord(*record));
  PEBBLEWAY_FUZZ_CHECK(again && *again == *record);

  const int n = record->size;
  PEBBLEWAY_FUZZ_CHECK(n == 4 || n == 5);
  core::Board board = setup->board;
  PEBBLEWAY_FUZZ_CHECK(static_cast<int>(board.codes.size()) == n * n);
  // The hint's cells stand in for a route: any index at all may come in.
  const std::vector<bool> placed = core::placeStarsOnRoute(board.codes, record->route, setup->starPicks, rng);
  PEBBLEWAY_FUZZ_CHECK(static_cast<int>(placed.size()) == n * n);
  int stars = 0;
  for (bool s : placed) stars += s;
  PEBBLEWAY_FUZZ_CHECK(stars <= core::kMaxStars);
  PEBBLEWAY_FUZZ_CHECK(board.startIndex == -1 || board.isCell(board.startIndex));
  PEBBLEWAY_FUZZ_CHECK(board.finishIndex == -1 || board.isCell(board.finishIndex));

  // Every tile's picture and star place is asked for, whatever its code.
  for (int code : board.codes) {
    (void)core::getRectImg(core::typeOfCode(code), core::fixedOfCode(code));
    (void)core::getPosStar(core::typeOfCode(code));
  }

  core::RouteCheck check = core::checkFinishGame(board);
  for (const core::RouteStep& step : check.steps) PEBBLEWAY_FUZZ_CHECK(board.isCell(step.cell));
  if (auto hint = core::recordHint(board)) {
    for (int cell : hint->routeCells) PEBBLEWAY_FUZZ_CHECK(board.isCell(cell));
    PEBBLEWAY_FUZZ_CHECK(hint->routeCodes.size() == hint->routeCells.size());
  }
  // The record's own hint route is data too: its shapes must not read off the board.
  (void)core::routeShapes(board, record->route);

  // Every tile slid along both axes to every reachable cell, and tapped.
  for (int i = 0; i < n * n; ++i) {
    for (int axis : {core::kAxisVertical, core::kAxisHorizontal}) (void)core::getBoundWithDirection(board, i, axis);
    for (int target : core::slideTargets(board, i)) {
      PEBBLEWAY_FUZZ_CHECK(board.isCell(target));
      core::Board moved = board;
      int touched = i;
      core::swapBox(moved, touched, core::Vec2I{target / n, target % n});
      PEBBLEWAY_FUZZ_CHECK(moved.codes.size() == board.codes.size());
      (void)core::isSolved(moved);
    }
    core::Board tapped = board;
    core::tapTile(tapped, i);
  }
}
