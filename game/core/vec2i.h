#pragma once
// A cell of the board as (row, column), row first. (-1, -1) means "no cell".
#include <cstdint>

namespace core {

struct Vec2I {
  int32_t x = 0;
  int32_t y = 0;
  constexpr Vec2I() = default;
  constexpr Vec2I(int32_t x_, int32_t y_) : x(x_), y(y_) {}
  constexpr Vec2I(const Vec2I&) = default;
  constexpr Vec2I& operator=(const Vec2I&) = default;
  constexpr bool operator==(const Vec2I&) const = default;
};

inline constexpr Vec2I kNoCell{-1, -1};

}  // namespace core
