// Menus: what a finger hits, selection while it moves, activation, enabling,
// and how a menu shares touches with what lies beneath it.
#include <cmath>

#include "eng/event/event_dispatcher.h"
#include "eng/render/layer_color.h"
#include "eng/render/sprite.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "support.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// The test body reads screen pixels and sends taps through DrawTest. addItem() builds one menu and
// stores it in menu_, and its item's callback raises fired_, which fires() compares before and
// after a tap.
class MenuTest : public render_test::DrawTest {
 protected:
  // The size comes from the scale alone: a 100 × 50 face is a 4 × 4 picture scaled by 25 and 12.5.
  // A hit test that read the picture's size without its scale would miss nearly all of it.
  Sprite* whiteFace(float w, float h) {
    Texture* t = render_test::cachedPicture("test/white.png", 4, 4, [](int, int) { return Color4B{255, 255, 255, 255}; });
    Sprite* s = Sprite::createWithTexture(t);
    s->setScaleX(w / 4);
    s->setScaleY(h / 4);
    return s;
  }
  // An item at (540, 960) whose face is a 100 × 50 picture scaled (sx, sy).
  MenuItemLabel* addItem(float sx, float sy) {
    Sprite* face = whiteFace(100, 50);
    // Multiplied into the scale whiteFace() set; plain assignment would give a face of 4 × sx
    // units.
    face->setScaleX(face->getScaleX() * sx);
    face->setScaleY(face->getScaleY() * sy);
    MenuItemLabel* item = MenuItemLabel::create(face, [this](Ref*) { ++fired_; });
    item->setPosition(540, 960);
    menu_ = Menu::create(item);
    scene_->addChild(menu_);
    return item;
  }
  // tap() runs one frame for the press and one for the lift, so the callback has already run when
  // the counts are compared.
  bool fires(Vec2 p) {
    int before = fired_;
    tap(p);
    return fired_ > before;
  }

  Menu* menu_ = nullptr;
  int fired_ = 0;
};

TEST_F(MenuTest, AScaledFaceIsHitExactlyWhereItIsDrawn) {
  MenuItemLabel* item = addItem(2, 0.5f);  // drawn 200 × 25
  EXPECT_EQ(item->getContentSize(), Size(200, 25));
  frame();
  shot("menu_scaled_face");
  // Walk across and along the face: a tap fires exactly where the face lit
  // the screen (a pixel of slack at the edges).
  int lit = 0;
  // The face spans x 440 to 640. Probes at exactly 440 and 640 are skipped as edges; the others
  // must agree with the screen, lit or dark.
  for (float x = 420; x <= 660; x += 4) {
    bool drawn = at(x, 960).r == 255;
    bool edge = std::fabs(std::fabs(x - 540) - 100) < 1.5f;
    if (!edge) {
      // at() drops the fraction, so adding 0.5 taps the centre of the very pixel that was read.
      EXPECT_EQ(fires({x + 0.5f, 960.5f}), drawn) << "x " << x;
    }
    lit += drawn;
  }
  for (float y = 940; y <= 980; y += 2) {
    bool drawn = at(540, y).r == 255;
    // The face spans y 947.5 to 972.5, so it covers half of pixel 972, whose centre lies on the
    // edge; that probe is left out.
    bool edge = std::fabs(std::fabs(y + 0.5f - 960) - 12.5f) < 1.0f;
    if (!edge) {
      EXPECT_EQ(fires({540.5f, y + 0.5f}), drawn) << "y " << y;
    }
  }
  // Guards against a face that is neither drawn nor hit, which would pass both loops. The lit
  // probes run from 440 to 636 in steps of 4, which makes 50.
  EXPECT_GT(lit, 40);
}

// One tap on the 200 × 25 item after a further transform of the item itself; point is in design
// units.
struct HitCase {
  const char* name;
  float itemScaleX, itemScaleY, rotation;
  Vec2 point;
  bool hit;
};
// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class MenuHits : public MenuTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHits, TheItemsOwnTransformMovesItsHitArea) {
  const HitCase& c = GetParam();
  MenuItemLabel* item = addItem(2, 0.5f);
  item->setScale(c.itemScaleX, c.itemScaleY);
  item->setRotation(c.rotation);
  frame();
  EXPECT_EQ(fires(c.point), c.hit) << c.name;
}

// At scale 1.2 the half width is 120, so the right edge is at 660: 655 hits and 665 misses. At
// (0.9, 2) the item is 180 × 50, with its right edge at 630 and its top at 985. Turned by 90
// degrees it reaches up to 1060 but only 12.5 to either side.
INSTANTIATE_TEST_SUITE_P(
    Points, MenuHits,
    ::testing::Values(HitCase{"centre", 1, 1, 0, {540, 960}, true},
                      HitCase{"pressed_wider", 1.2f, 1.2f, 0, {655, 960}, true},
                      HitCase{"pressed_not_that_wide", 1.2f, 1.2f, 0, {665, 960}, false},
                      HitCase{"uneven_scale_tall", 0.9f, 2, 0, {540, 984}, true},
                      HitCase{"uneven_scale_narrow", 0.9f, 2, 0, {635, 960}, false},
                      HitCase{"turned_upright", 1, 1, 90, {540, 1050}, true},
                      HitCase{"turned_no_longer_wide", 1, 1, 90, {600, 960}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ChangingTheFaceScaleLaterMovesTheHitArea) {
  MenuItemLabel* item = addItem(1, 1);
  frame();
  // The face ends at 590, so 620 misses; doubling its width moves the edge to 640 and the same
  // point hits.
  EXPECT_FALSE(fires({620, 960}));
  item->getFace()->setScaleX(item->getFace()->getScaleX() * 2);
  frame();
  EXPECT_TRUE(fires({620, 960}));
  EXPECT_EQ(item->getContentSize(), Size(200, 50));
}

// Records what the menu tells an item.
class Recorder : public MenuItemLabel {
 public:
  // The creating reference goes to the autorelease pool, so the item needs a parent before the
  // next frame drains it. The log gets S for selected, U for unselected and A for activated, in
  // the order of the calls.
  static Recorder* create(Node* face) {
    auto* r = new Recorder();
    r->initWithFace(face, [r](Ref*) { r->log += "A"; });
    r->autorelease();
    return r;
  }
  // The base call comes first so that the item's own selected state, read through isSelected(),
  // still changes.
  void selected() override {
    MenuItemLabel::selected();
    log += "S";
  }
  void unselected() override {
    MenuItemLabel::unselected();
    log += "U";
  }
  std::string log;
};

TEST_F(MenuTest, SelectionFollowsTheFingerAndOnlyALiftOnTheItemFires) {
  Recorder* a = Recorder::create(whiteFace(100, 100));
  a->setPosition(300, 500);
  Recorder* b = Recorder::create(whiteFace(100, 100));
  b->setPosition(600, 500);
  scene_->addChild(Menu::create(a, b));
  frame();

  touch(K::TouchDown, {300, 500});
  EXPECT_EQ(a->log, "S");
  EXPECT_TRUE(a->isSelected());
  touch(K::TouchMove, {450, 500});  // between the two
  EXPECT_EQ(a->log, "SU");
  touch(K::TouchMove, {600, 520});
  EXPECT_EQ(b->log, "S");
  touch(K::TouchUp, {600, 520});
  // The unselect comes before the activation, hence U and then A.
  EXPECT_EQ(b->log, "SUA") << "lifted on b: b fires";
  EXPECT_EQ(a->log, "SU") << "a never fires";

  touch(K::TouchDown, {300, 500});
  touch(K::TouchMove, {450, 500});
  touch(K::TouchUp, {450, 500});
  EXPECT_EQ(a->log, "SUSU") << "lifted beside every item: nothing fires";

  touch(K::TouchDown, {300, 500});
  // The cancel lands on the item itself, so a lift at this point would have fired; the kind of
  // event makes the difference.
  touch(K::TouchCancel, {300, 500});
  EXPECT_EQ(a->log, "SUSUSU") << "a cancelled touch unselects without firing";
}

// Each switch is turned back on before the next is tried, so one cause at a time blocks the tap.
// The closing tap with everything on proves the item still works and leaves fired_ at 1.
TEST_F(MenuTest, DisabledItemsAndMenusAndHiddenMenusDoNotFire) {
  MenuItemLabel* item = addItem(1, 1);
  frame();
  item->setEnabled(false);
  EXPECT_FALSE(fires({540, 960}));
  item->setEnabled(true);
  menu_->setEnabled(false);
  EXPECT_FALSE(fires({540, 960}));
  menu_->setEnabled(true);
  menu_->setVisible(false);
  EXPECT_FALSE(fires({540, 960}));
  menu_->setVisible(true);
  item->setVisible(false);
  EXPECT_FALSE(fires({540, 960}));
  item->setVisible(true);
  EXPECT_TRUE(fires({540, 960}));

  // Switched off while the finger is down: the lift does not fire.
  touch(K::TouchDown, {540, 960});
  // touch() has already run its frame, so the press was delivered while the menu was still
  // enabled.
  menu_->setEnabled(false);
  touch(K::TouchUp, {540, 960});
  menu_->setEnabled(true);
  EXPECT_EQ(fired_, 1);
}

TEST_F(MenuTest, TheTopmostItemWinsAndAClaimedTouchIsSwallowed) {
  std::string order;
  MenuItemLabel* low = MenuItemLabel::create(whiteFace(200, 200), [&](Ref*) { order += "low"; });
  MenuItemLabel* high = MenuItemLabel::create(whiteFace(200, 200), [&](Ref*) { order += "high"; });
  low->setPosition(500, 500);
  high->setPosition(550, 550);
  Menu* m = Menu::create();
  // The higher item is added first, so the z order and not the order of adding must decide.
  m->addChild(high, 2);
  m->addChild(low, 1);
  scene_->addChild(m, 1);

  // A listener beneath the menu (on a layer drawn under it).
  Layer* under = Layer::create();
  scene_->addChild(under, 0);
  int beneath = 0;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch*, Event*) {
    ++beneath;
    // Returning true claims the touch, as a real control would.
    return true;
  };
  EventDispatcher::instance().addEventListenerWithSceneGraphPriority(l, under);
  frame();

  // Both squares cover (520, 520), while (420, 420) lies only in the low one, which spans 400 to
  // 600.
  tap({520, 520});
  EXPECT_EQ(order, "high");
  EXPECT_EQ(beneath, 0);
  tap({420, 420});
  EXPECT_EQ(order, "highlow");
  tap({900, 100});
  EXPECT_EQ(beneath, 1) << "a touch on no item goes on down";
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuWhenItFires) {
  Sprite* face = whiteFace(100, 100);
  Menu* m = Menu::create();
  // The menu is made before the item so that the callback can hold it. Removing it here takes away
  // the parent of the item whose callback is still running.
  MenuItemLabel* item = MenuItemLabel::create(face, [m](Ref* sender) {
    EXPECT_NE(sender, nullptr);
    m->removeFromParent();
  });
  item->setPosition(540, 960);
  m->addChild(item);
  scene_->addChild(m);
  frame();
  tap({540, 960});
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  // Further frames run so that a leftover reference to the removed menu would have a chance to
  // show.
  frames(2);
}

TEST_F(MenuTest, AnInvisibleItemIsAHitAreaOfItsSize) {
  int hits = 0;
  MenuItem* strip = MenuItem::create([&](Ref*) { ++hits; });
  strip->setContentSize(Size(300, 70));
  // With the anchor at the bottom-left the strip spans x 50 to 350 and y 337.5 to 407.5. The first
  // two taps fall inside, the third is 10 to the right and the fourth 2.5 above.
  strip->setAnchorPoint({0, 0});
  strip->setPosition(50, 337.5f);
  scene_->addChild(Menu::create(strip));
  frame();
  tap({60, 340});
  tap({340, 400});
  tap({360, 400});
  tap({60, 410});
  EXPECT_EQ(hits, 2);
}

TEST_F(MenuTest, MenuOpacityFadesItsFacesButALayerDoesNotCascade) {
  MenuItemLabel* item = addItem(1, 1);
  (void)item;
  menu_->setOpacity(0);
  frame();
  EXPECT_EQ(at(540, 960), (Color4B{0, 0, 0, 255})) << "the menu fades its items' faces";
  // Restored so that the last check can show the face white again while the layer's opacity is 0.
  menu_->setOpacity(255);

  Layer* layer = Layer::create();
  Sprite* s = whiteFace(50, 50);
  s->setPosition(100, 100);
  layer->addChild(s);
  scene_->addChild(layer);
  layer->setOpacity(0);
  frame();
  EXPECT_EQ(at(100, 100), (Color4B{255, 255, 255, 255})) << "a layer's own opacity leaves its children alone";
  EXPECT_EQ(at(540, 960), (Color4B{255, 255, 255, 255}));
}

TEST_F(MenuTest, PlainLabelItemDoesNotZoomWhenPressed) {
  MenuItemLabel* item = addItem(1, 1);
  // An uneven scale other than 1 on x shows both a zoom and a reset to full size.
  item->setScale(0.9f, 1.0f);
  frame();
  touch(K::TouchDown, {540, 960});
  // The finger stays down for ten frames, so a zoom spread over time would have moved the scale by
  // now.
  frames(10);
  EXPECT_FLOAT_EQ(item->getScaleX(), 0.9f);
  EXPECT_FLOAT_EQ(item->getScaleY(), 1.0f);
  touch(K::TouchUp, {540, 960});
  EXPECT_EQ(fired_, 1);
}

TEST_F(MenuTest, NullFaceGivesNoItem) {
  // The capture has to exist before create() runs, since it collects only lines logged during its
  // life.
  render_test::LogCapture log;
  EXPECT_EQ(MenuItemLabel::create(nullptr, nullptr), nullptr);
  EXPECT_TRUE(log.contains("face"));
}

}  // namespace
