/*
 * Turns a level's record into the board, star picks and hint; a refused record leaves rng
 * untouched.
 */
#include "core/level_setup.h"

#include "core/level_record.h"
#include "core/star_picks.h"

namespace core {

std::optional<LevelSetup> setupLevel(std::string_view record, std::mt19937& rng) {
  std::optional<LevelRecord> r = parseLevelRecord(record);
  if (!r) return std::nullopt;
  LevelSetup s;
  s.starPicks = pickStars(starCandidates(r->routeCodes), rng);
  s.board = Board::fromCodes(r->size, std::move(r->cells));
  s.hintRoute = std::move(r->route);
  s.hintShapes = std::move(r->shapes);
  // Scale and half cell are read from s.board, so the board must be set first.
  s.scale = boardScaleFor(s.board.n);
  s.halfCell = s.board.geometry().halfCell();
  return s;
}

}  // namespace core
