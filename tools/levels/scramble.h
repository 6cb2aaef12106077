#pragma once
// Scrambling a solved board by legal moves only, so the result can always be
// solved again.
#include "core/board.h"
#include "level_rng.h"

namespace levels {

// A random walk of up to `steps` moves that never undoes its last move and
// avoids boards it has already passed when it can.
core::Board scramble(const core::Board& solved, int steps, LevelRng& rng);

}  // namespace levels
