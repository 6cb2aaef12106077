// Every text of every language fits the part that shows it, on the screens
// the game meets: button captions keep the face's margins, ribbon titles
// stay between the plate's rivets, and every other label stays on its
// dialog's panel (long words shrink, long lines wrap, CJK per character).
#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/common_dialog2.h"
#include "dialogs/dialog_download_faile.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/dialog_select_level.h"
#include "dialogs/dialog_show_video.h"
#include "dialogs/dialog_win_game.h"
#include "lang/languages.h"
#include "res/layouts.h"
#include "res/text_ids.h"

namespace {

using namespace dialog_test;

// Edges in world coordinates with y growing upwards, so bottom is the smaller y.
struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  float width() const { return right - left; }
};

// Converts two opposite corners to world space, so the scaling of every parent is included, and
// sorts them so that a mirrored node still gets a positive width. Two corners describe the whole
// box only while the node is not tilted.
Box worldBox(eng::Node* node) {
  const eng::Size size = node->getContentSize();
  const eng::Vec2 a = node->convertToWorldSpace({0, 0});
  const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The slack forgives rounding on each side: against an outer left edge of 100, an inner one at
// 99.6 passes and one at 99.4 fails.
bool inside(const Box& inner, const Box& outer, float slack = 0.5f) {
  return inner.left >= outer.left - slack && inner.right <= outer.right + slack &&
         inner.bottom >= outer.bottom - slack && inner.top <= outer.top + slack;
}

// Walks depth first, parents before children. An empty or hidden label is not visited itself, but
// the walk still goes on into its children.
void eachLabel(eng::Node* node, const std::function<void(eng::Label*)>& visit) {
  if (auto* label = dynamic_cast<eng::Label*>(node); label && !label->getString().empty() && label->isVisible())
    visit(label);
  for (eng::Node* child : node->getChildren()) eachLabel(child, visit);
}

// Depth first, starting with the node itself; the first match wins. Null means no such part, which
// check() uses to skip the comparisons that need it.
eng::Node* named(eng::Node* node, const std::string& name) {
  if (node->getName() == name) return node;
  for (eng::Node* child : node->getChildren())
    if (eng::Node* found = named(child, name)) return found;
  return nullptr;
}

class TextFitTest : public DialogTest {
 protected:
  // The test leaves the last language of the table loaded, so language 0 is put back for whatever
  // runs next.
  void TearDown() override {
    DialogTest::TearDown();
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();
  }

  // The dialog's labels against their parts. `panel` names the part every
  // other label must stay on.
  void check(eng::Node* dialog, const std::string& what) {
    // A fatal assertion leaves only this helper: a dialog that was not created is reported and the
    // caller goes on with the next one.
    ASSERT_NE(dialog, nullptr) << what;
    eng::Node* panel = named(dialog, "panel");
    eng::Node* ribbon = named(dialog, "ribbon");
    eng::Node* title = named(dialog, "title");
    std::vector<eng::Label*> captions;
    // Held in a std::function because the lambda calls itself. It must run before the label pass
    // below, which leaves out the captions gathered here.
    std::function<void(eng::Node*)> findButtons = [&](eng::Node* node) {
      if (auto* item = dynamic_cast<eng::MenuItemLabel*>(node)) {
        if (eng::Label* caption = dialog_kit::buttonCaption(item); caption && !caption->getString().empty()) {
          captions.push_back(caption);
          const Box face = worldBox(item->getFace());
          // The margin is a share of the face's width, taken off at both ends: a share of 0.1 on a
          // face 300 wide would leave 240. Only left and right are compared.
          const float margin = face.width() * dialog_kit::kCaptionMargin;
          const Box room{face.left + margin, face.bottom, face.right - margin, face.top};
          const Box shown = worldBox(caption);
          EXPECT_TRUE(shown.left >= room.left - 0.5f && shown.right <= room.right + 0.5f)
              << what << ": caption '" << caption->getString() << "' " << shown.width() << " wide, room "
              << room.width();
        }
      }
      for (eng::Node* child : node->getChildren()) findButtons(child);
    };
    findButtons(dialog);
    if (title && ribbon) {
      // The text room is given in the ribbon's own units, so it is scaled by how large the ribbon
      // appears: a ribbon 500 wide shown at 400 turns a room of 300 into 240.
      const float room = worldBox(ribbon).width() * layouts::kLevelPlaqueTextRoom / ribbon->getContentSize().width;
      EXPECT_LE(worldBox(title).width(), room + 0.5f) << what << ": title";
    }
    if (!panel) return;
    const Box onPanel = worldBox(panel);
    eachLabel(dialog, [&](eng::Label* label) {
      // The title and the captions are measured against the ribbon and the button faces above, so
      // the panel's edges do not apply to them.
      if (label == title || std::find(captions.begin(), captions.end(), label) != captions.end()) return;
      EXPECT_TRUE(inside(worldBox(label), onPanel)) << what << ": '" << label->getString() << "' leaves the panel";
    });
  }
};

TEST_F(TextFitTest, EveryLanguagesTextsFitTheirPartsOnEveryScreen) {
  // One plain screen, two with safe insets at the top or at both ends, and two with the background
  // scaled down in one direction only.
  struct Screen {
    float top, bottom, fitX, fitY;
  } screens[] = {{0, 0, 1, 1}, {10, 0, 1, 1}, {90, 60, 1, 1}, {0, 0, 1, 0.75f}, {0, 0, 0.8f, 1}};
  for (int l = 0; l < lang::kCount; ++l) {
    Res::initRes(l);
    Res::getInstance()->joinSoundThread();
    const std::string tag = lang::kLanguages[l].tag;
    for (const Screen& s : screens) {
      // Set before the dialogs are created, so that each one is laid out under these values; every
      // screen builds its dialogs afresh.
      app->safeTop = s.top;
      app->safeBottom = s.bottom;
      app->bgScaleX = s.fitX;
      app->bgScaleY = s.fitY;
      const std::string where = tag + " at " + std::to_string(s.top) + "/" + std::to_string(s.bottom) + " fit " +
                                std::to_string(s.fitX) + "x" + std::to_string(s.fitY);
      check(DialogPolicy::create(nullptr), where + " policy");
      // Three stars in par, three over par, and one star with no par known (-1), so that different
      // rating words and move lines are measured.
      for (auto [stars, moves, par] : {std::tuple{3, 12, 12}, {3, 14, 12}, {1, 99, -1}}) {
        DialogWinGame* win = DialogWinGame::create(888, stars, 1000, false);
        // Guarded so that a failed create reaches check() as null and is reported there instead of
        // crashing here.
        if (win) win->showMoves(moves, par);
        check(win, where + " level complete " + std::to_string(stars));
      }
      check(DialogSelectLevel::create(), where + " level list");
      check(DialogShowVideo::create(), where + " video offer");
      check(DialogDownloadFaile::create(Res::getString(text_id::kConnectionError), 0), where + " download failed");
      check(DialogDownloadFaile::create(Res::getString(text_id::kUpdatingData), 1), where + " updating");
      // The update and the three rating prompts.
      check(CommonDialog2::create(Res::getString(2), "", Res::getString(0), nullptr, Res::getString(1), nullptr),
            where + " update");
      // The three prompts share their title and both captions; only the message differs.
      for (int message : {4, 5, 6})
        check(CommonDialog2::create(Res::getString(3), Res::getString(message), Res::getString(0), nullptr,
                                    Res::getString(1), nullptr),
              where + " rating " + std::to_string(message));
    }
  }
}

}  // namespace
