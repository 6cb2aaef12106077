#pragma once
// Every layout table of the game: the splash, the play screen's fixed scene
// and buttons, each dialog's parts and the editor's list screens. Screens build them with layout::build
// (app/layout_build.h) and fetch the parts by id.
#include <span>
#include <string_view>

#include "res/layout.h"

namespace layouts {

// The splash: the logo on the brand colour.
extern const layout::Table kSplash;

// The play screen: the background and what is drawn on it, then the menu of
// its buttons (built after the board, which lies between them).
extern const layout::Table kPlayScene;
// The width the level plaque ("level_plate", 238 wide) leaves its number
// between the rivets 38 units in from each end (6 in radius), 4 to spare.
inline constexpr float kLevelPlaqueTextRoom = 238 - 2 * (38 + 6 + 4);
extern const layout::Table kPlayButtons;
// Where the stars a solved board's ball collects come to rest on the title
// board ("title_board" of kPlayScene), first to third: from the middle of
// its top edge, x to the right and y down, in its own units before its
// scale and the fit.
inline constexpr eng::Vec2 kTitleStarSlots[3] = {{-148, 80}, {0, 80}, {148, 82}};

// The dialogs, each in its own frame. The message prompts (watch a video,
// download failed) share one small panel.
extern const layout::Table kPromptPanel;
extern const layout::Table kCommonDialog;
extern const layout::Table kPolicy;
extern const layout::Table kWinGame;
extern const layout::Table kSelectLevel;
// Built on a done cell of the level list: its mark of the best moves.
extern const layout::Table kLevelCell;

// The level editor's pack list and the level list of one pack.
extern const layout::Table kPackList;
extern const layout::Table kLevelList;

std::span<const layout::Table* const> allTables();

// The part of `table` with `id`, or null.
const layout::Part* findPart(const layout::Table& table, std::string_view id);

}  // namespace layouts
