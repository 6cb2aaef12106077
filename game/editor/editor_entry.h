#pragma once
// How a build enters the level editor: the pack list as the first screen.
// The game's own screens never call this.

namespace editor {

// Pushes the pack list on the running application's screen stack.
void startEditor();

}  // namespace editor
