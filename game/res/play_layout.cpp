// The splash's and the play screen's fixed parts. Positions are on the 1080 x 1920 design
// frame; the top bar keeps below the device's top inset, the bottom panel
// and its buttons above the bottom one, and the pieces beside the
// characters follow the background's fit.
#include "res/layouts.h"

namespace layouts {

using layout::Edge;
using layout::Kind;
using layout::Part;

namespace {

constexpr Part kSplashParts[] = {
    {.id = "backdrop", .kind = Kind::Given, .fillsMargins = true},
    {.id = "logo", .picture = Img::Logo, .position = {.x = 540, .y = 960}},
};

// The pieces of the main atlas.
constexpr Part kSceneParts[] = {
    {.id = "background", .picture = Img::Background, .position = {.x = 540, .y = 960}, .fillsMargins = true},
    {.id = "top_beam", .picture = Img::PlaySheet, .rect = eng::Rect{0, 0, 1080, 43}, .position = {.x = 0, .y = 1455},
     .anchor = {0, 1}, .z = 1, .parent = "background"},
    {.id = "top_rail", .picture = Img::PlaySheet, .rect = eng::Rect{0, 50, 1080, 38}, .position = {.x = 0, .y = 1488},
     .anchor = {0, 1}, .parent = "background"},
    // Without a top inset worth keeping, the corner pieces of the main atlas
    // sit flush with the edge; below an inset, their own taller pieces hang
    // 10 units past it.
    {.id = "corner_left_flush", .picture = Img::PlaySheet, .rect = eng::Rect{0, 877, 190, 354},
     .position = {.x = 0, .y = 1920, .edge = Edge::SafeTop}, .anchor = {0, 1}, .parent = "background", .fit = true,
     .topInsetBelow = 10},
    {.id = "corner_left", .picture = Img::Corners, .rect = eng::Rect{0, 0, 184, 364},
     .position = {.x = 0, .y = 1930, .edge = Edge::SafeTop}, .anchor = {0, 1}, .parent = "background", .fit = true,
     .topInsetFrom = 10},
    {.id = "corner_right_flush", .picture = Img::PlaySheet, .rect = eng::Rect{192, 877, 199, 279},
     .position = {.x = 1080, .y = 1920, .edge = Edge::SafeTop}, .anchor = {1, 1}, .parent = "background", .fit = true,
     .topInsetBelow = 10},
    {.id = "corner_right", .picture = Img::Corners, .rect = eng::Rect{184, 0, 200, 361},
     .position = {.x = 1080, .y = 1930, .edge = Edge::SafeTop}, .anchor = {1, 1}, .parent = "background", .fit = true,
     .topInsetFrom = 10},
    // The rope of the title board; the screen stretches it down to the beam.
    {.id = "rope", .kind = Kind::Slice, .picture = Img::PlaySheet, .rect = eng::Rect{595, 333, 105, 316},
     .position = {.x = 540, .y = 1920, .edge = Edge::SafeTop}, .anchor = {0.5f, 1}, .parent = "background",
     .fit = true, .insets = {10, 10, 10, 10}},
    {.id = "title_board", .picture = Img::PlaySheet, .rect = eng::Rect{0, 708, 609, 161},
     .position = {.x = 540, .y = 1920, .edge = Edge::SafeTop}, .anchor = {0.5f, 1}, .parent = "background",
     .scale = 0.8f, .fit = true},
    {.id = "title_stars", .picture = Img::PlaySheet, .rect = eng::Rect{640, 708, 386, 111},
     .position = {.perParentX = 0.5f, .perParentY = 0.5f}, .parent = "title_board"},
    {.id = "ledge_cap_left", .picture = Img::PlaySheet, .rect = eng::Rect{0, 576, 120, 129},
     .position = {.x = 15, .y = 1464}, .anchor = {0, 0}, .z = 1, .parent = "background", .fit = true},
    {.id = "ledge_left", .picture = Img::PlaySheet, .rect = eng::Rect{0, 337, 294, 238},
     .position = {.x = 125, .y = 1464}, .anchor = {0, 0}, .parent = "background", .fit = true},
    {.id = "ledge_cap_right", .picture = Img::PlaySheet, .rect = eng::Rect{0, 576, 120, 129},
     .position = {.x = 1065, .y = 1464}, .anchor = {1, 0}, .z = 1, .parent = "background", .fit = true},
    {.id = "ledge_right", .picture = Img::PlaySheet, .rect = eng::Rect{299, 337, 296, 238},
     .position = {.x = 955, .y = 1464}, .anchor = {1, 0}, .parent = "background", .fit = true},
    {.id = "level_plate", .picture = Img::PlaySheet, .rect = eng::Rect{120, 576, 238, 83},
     .position = {.x = 540, .y = 1440}, .z = 2, .parent = "background", .fit = true},
    {.id = "level_number", .kind = Kind::Given, .position = {.perParentX = 0.5f, .perParentY = 0.5f},
     .parent = "level_plate"},
    {.id = "bottom_panel", .picture = Img::PlaySheet, .rect = eng::Rect{0, 97, 1026, 236},
     .position = {.x = 540, .y = 10, .edge = Edge::SafeBottom, .perSizeY = 0.5f}, .parent = "background",
     .fit = true},
    // The move counter's plate, astride the panel's top edge over the undo
    // button.
    {.id = "move_count", .kind = Kind::Given, .position = {.perParentX = 0.5f, .perParentY = 0.97f},
     .z = 1, .parent = "bottom_panel"},
    // The torches hold the fire animation, which reaches past the side edges.
    {.id = "torch_left", .kind = Kind::Blank,
     .position = {.x = 15, .y = 1464, .perFitX = 60, .perFitY = 99}, .anchor = {0.5f, 0},
     .parent = "background", .scale = 1.5f, .fit = true, .bleeds = true},
    {.id = "torch_right", .kind = Kind::Blank,
     .position = {.x = 1065, .y = 1464, .perFitX = -60, .perFitY = 99}, .anchor = {0.5f, 0},
     .parent = "background", .scale = 1.5f, .fit = true, .bleeds = true},
    // Over the monster on the right, then (mirrored) over the human.
    {.id = "talk_monster", .picture = Img::TalkIcon, .position = {.x = 955, .y = 1464, .perFitY = 270},
     .parent = "background", .fit = true},
    {.id = "talk_human", .picture = Img::TalkIcon, .position = {.x = 125, .y = 1464, .perFitY = 270},
     .parent = "background", .fit = true},
};

// The buttons keep their tree names: scripts and tests find them by these.
// The sound switch shows one of two faces, so the screen makes it; it stands
// level with the levels button (110 high), whichever face it shows.
constexpr Part kButtonParts[] = {
    {.id = "play_menu", .kind = Kind::Menu, .z = 1},
    {.id = "button_levels", .kind = Kind::GrowButton, .picture = Img::Buttons, .rect = eng::Rect{352, 243, 150, 110},
     .position = {.x = 0, .y = 1920, .edge = Edge::SafeTop, .perSizeX = 0.5f, .perSizeY = -0.5f},
     .parent = "play_menu", .fit = true},
    {.id = "button_hint", .kind = Kind::GrowButton, .picture = Img::Buttons, .rect = eng::Rect{0, 0, 268, 120},
     .position = {.x = 790, .y = 10, .edge = Edge::SafeBottom, .perFitY = 125}, .parent = "play_menu", .fit = true},
    {.id = "button_replay", .kind = Kind::GrowButton, .picture = Img::Buttons, .rect = eng::Rect{537, 120, 268, 120},
     .position = {.x = 290, .y = 10, .edge = Edge::SafeBottom, .perFitY = 125}, .parent = "play_menu", .fit = true},
    // Between replay and hint, on the panel's wood between their seats.
    {.id = "button_undo", .kind = Kind::GrowButton, .picture = Img::UndoButton,
     .position = {.x = 540, .y = 10, .edge = Edge::SafeBottom, .perFitY = 125}, .parent = "play_menu", .fit = true},
    {.id = "button_sound", .kind = Kind::Given,
     .position = {.x = 1080, .y = 1920, .edge = Edge::SafeTop, .perFitY = -55, .perSizeX = -0.5f},
     .parent = "play_menu", .fit = true},
};

}  // namespace

const layout::Table kSplash{"splash", kSplashParts, {1080, 1920}};
const layout::Table kPlayScene{"play_scene", kSceneParts, {1080, 1920}};
const layout::Table kPlayButtons{"play_buttons", kButtonParts, {1080, 1920}};

}  // namespace layouts
