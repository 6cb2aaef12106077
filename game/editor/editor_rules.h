#pragma once
// The editor's own rules, apart from any drawing: the palette, the board
// editor's cell geometry, swipes and drops, and the test screen's star
// draw. The screens call these; the puzzle rules themselves
// come from core.
#include <random>
#include <vector>

#include "core/plain_geometry.h"
#include "core/vec2i.h"

namespace editor {

inline constexpr int kPaletteSlots = 36;
// A swipe shorter than this along both axes has no direction.
inline constexpr float kSwipeThreshold = 20;
// A palette box lands on a cell whose centre is nearer than this on both axes.
inline constexpr float kDropReach = 150;

// --- palette ---
// The cell code a slot places: slot + 2 for slots 0..25, slot * 2 + 8 after.
int paletteCode(int slot);
// The slot's picture in the editor's tile sheet (245 x 245).
core::RectF paletteRect(int slot);
// Rest position of a slot on the screen: six columns, six rows, slot 0 at
// the top left, for palette boxes shown at `scale`.
core::PointF paletteHome(int slot, float scale);

// --- board editor geometry (screen coordinates) ---
float editorBoardScale(int n);
// Centre of cell (row, column) on the editor screen.
core::PointF editorCellCentre(int n, int row, int col);
// The cell whose box (245 units a side at the board's scale, on its centre)
// holds the screen point, the nearest centre where two boxes meet; -1 when
// the point is on no box.
int editorCellAt(int n, core::PointF p);
// The first cell, in index order, whose centre is within kDropReach of p on
// both axes; -1 when none.
int paletteDropCell(const std::vector<core::PointF>& centres, core::PointF p);

// --- gestures ---
// -1 while the offset stays within kSwipeThreshold on both axes; otherwise
// the dominant axis decides (a tie counts as horizontal): 0 left, 1 up,
// 2 right, 3 down.
int swipeDirection(float dx, float dy);
// A swipe from `from` in `direction` may move its box: the target lies on the
// board and is empty, and the source box (which may be empty) is not fixed.
// `fixedFlags` holds the fixed flag of every cell's box. A source off the
// board is refused.
bool canSwipe(int n, const std::vector<int>& codes, const std::vector<int>& fixedFlags, core::Vec2I from,
              int direction);

// --- test play ---
// The stars of the test screen: with fewer than four candidates all of them
// in order; otherwise three draws of k from 1..count-1, each taking and
// removing candidate k.
std::vector<int> testPlayPicks(std::vector<int> candidates, std::mt19937& rng);
// One flag per cell: a cell whose code equals any pick takes a star while
// fewer than three were given; picks are not used up.
std::vector<bool> testPlayStars(const std::vector<int>& codes, const std::vector<int>& picks);

}  // namespace editor
