// Every button of the editor's screens leaves room between its caption and
// the edges of its face, whatever the caption's length.
#include <filesystem>
#include <functional>

#include "editor/create_level.h"
#include "editor/create_pack.h"
#include "editor/editor_files.h"
#include "editor/editor_widgets.h"
#include "editor/setup_map_screen.h"
#include "editor/test_play_screen.h"
#include "eng/render/label.h"
#include "eng/ui/menu_item.h"
#include "editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor_test::EditorApp;

// Builds four editor screens in turn and measures each button's caption against the face it sits
// on. A table gives each screen's factory and expected button count; the loop shows the screen for
// one frame, then passes its layer to a recursive walk that appends menu items, parents before
// children. Each screen is finished before the next is made.
void collectButtons(eng::Node* node, std::vector<eng::MenuItemLabel*>& out) {
  if (auto* item = dynamic_cast<eng::MenuItemLabel*>(node)) out.push_back(item);
  for (eng::Node* child : node->getChildren()) collectButtons(child, out);
}

class EditorButtons : public EditorApp {};

TEST_F(EditorButtons, CaptionsKeepClearOfTheirFacesEdges) {
  // Only the folder is made; this test writes no level file for the board editor to read.
  fs::create_directories(editor::packDir("1", "1"));
  struct Case {
    const char* screen;
    std::function<BaseScreen*()> make;
    size_t buttons;
  };
  const Case cases[] = {
      {"pack list", [] { return static_cast<BaseScreen*>(CreatePack::create()); }, 2},
      {"level list", [] { return static_cast<BaseScreen*>(CreateLevel::create("1", "1")); }, 3},
      {"board editor", [] { return static_cast<BaseScreen*>(SetupMapScreen::create(editor::levelPath("1", "1", 1), 1)); }, 5},
      {"test play",
       [] { return static_cast<BaseScreen*>(TestPlayScreen::create("{\"id\":1,\"data\":\";4;68,12,72,0,0,0,0,0,0,0,0,0,0,0,0,0;0,1,2;2,5,0;68,12,72\"}")); },
       2},
  };
  for (const Case& c : cases) {
    BaseScreen* screen = c.make();
    app->switchScreen(screen);
    frames(1);
    std::vector<eng::MenuItemLabel*> items;
    collectButtons(screen->getLayer(), items);
    // Without the count, a walk that found no buttons would pass every margin check below.
    EXPECT_EQ(items.size(), c.buttons) << c.screen;
    for (eng::MenuItemLabel* item : items) {
      eng::Node* face = item->getFace();
      ASSERT_NE(face, nullptr) << c.screen;
      eng::Label* caption = nullptr;
      // Looks at direct children only; with several labels the last one is measured.
      for (eng::Node* child : face->getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child)) caption = label;
      ASSERT_NE(caption, nullptr) << c.screen;
      const eng::Rect box = caption->getBoundingBox();
      const eng::Size size = face->getContentSize();
      const std::string what = std::string(c.screen) + " \"" + caption->getString() + "\"";
      // A zero-width box could sit within the margins and pass, so it is ruled out first.
      EXPECT_GT(box.size.width, 0) << what;
      // Half a unit of slack absorbs rounding: with a margin of 20, a face 200 wide accepts 19.5
      // to 180.5.
      EXPECT_GE(box.minX(), editor::kButtonMarginX - 0.5f) << what;
      EXPECT_LE(box.maxX(), size.width - editor::kButtonMarginX + 0.5f) << what;
      EXPECT_GE(box.minY(), editor::kButtonMarginY - 0.5f) << what;
      EXPECT_LE(box.maxY(), size.height - editor::kButtonMarginY + 0.5f) << what;
    }
    app->finishCurrentScreen();
    frames(30);
  }
}

}  // namespace
