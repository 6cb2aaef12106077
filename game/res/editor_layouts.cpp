// The level editor's two list screens: a title over a scrolling list, the
// buttons along the bottom. The list, the title and the buttons (plain
// captioned faces every editor screen shares) are made by the screens.
#include "res/layouts.h"

namespace layouts {

using layout::Kind;
using layout::Part;

namespace {

constexpr Part kPackListParts[] = {
    {.id = "backdrop", .kind = Kind::Given, .fillsMargins = true},
    {.id = "title", .kind = Kind::Given, .position = {.x = 540, .y = 1820}},
    {.id = "menu", .kind = Kind::Menu, .z = 1},
    {.id = "button_back", .kind = Kind::Given, .position = {.x = 180, .y = 60}, .parent = "menu"},
    {.id = "button_add", .kind = Kind::Given, .position = {.x = 900, .y = 60}, .parent = "menu"},
    {.id = "list", .kind = Kind::Given, .position = {.x = 290, .y = 150}, .anchor = {0, 0}},
};

constexpr Part kLevelListParts[] = {
    {.id = "backdrop", .kind = Kind::Given, .fillsMargins = true},
    {.id = "title", .kind = Kind::Given, .position = {.x = 540, .y = 1820}},
    {.id = "menu", .kind = Kind::Menu, .z = 1},
    {.id = "button_back", .kind = Kind::Given, .position = {.x = 180, .y = 60}, .parent = "menu"},
    {.id = "button_add", .kind = Kind::Given, .position = {.x = 540, .y = 60}, .parent = "menu"},
    {.id = "button_share", .kind = Kind::Given, .position = {.x = 900, .y = 60}, .parent = "menu"},
    {.id = "list", .kind = Kind::Given, .position = {.x = 290, .y = 150}, .anchor = {0, 0}},
};

}  // namespace

const layout::Table kPackList{"pack_list", kPackListParts, {1080, 1920}};
const layout::Table kLevelList{"level_list", kLevelListParts, {1080, 1920}};

}  // namespace layouts
