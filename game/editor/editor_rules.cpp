/*
 * Works out palette codes and positions, board geometry, gestures and test-play stars from plain
 * numbers, keeping no state between calls. Screen y grows upwards, while cells are numbered row by
 * row from the top left, so index = row * n + column. editorBoardScale feeds editorCellCentre, and
 * editorCellAt searches those centres to turn a point back into a cell. testPlayStars marks cells
 * from picks such as testPlayPicks returns.
 */
#include "editor/editor_rules.h"

#include <cmath>

#include "core/direction.h"

namespace editor {

namespace {

// Picture origins of the palette slots in the editor's tile sheet. A few
// sit a pixel off the play atlas's grid (the sheets were cut separately).
constexpr core::PointF kPaletteOrigins[kPaletteSlots] = {
    {0, 0},       {0, 247},     {494, 742},   {1482, 742},  {0, 742},     {988, 742},
    {247, 742},   {1235, 742},  {741, 742},   {1729, 742},  {247, 0},     {248, 248},
    {494, 0},     {494, 248},   {988, 0},     {988, 248},   {1482, 0},    {1482, 248},
    {741, 0},     {741, 247},   {1235, 0},    {1235, 247},  {1729, 0},    {1729, 247},
    {1976, 0},    {1976, 247},  {1976, 494},  {1976, 741},  {494, 494},   {741, 494},
    {0, 494},     {248, 494},   {1482, 494},  {1731, 494},  {988, 494},   {1235, 494},
};

}  // namespace

// The numbering jumps after slot 25: it gives 27, slot 26 gives 60, and later slots go up by two,
// to 78 for slot 35.
int paletteCode(int slot) { return slot < 26 ? slot + 2 : slot * 2 + 8; }

core::RectF paletteRect(int slot) {
  // An out-of-range slot gets slot 0's rectangle, so the table is not read past its ends.
  if (slot < 0 || slot >= kPaletteSlots) return {0, 0, 245, 245};
  return {kPaletteOrigins[slot].x, kPaletteOrigins[slot].y, 245, 245};
}

// Row 0 has the largest y. At scale 0.5, slot 7 (column 1, row 1) rests at x = 183.5 + 35 + 100 =
// 318.5 and y = 306 - 8 + 385 = 683.
core::PointF paletteHome(int slot, float p) {
  const int col = slot % 6, row = slot / 6;
  return {p * (245.0f * col + 122) + 35.0f * col + 100, p * (245.0f * (3 - row) + 122) - 8.0f * row + 385};
}

float editorBoardScale(int n) { return n == 5 ? 0.8f : 1.0f; }

core::PointF editorCellCentre(int n, int row, int col) {
  const float s = editorBoardScale(n);
  const float d = n == 5 ? 32.0f : 40.0f;
  return {s * (245.0f * col + 122) + 50, 1920 - s * 243.0f * row - 122 * s - d};
}

int editorCellAt(int n, core::PointF p) {
  if (n != 4 && n != 5) return -1;
  // Rows are 243 apart while boxes are 245 high, so neighbouring boxes
  // overlap by a sliver; the nearer centre takes it.
  const float half = 122.5f * editorBoardScale(n);
  int best = -1;
  float bestDistance = 0;
  for (int i = 0; i < n * n; ++i) {
    const core::PointF c = editorCellCentre(n, i / n, i % n);
    const float dx = std::fabs(c.x - p.x), dy = std::fabs(c.y - p.y);
    if (dx > half || dy > half) continue;
    const float distance = dx * dx + dy * dy;
    // The strict comparison leaves an exact tie with the lower index.
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int paletteDropCell(const std::vector<core::PointF>& centres, core::PointF p) {
  for (size_t i = 0; i < centres.size(); ++i)
    if (std::fabs(centres[i].x - p.x) < kDropReach && std::fabs(centres[i].y - p.y) < kDropReach)
      return static_cast<int>(i);
  return -1;
}

int swipeDirection(float dx, float dy) {
  if (std::fabs(dx) <= kSwipeThreshold && std::fabs(dy) <= kSwipeThreshold) return -1;
  if (std::fabs(dx) >= std::fabs(dy)) return dx > 0 ? core::kRight : core::kLeft;
  return dy > 0 ? core::kUp : core::kDown;
}

bool canSwipe(int n, const std::vector<int>& codes, const std::vector<int>& fixedFlags, core::Vec2I from,
              int direction) {
  if (!core::isDirection(direction)) return false;
  auto onBoard = [n](core::Vec2I c) { return c.x >= 0 && c.x < n && c.y >= 0 && c.y < n; };
  const core::Vec2I to{from.x + core::rowStep(direction), from.y + core::colStep(direction)};
  if (!onBoard(from) || !onBoard(to)) return false;
  // x is the row and y the column: (1, 2) on a 4 x 4 board is index 6. The size checks below keep
  // short vectors from being read past their end.
  const size_t source = static_cast<size_t>(from.x * n + from.y), target = static_cast<size_t>(to.x * n + to.y);
  if (target >= codes.size() || source >= fixedFlags.size()) return false;
  return codes[target] == 0 && fixedFlags[source] == 0;
}

std::vector<int> testPlayPicks(std::vector<int> candidates, std::mt19937& rng) {
  if (candidates.size() < 4) return candidates;
  std::vector<int> picks;
  for (int i = 0; i < 3 && candidates.size() > 1; ++i) {
    // Drawing from 1 leaves candidate 0 out, and erasing k >= 1 keeps it at the front. With four
    // candidates the ranges are 1..3, 1..2 and 1..1, so the other three are all picked.
    std::uniform_int_distribution<int> draw(1, static_cast<int>(candidates.size()) - 1);
    const int k = draw(rng);
    picks.push_back(candidates[k]);
    candidates.erase(candidates.begin() + k);
  }
  return picks;
}

std::vector<bool> testPlayStars(const std::vector<int>& codes, const std::vector<int>& picks) {
  std::vector<bool> stars(codes.size(), false);
  int given = 0;
  for (size_t i = 0; i < codes.size() && given < 3; ++i) {
    if (codes[i] == 0) continue;  // a damaged record must not star empty cells
    for (int pick : picks) {
      if (codes[i] == pick) {
        stars[i] = true;
        ++given;
        // One match is enough; going on would count the same cell twice when picks repeat.
        break;
      }
    }
  }
  return stars;
}

}  // namespace editor
