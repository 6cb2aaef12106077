/*
 * Starts the editor by switching the application to a new pack list.
 */
#include "editor/editor_entry.h"

#include "app/my_app.h"
#include "editor/create_pack.h"

namespace editor {

void startEditor() { MyApp::getInstance()->switchScreen(CreatePack::create()); }

}  // namespace editor
