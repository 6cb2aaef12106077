// The layout builder on a small table of its own: each part placed for the
// screen it is built on, on the parent it names, with its z, name and kind;
// given parts taken from the screen and skipped when missing; the parts of
// another inset range left out; a missing picture keeping its room.
#include <gtest/gtest.h>

#include "app/layout_build.h"
#include "app/menu_item_label_ex.h"
#include "eng/ui/menu.h"
#include "shell_fixture.h"

namespace {

using layout::Edge;
using layout::Kind;
using layout::Part;

constexpr Part kParts[] = {
    {.id = "top", .picture = Img::PlaySheet, .rect = eng::Rect{0, 0, 100, 40},
     .position = {.x = 540, .y = 1920, .edge = Edge::SafeTop, .perSizeY = -0.5f}},
    {.id = "low", .picture = Img::PlaySheet, .rect = eng::Rect{0, 0, 200, 60},
     .position = {.x = 100, .y = 10, .edge = Edge::SafeBottom, .perFitY = 50}, .anchor = {0, 0}, .z = 2},
    {.id = "caption", .kind = Kind::Given, .position = {.y = 5, .perParentX = 0.5f, .perParentY = 0.5f},
     .parent = "top"},
    {.id = "flush", .kind = Kind::Blank, .position = {.x = 10, .y = 1920, .edge = Edge::SafeTop}, .topInsetBelow = 10},
    {.id = "inset", .kind = Kind::Blank, .position = {.x = 10, .y = 1930, .edge = Edge::SafeTop}, .topInsetFrom = 10},
    {.id = "menu", .kind = Kind::Menu, .z = 3},
    {.id = "press", .kind = Kind::Button, .picture = Img::Buttons, .rect = eng::Rect{0, 0, 80, 30},
     .position = {.x = 1000, .y = 500, .perSizeX = -0.5f}, .parent = "menu"},
    {.id = "grow", .kind = Kind::GrowButton, .picture = Img::Buttons, .rect = eng::Rect{0, 0, 80, 30},
     .position = {.x = 200, .y = 500}, .parent = "menu", .scale = 2},
    {.id = "lost", .kind = Kind::Picture, .picture = Img::PlaySheet, .rect = eng::Rect{0, 0, 10, 10},
     .parent = "nowhere"},
};
const layout::Table kTable{"test", kParts, {1080, 1920}};

using shell_test::ShellTest;

TEST_F(ShellTest, LayoutPartsGoWhereTheirScreenPutsThem) {
  struct Case {
    const char* what;
    layout::Screen screen;
    eng::Vec2 top, low, caption;
    const char* pinned;  // the one of "flush" and "inset" built
  };
  const Case cases[] = {
      {"no insets", {}, {540, 1900}, {100, 60}, {50, 25}, "flush"},
      {"a notch and a bar, a squat fit", {.safeTop = 30, .safeBottom = 20, .fitX = 1, .fitY = 0.5f},
       {540, 1870}, {100, 55}, {50, 25}, "inset"},
      {"an inset too small to keep", {.safeTop = 9}, {540, 1891}, {100, 60}, {50, 25}, "flush"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* root = eng::Node::create();
    eng::Node* caption = eng::Node::create();
    const layout::Built built = layout::build(kTable, root, c.screen, {{"caption", caption}});
    ASSERT_NE(built.node("top"), nullptr);
    EXPECT_EQ(built.node("top")->getPosition(), c.top);
    EXPECT_EQ(built.node("top")->getParent(), root);
    EXPECT_EQ(built.node("low")->getPosition(), c.low);
    EXPECT_EQ(built.node("low")->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(built.node("low")->getLocalZOrder(), 2);
    EXPECT_EQ(built.node("caption"), caption);
    EXPECT_EQ(caption->getParent(), built.node("top"));
    EXPECT_EQ(caption->getPosition(), c.caption);
    const std::string other = std::string(c.pinned) == "flush" ? "inset" : "flush";
    ASSERT_NE(built.node(c.pinned), nullptr);
    EXPECT_EQ(built.node(c.pinned)->getName(), c.pinned);
    EXPECT_EQ(built.node(other), nullptr) << other << " belongs to other screens";
    EXPECT_EQ(root->getChildByName(other), nullptr);
  }
}

TEST_F(ShellTest, LayoutKindsMakeTheirNodesAndKeepRoomWithoutPictures) {
  eng::Node* root = eng::Node::create();
  const layout::Built built = layout::build(kTable, root, {}, {});
  // The picture pack is not loaded here: every face is a stand-in of its rectangle's size.
  EXPECT_EQ(built.node("top")->getContentSize(), eng::Size(100, 40));
  auto* menu = built.get<eng::Menu>("menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getLocalZOrder(), 3);
  auto* press = built.get<eng::MenuItemLabel>("press");
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->getParent(), menu);
  EXPECT_EQ(press->getPosition(), eng::Vec2(960, 500)) << "right edge at 1000";
  EXPECT_EQ(built.get<MenuItemLabelEx>("press"), nullptr) << "a plain button does not grow";
  auto* grow = built.get<MenuItemLabelEx>("grow");
  ASSERT_NE(grow, nullptr);
  EXPECT_EQ(grow->getScaleX(), 2);
  // A given part nobody gave is left out; one naming an unknown parent goes on the root.
  EXPECT_EQ(built.node("caption"), nullptr);
  ASSERT_NE(built.node("lost"), nullptr);
  EXPECT_EQ(built.node("lost")->getParent(), root);
  EXPECT_EQ(built.node("no such part"), nullptr);
}

}  // namespace
