#pragma once
// How far the game's searches may run. Every search the game starts (the
// stars', the next-move hint's, the editor's check) stops at one budget, so
// no board, however it was made, can take more memory or time than that; a
// search that stops there says so (SolveStatus::LimitReached) and its owner
// treats the board as one with no route it can show. The figures are
// measured in bench/levels/solver_bench.cpp.
#include <cstddef>

namespace solver {

// The most states a search run inside one frame may store: a few
// milliseconds on the hardest boards.
inline constexpr size_t kFrameSearchStates = 10000;

// The most states any search of the game may store: about 25 MB with the
// wide keys of a crowded 5 x 5 board (16 bytes a key, 8 of hash table), and
// about a third of a second of work. The generator keeps no level that
// needs more than 150,000.
inline constexpr size_t kSearchBudgetStates = 1000000;

// The most states the next-move hint's search stores past the frame: short
// enough that a press is answered within a fifth of a second.
inline constexpr size_t kHintSearchStates = 400000;

}  // namespace solver
