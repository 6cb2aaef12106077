#pragma once
// How hard a page's generation tries before it gives up on a layout or a
// target; the committed and the endless pages share these, and changing them
// changes the pages they make.
namespace levels {

constexpr int kLayoutAttempts = 400;
constexpr int kScrambleTries = 8;
constexpr int kExactAttempts = 6;  // layouts that must hit the target exactly
constexpr int kMaxSalt = 40;

}  // namespace levels
