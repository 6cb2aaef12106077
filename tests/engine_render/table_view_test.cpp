// Lists: which cells exist, recycling, finger scrolling within bounds,
// gliding, taps on cells, switching touch off, and clipping to the view.
#include <set>

#include "eng/render/layer_color.h"
#include "eng/ui/table_view.h"
#include "support.h"

using namespace eng;
using K = InputEvent::Kind;

namespace {

// Scrolls and taps lists of coloured cells through queued touches, then checks which cells exist,
// where the content rests and what the delegate was told. Every index up to 53 gets its own colour
// without overflowing a byte, for example (52, 238, 200) for 3, and shownAt() turns a pixel back
// into an index by searching these colours. Source serves as data source and delegate at once and
// counts the requests it gets. makeTable() draws a first frame before returning, and touch() runs
// one frame per event, so checks after them see the updated list.
Color4B cellColour(size_t i) {
  return {static_cast<uint8_t>(40 + i * 4), static_cast<uint8_t>(250 - i * 4), static_cast<uint8_t>(i % 2 ? 200 : 60),
          255};
}

// Cells of 500 × 100, each filled with its own colour (a child layer with tag 1).
class Source : public TableViewDataSource, public TableViewDelegate {
 public:
  size_t count = 50;
  // Each request for a cell raises exactly one of these, so their sum is the number of requests
  // and their split shows how well cells are recycled.
  int created = 0, reused = 0;
  std::vector<size_t> touched;
  int highlights = 0, unhighlights = 0;

  size_t numberOfCellsInTableView(TableView*) override { return count; }
  Size cellSizeForTable(TableView*) override { return Size(500, 100); }
  TableViewCell* tableCellAtIndex(TableView* table, size_t idx) override {
    TableViewCell* cell = table->dequeueCell();
    if (cell) {
      ++reused;
      // A recycled cell still carries the colour of its former index and must be repainted. The
      // cast relies on the child with tag 1 being the LayerColor added below.
      static_cast<LayerColor*>(cell->getChildByTag(1))->setColor4B(cellColour(idx));
      return cell;
    }
    ++created;
    cell = TableViewCell::create();
    // The fill is 96 high and raised by 2, which leaves a 4-unit dark gap between neighbouring
    // cells.
    LayerColor* fill = LayerColor::create(cellColour(idx), 500, 96);
    fill->setPosition(0, 2);
    cell->addChild(fill, 0, 1);
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
  void tableCellHighlight(TableView*, TableViewCell*) override { ++highlights; }
  void tableCellUnhighlight(TableView*, TableViewCell*) override { ++unhighlights; }
};

class TableViewTest : public render_test::DrawTest {
 protected:
  TableView* makeTable(size_t count = 50) {
    // Set before the table exists, so that its first load already sees the right count.
    source_.count = count;
    TableView* t = TableView::create(&source_, Size(500, 600));
    t->setDelegate(&source_);
    t->setAnchorPoint({0, 0});
    // The view covers x 290 to 790 and y 150 to 750. That is why the tests probe at x = 540, its
    // middle, and write heights as 150 plus the height within the view.
    t->setPosition(290, 150);
    scene_->addChild(t);
    frame();
    return t;
  }
  // A finger drag in 10-unit steps, one step a frame; lifted when `lift`.
  void drag(Vec2 from, Vec2 to, bool lift = true) {
    touch(K::TouchDown, from);
    Vec2 d = to - from;
    // A drag of 250 makes 25 moves. At least one step is kept, so a very short drag still sends a
    // move and the division below is never by zero.
    int steps = std::max(1, static_cast<int>(d.length() / 10));
    for (int i = 1; i <= steps; ++i) touch(K::TouchMove, from + d * (static_cast<float>(i) / steps));
    if (lift) touch(K::TouchUp, to);
  }
  // The cell index shown at design height y inside the view, from its colour.
  long shownAt(float y) const {
    Color4B c = at(540, y);
    for (size_t i = 0; i < source_.count; ++i)
      if (c == cellColour(i)) return static_cast<long>(i);
    // Reached when the pixel shows background, a gap between cells or a colour beyond the current
    // count.
    return -1;
  }

  Source source_;
};

TEST_F(TableViewTest, OnlyTheVisibleCellsExistAndTheFirstIsOnTop) {
  TableView* t = makeTable();
  EXPECT_EQ(t->numberOfCells(), 50u);
  // A view 600 high holds exactly six cells of 100 while the list rests at its top.
  EXPECT_EQ(t->cellsInUse(), 6u);
  EXPECT_EQ(source_.created, 6);
  ASSERT_NE(t->cellAtIndex(0), nullptr);
  EXPECT_EQ(t->cellAtIndex(6), nullptr);
  // The offset is the place of the content's bottom edge, so showing the top of 5000 units in a
  // 600-unit view needs -4400, and the end of the list is at 0.
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 600 - 5000));
  EXPECT_EQ(shownAt(150 + 550), 0);
  EXPECT_EQ(shownAt(150 + 50), 5);
  shot("table_top");
}

TEST_F(TableViewTest, DraggingScrollsWithTheFingerAndRecyclesCells) {
  TableView* t = makeTable();
  const Vec2 start = t->getContentOffset();
  // The finger stays down, so no glide can add to the distance measured next.
  drag({540, 300}, {540, 550}, false);
  EXPECT_TRUE(t->isTouchMoved());
  EXPECT_FLOAT_EQ(t->getContentOffset().y - start.y, 250) << "the content follows the finger";
  EXPECT_EQ(shownAt(150 + 520), 3) << "80 below the view's top is now 330 into the list: the fourth cell";
  touch(K::TouchUp, {540, 550});

  // Scroll through the whole list: never more than a screenful of cells is made.
  for (int i = 0; i < 12; ++i) drag({540, 200}, {540, 700});
  // Twelve drags of 500 exceed the 4400 units there are to scroll; the extra frames let the last
  // glide end.
  frames(120);
  EXPECT_LE(source_.created, 8);
  EXPECT_GT(source_.reused, 40);
  // Between two resting places the view cuts a cell at both edges, which makes seven in use.
  EXPECT_LE(t->cellsInUse(), 7u);
  std::set<size_t> live;
  for (size_t i = 0; i < 50; ++i)
    if (t->cellAtIndex(i)) live.insert(i);
  // Equal numbers mean that each cell in use is found under an index of its own.
  EXPECT_EQ(live.size(), t->cellsInUse());
  EXPECT_TRUE(source_.touched.empty()) << "drags are not taps";
}

TEST_F(TableViewTest, ScrollingStopsAtBothEnds) {
  TableView* t = makeTable();
  const Vec2 top = t->getContentOffset();
  drag({540, 700}, {540, 300});  // pulling down at the top
  frames(60);
  EXPECT_EQ(t->getContentOffset(), top);
  EXPECT_EQ(shownAt(150 + 550), 0);

  for (int i = 0; i < 15; ++i) drag({540, 160}, {540, 740});
  frames(120);
  // Fifteen drags of 580 go far beyond the range, so the offset must have been held at its upper
  // limit.
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 0)) << "the last cell rests on the view's bottom";
  EXPECT_EQ(shownAt(150 + 50), 49);
  EXPECT_EQ(shownAt(150 + 550), 44);
  EXPECT_FALSE(t->isGliding());

  t->setContentOffset({0, 100000});
  // Setting the offset directly obeys the same limits as dragging, from -4400 to 0.
  EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
  t->setContentOffset({0, -100000});
  EXPECT_EQ(t->getContentOffset(), top);
}

TEST_F(TableViewTest, AFlingGlidesOnWithinBoundsAndSlowsDown) {
  TableView* t = makeTable();
  drag({540, 200}, {540, 500});
  float atLift = t->getContentOffset().y;
  frame();
  float next = t->getContentOffset().y;
  EXPECT_GT(next, atLift) << "the content keeps moving after the finger leaves";
  frames(300);
  EXPECT_FALSE(t->isGliding());
  float rest = t->getContentOffset().y;
  frames(10);
  // Compared exactly, because a finished glide must not creep on by even a fraction.
  EXPECT_EQ(t->getContentOffset().y, rest);
  EXPECT_LE(rest, 0);
  // A new touch stops a glide at once.
  drag({540, 200}, {540, 500});
  // The finger rests without moving, so any change over the next five frames could only come from
  // a glide still running.
  touch(K::TouchDown, {540, 400});
  float held = t->getContentOffset().y;
  frames(5);
  EXPECT_EQ(t->getContentOffset().y, held);
  touch(K::TouchUp, {540, 400});
}

TEST_F(TableViewTest, ATapOnACellReachesTheDelegateWithItsIndex) {
  TableView* t = makeTable();
  tap({540, 150 + 550});
  tap({540, 150 + 150});
  ASSERT_EQ(source_.touched.size(), 2u);
  EXPECT_EQ(source_.touched[0], 0u);
  // A height of 150 in the view is 450 below its top, which falls in the fifth cell.
  EXPECT_EQ(source_.touched[1], 4u);
  EXPECT_EQ(source_.highlights, 2);
  EXPECT_EQ(source_.unhighlights, 2);

  drag({540, 300}, {540, 550}, false);
  touch(K::TouchUp, {540, 550});
  frames(300);  // let the glide end
  float scrolled = t->getContentOffset().y - (600 - 5000);
  tap({540, 150 + 550});
  ASSERT_EQ(source_.touched.size(), 3u);
  // The tap is 50 below the view's top, so that much is added to the distance scrolled. After 330
  // units it would hit (50 + 330) / 100 = 3, rounded down.
  EXPECT_EQ(source_.touched[2], static_cast<size_t>((50 + scrolled) / 100));
  tap({200, 150 + 550});  // beside the view
  tap({540, 140});        // below it
  EXPECT_EQ(source_.touched.size(), 3u);
}

TEST_F(TableViewTest, TouchSwitchedOffLeavesTheListStill) {
  TableView* t = makeTable();
  const Vec2 top = t->getContentOffset();
  t->setTouchEnabled(false);
  drag({540, 200}, {540, 600});
  tap({540, 150 + 550});
  frames(30);
  EXPECT_EQ(t->getContentOffset(), top);
  EXPECT_TRUE(source_.touched.empty());
  t->setTouchEnabled(true);
  // Repeating the same drag with touch on shows that the switch alone had kept the list still.
  drag({540, 200}, {540, 600});
  EXPECT_NE(t->getContentOffset(), top);
}

TEST_F(TableViewTest, AShortListRestsAtTheTopAndDoesNotScroll) {
  TableView* t = makeTable(3);
  EXPECT_EQ(t->cellsInUse(), 3u);
  EXPECT_EQ(shownAt(150 + 550), 0);
  EXPECT_EQ(shownAt(150 + 350), 2);
  // Three cells fill only the upper 300 units, so this height shows plain background.
  EXPECT_EQ(shownAt(150 + 150), -1);
  const Vec2 rest = t->getContentOffset();
  drag({540, 300}, {540, 600});
  frames(30);
  EXPECT_EQ(t->getContentOffset(), rest);
  tap({540, 150 + 450});
  ASSERT_EQ(source_.touched.size(), 1u);
  EXPECT_EQ(source_.touched[0], 1u);
}

TEST_F(TableViewTest, BottomUpPutsTheFirstCellAtTheBottom) {
  TableView* t = makeTable(50);
  t->setVerticalFillOrder(VerticalFillOrder::BottomUp);
  frame();
  // The list is now counted from the view's bottom: height 50 falls in cell 0 and height 550 in
  // cell 5.
  EXPECT_EQ(shownAt(150 + 50), 0);
  EXPECT_EQ(shownAt(150 + 550), 5);
}

TEST_F(TableViewTest, ReloadPicksUpANewCountAndCellsAreClippedToTheView) {
  TableView* t = makeTable(50);
  drag({540, 300}, {540, 350}, false);  // 50 past the threshold: cells straddle the edges
  touch(K::TouchUp, {540, 350});
  frames(200);
  EXPECT_EQ(at(540, 150 + 605), (Color4B{0, 0, 0, 255})) << "nothing above the view";
  EXPECT_EQ(at(540, 145), (Color4B{0, 0, 0, 255})) << "nothing below the view";
  EXPECT_NE(at(540, 150 + 595), (Color4B{0, 0, 0, 255}));
  shot("table_clipped");

  source_.count = 2;
  t->reloadData();
  frame();
  EXPECT_EQ(t->numberOfCells(), 2u);
  EXPECT_EQ(t->cellsInUse(), 2u);
  EXPECT_EQ(shownAt(150 + 550), 0);
  source_.count = 0;
  t->reloadData();
  frame();
  EXPECT_EQ(t->cellsInUse(), 0u);
  // Nothing is checked afterwards; the tap only has to pass through a list without cells.
  tap({540, 700});
}

TEST_F(TableViewTest, UpdatingACellAsksTheSourceAgain) {
  TableView* t = makeTable();
  int before = source_.created + source_.reused;
  t->updateCellAtIndex(2);
  EXPECT_EQ(source_.created + source_.reused, before + 1);
  EXPECT_NE(t->cellAtIndex(2), nullptr);
  // A cell that is not in use needs no refresh, so the source must not be asked for it.
  t->updateCellAtIndex(40);  // not on screen: nothing to do
  EXPECT_EQ(source_.created + source_.reused, before + 1);
}

TEST_F(TableViewTest, AHorizontalScrollViewClampsItsOffset) {
  ScrollView* v = ScrollView::create(Size(500, 300));
  v->setDirection(ScrollDirection::Horizontal);
  v->setContainerSize(Size(2000, 300));
  LayerColor* strip = LayerColor::create({200, 100, 50, 255}, 2000, 300);
  v->addChild(strip);
  EXPECT_EQ(strip->getParent(), v->getContainer());
  v->setPosition(100, 100);
  scene_->addChild(v);
  frame();
  EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
  // The finger goes 300 to the left and 60 up; only the first part may reach the offset.
  drag({500, 200}, {200, 260}, false);
  EXPECT_FLOAT_EQ(v->getContentOffset().x, -300);
  EXPECT_FLOAT_EQ(v->getContentOffset().y, 0) << "a horizontal view ignores vertical motion";
  touch(K::TouchUp, {200, 260});
  v->setContentOffset({-5000, 0});
  // The limit is the view's width minus the content's: 500 - 2000 = -1500.
  EXPECT_EQ(v->getContentOffset(), Vec2(-1500, 0));
  // No frame has been drawn since the offset was set, so this reads the frame of the finger's
  // lift. The strip then still ran far past x = 620, and only clipping at 600 hides it.
  EXPECT_EQ(at(620, 200), (Color4B{0, 0, 0, 255})) << "clipped at the view's right edge";
}

}  // namespace
