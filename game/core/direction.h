#pragma once
// One numbering serves directions of movement and sides of a tile:
// 0 left, 1 up (top), 2 right, 3 down (bottom).

namespace core {

enum Direction : int { kLeft = 0, kUp = 1, kRight = 2, kDown = 3 };

constexpr bool isDirection(int d) { return d >= 0 && d <= 3; }
constexpr int opposite(int d) { return (d + 2) % 4; }
// Row and column step of one move in direction d (d must be 0..3).
constexpr int rowStep(int d) { return d == kUp ? -1 : (d == kDown ? 1 : 0); }
constexpr int colStep(int d) { return d == kLeft ? -1 : (d == kRight ? 1 : 0); }

}  // namespace core
