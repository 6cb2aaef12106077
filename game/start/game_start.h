#pragma once
// The game's layers joined at the top, above the play screen and the level
// editor: what the app delegate starts and opens without knowing them.
#include "app/app_delegate.h"

namespace game_start {

// The play screen at level 1 after the splash, the level editor's entry and
// its tidy-up of killed writes, the prompts as two-button dialogs.
AppEntries entries();

}  // namespace game_start
