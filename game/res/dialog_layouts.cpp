// The dialogs' parts, each table in its dialog's own frame: (0, 0) is the
// dialog's lower-left corner. Captions, messages and titles are given by the
// dialogs (their text is theirs); the tables place them.
#include "res/layouts.h"

namespace layouts {

using layout::Kind;
using layout::Part;

namespace {

// Pieces several dialogs share.
constexpr eng::Rect kYesFace{806, 122, 268, 120};
constexpr eng::Rect kNoFace{804, 243, 268, 120};
constexpr eng::Rect kRibbon{120, 576, 238, 83};
constexpr eng::Rect kStandardPanel{0, 0, 771, 875};

// Watch a video for hints, and download failed: a message over two buttons.
constexpr Part kPromptParts[] = {
    {.id = "panel", .picture = Img::PopupSheet, .rect = eng::Rect{772, 0, 900, 486},
     .position = {.x = 450, .y = 243}, .size = {900, 486}},
    {.id = "menu", .kind = Kind::Menu, .z = 2},
    {.id = "message", .kind = Kind::Given, .position = {.x = 450, .y = 343}, .parent = "panel"},
    {.id = "button_yes", .kind = Kind::Button, .picture = Img::Buttons, .rect = kYesFace,
     .position = {.x = 630, .y = 123}, .parent = "menu"},
    {.id = "button_no", .kind = Kind::Button, .picture = Img::Buttons, .rect = kNoFace,
     .position = {.x = 270, .y = 123}, .parent = "menu"},
};

// The prompt of any title and message. The places are those of the standard
// panel and a short message; a taller message moves the divider, the ribbon
// and the panel's top up.
constexpr Part kCommonParts[] = {
    {.id = "panel", .picture = Img::PopupSheet, .rect = kStandardPanel, .anchor = {0, 0}},
    {.id = "menu", .kind = Kind::Menu},
    {.id = "button_first", .kind = Kind::Button, .picture = Img::Buttons, .rect = kYesFace,
     .position = {.x = 570, .y = 160}, .parent = "menu"},
    {.id = "button_second", .kind = Kind::Button, .picture = Img::Buttons, .rect = kNoFace,
     .position = {.x = 210, .y = 160}, .parent = "menu"},
    {.id = "message", .kind = Kind::Given, .position = {.x = 380, .y = 483}, .parent = "panel"},
    {.id = "divider", .picture = Img::MenuPopup, .rect = eng::Rect{0, 1104, 632, 132},
     .position = {.x = 385.5f, .y = 643}, .parent = "panel"},
    {.id = "ribbon", .picture = Img::PlaySheet, .rect = kRibbon, .position = {.x = 385.5f, .y = 815},
     .parent = "panel", .scale = 1.7f},
    {.id = "title", .kind = Kind::Given, .position = {.y = 5, .perParentX = 0.5f, .perParentY = 0.5f},
     .parent = "ribbon"},
};

// The policy: a wider panel stretched from the standard one, its body text
// above the heading that opens the policy's page.
constexpr Part kPolicyParts[] = {
    {.id = "panel", .kind = Kind::Slice, .picture = Img::PopupSheet, .rect = kStandardPanel,
     .position = {.x = 420, .y = 437.5f}, .insets = {385, 110, 1, 5}, .size = {840, 875}},
    {.id = "menu", .kind = Kind::Menu, .z = 2},
    {.id = "ribbon", .picture = Img::PlaySheet, .rect = kRibbon, .position = {.x = 420, .y = 865}, .parent = "panel",
     .scale = 1.5f},
    {.id = "title", .kind = Kind::Given, .position = {.x = 420, .y = 865}, .parent = "panel"},
    {.id = "button_accept", .kind = Kind::Button, .picture = Img::Buttons, .rect = kYesFace,
     .position = {.x = 420, .y = 137.5f}, .parent = "menu"},
    {.id = "heading", .kind = Kind::Given, .position = {.x = 420, .y = 337.5f}, .parent = "panel"},
    // Drawn in the panel's own units under the heading.
    {.id = "underline", .kind = Kind::Given, .anchor = {0, 0}, .parent = "panel"},
    // A strip over the whole heading (70 high) makes all of it tappable.
    {.id = "link_strip", .kind = Kind::Given, .position = {.x = 420, .y = 302.5f, .perSizeX = -0.5f},
     .anchor = {0, 0}, .parent = "menu"},
    {.id = "body", .kind = Kind::Given, .position = {.x = 50, .y = 725}, .anchor = {0, 1}, .parent = "panel"},
};

// Level complete. The stars and the rating word show the run, so the dialog
// picks their pictures.
constexpr Part kWinParts[] = {
    {.id = "panel", .picture = Img::PopupSheet, .rect = kStandardPanel, .position = {.x = 385.5f, .y = 437.5f},
     .size = {771, 875}},
    {.id = "menu", .kind = Kind::Menu, .z = 2},
    {.id = "ribbon", .picture = Img::PlaySheet, .rect = kRibbon, .position = {.x = 385.5f, .y = 865},
     .parent = "panel", .scale = 1.7f},
    {.id = "title", .kind = Kind::Given, .position = {.x = 385.5f, .y = 870}, .parent = "panel"},
    {.id = "star_1", .kind = Kind::Given, .position = {.x = 135, .y = 655}, .parent = "panel"},
    {.id = "star_2", .kind = Kind::Given, .position = {.x = 385, .y = 655}, .parent = "panel"},
    {.id = "star_3", .kind = Kind::Given, .position = {.x = 635, .y = 655}, .parent = "panel"},
    {.id = "button_next", .kind = Kind::Button, .picture = Img::WinSheet, .rect = eng::Rect{0, 0, 268, 121},
     .position = {.x = 565.5f, .y = 175}, .parent = "menu"},
    {.id = "button_replay", .kind = Kind::Button, .picture = Img::WinSheet, .rect = eng::Rect{268, 0, 268, 121},
     .position = {.x = 205.5f, .y = 175}, .parent = "menu"},
    {.id = "rating_word", .kind = Kind::Given, .position = {.x = 385.5f, .y = 450}, .parent = "panel"},
    {.id = "moves_line", .kind = Kind::Given, .position = {.x = 385.5f, .y = 300}, .parent = "panel"},
};

// The level list, at rest (it slides in from the left). The twenty cells go
// into the cell menu in rows the dialog lays out.
constexpr Part kSelectParts[] = {
    {.id = "backdrop", .kind = Kind::Given, .fillsMargins = true},
    {.id = "paging_menu", .kind = Kind::Menu, .z = 10},
    {.id = "cell_menu", .kind = Kind::Menu},
    {.id = "footer", .picture = Img::PlaySheet, .rect = eng::Rect{0, 97, 1026, 236}, .position = {.x = 500, .y = 140}},
    {.id = "button_back", .kind = Kind::Button, .picture = Img::Buttons, .rect = eng::Rect{806, 0, 268, 120},
     .position = {.x = 225, .y = 150}, .parent = "paging_menu"},
    {.id = "button_next", .kind = Kind::Button, .picture = Img::Buttons, .rect = eng::Rect{537, 0, 268, 120},
     .position = {.x = 775, .y = 150}, .parent = "paging_menu"},
    // Dimmed faces under the page buttons, seen when a button is hidden.
    {.id = "shade_back", .picture = Img::Buttons, .rect = eng::Rect{1075, 122, 268, 120},
     .position = {.x = 225, .y = 150}, .z = 5},
    {.id = "shade_next", .picture = Img::Buttons, .rect = eng::Rect{1075, 0, 268, 120},
     .position = {.x = 775, .y = 150}, .z = 5},
    // Above the cells: the title with the page's levels, the player's stars
    // out of those possible so far, and the close button at the right.
    {.id = "title", .kind = Kind::Given, .position = {.x = 500, .y = 1640}, .z = 10},
    {.id = "star_total", .kind = Kind::Given, .position = {.x = 500, .y = 1550}, .z = 10},
    {.id = "button_close", .kind = Kind::Button, .picture = Img::Buttons, .rect = kNoFace,
     .position = {.x = 915, .y = 1630}, .parent = "paging_menu", .scale = 0.55f},
    // Between the page buttons: which page of how many.
    {.id = "page_line", .kind = Kind::Given, .position = {.x = 500, .y = 150}, .z = 10},
    // Under the footer, on a page where a seal shows: what the seal means.
    {.id = "seal_legend", .kind = Kind::Given, .position = {.x = 500, .y = -50}, .z = 10},
};

// What a level list cell may carry over its face (a done cell, 188 x 192):
// the mark of a level solved in the solver's fewest moves, in the top
// right corner clear of the number and the stars.
constexpr Part kLevelCellParts[] = {
    {.id = "best_mark", .picture = Img::HelpMarks, .rect = eng::Rect{284, 0, 68, 68},
     .position = {.x = 152, .y = 156}, .z = 3},
};

}  // namespace

const layout::Table kPromptPanel{"prompt_panel", kPromptParts, {900, 486}};
const layout::Table kCommonDialog{"common_dialog", kCommonParts, {771, 875}};
const layout::Table kPolicy{"policy", kPolicyParts, {840, 875}};
const layout::Table kWinGame{"win_game", kWinParts, {771, 875}};
const layout::Table kSelectLevel{"select_level", kSelectParts, {1000, 1500}};
const layout::Table kLevelCell{"level_cell", kLevelCellParts, {188, 192}};

}  // namespace layouts
