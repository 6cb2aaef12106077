#include "editor/editor_entry.h"

#include "app/my_app.h"
#include "editor/create_pack.h"
#include "editor/editor_files.h"

namespace editor {

void startEditor() {
  removeEditorLeftovers(kGroupName);
  MyApp::getInstance()->switchScreen(CreatePack::create());
}

}  // namespace editor
