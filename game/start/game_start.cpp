#include "start/game_start.h"

#include "dialogs/prompt_dialog.h"
#include "editor/editor_entry.h"
#include "editor/editor_files.h"
#include "play/play_screen.h"

namespace game_start {

AppEntries entries() {
  return {
      // There is no menu: the splash hands over to the game itself.
      .firstScreen = []() -> BaseScreen* { return PlayScreen::create(1); },
      .startEditor = editor::startEditor,
      .removeLeftovers = [] { editor::removeEditorLeftovers(editor::kGroupName); },
      .openPrompt = dialogs::openPrompt,
  };
}

}  // namespace game_start
