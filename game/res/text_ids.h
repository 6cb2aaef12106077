#pragma once
// Indices of the texts the game's code shows by name (the texts themselves
// are in assets/text/, one table per language, the same order in each).
// The earlier texts keep the constants of the parts that show them.
namespace text_id {

inline constexpr int kYes = 0;
inline constexpr int kNo = 1;
inline constexpr int kPlayThroughLevel = 19;  // "{level}": the level to finish first
inline constexpr int kConnectionError = 20;
inline constexpr int kUpdatingData = 21;
inline constexpr int kCannotSave = 22;
inline constexpr int kLevelTitle = 23;  // "{level}"
inline constexpr int kWatchVideoForHint = 24;
inline constexpr int kOk = 25;
inline constexpr int kPolicyTitle = 26;
inline constexpr int kAccept = 27;
// The level-complete dialog's rating words, plain to top.
inline constexpr int kRatingPlain = 28;
inline constexpr int kRatingMiddle = 29;
inline constexpr int kRatingTop = 30;

}  // namespace text_id
