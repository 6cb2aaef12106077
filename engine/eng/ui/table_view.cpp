/*
 * Keeps nodes only for the rows in view. reloadData asks the source for the count and heights and
 * builds starts_, the running sum of heights that placement, hit testing and layout all read. Each
 * scroll then reaches layoutVisibleCells through onScrolled, which moves cells leaving the view
 * from used_ to free_ and asks the source for those entering. The touch handlers add a highlighted
 * cell to the scroll view's handling, and it becomes a tap if the touch never scrolled.
 */
#include "eng/ui/table_view.h"

#include <algorithm>

#include "eng/base/log.h"
#include "eng/ui/hit_test.h"

namespace eng {

TableViewCell* TableViewCell::create() { return makeAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
  auto* t = new TableView();
  t->initWithSource(source, viewSize);
  t->autorelease();
  return t;
}

bool TableView::initWithSource(TableViewDataSource* source, Size viewSize) {
  initWithViewSize(viewSize, nullptr);
  setDirection(ScrollDirection::Vertical);
  source_ = source;
  reloadData();
  return true;
}

void TableView::setDelegate(TableViewDelegate* d) {
  tableDelegate_ = d;
  ScrollView::setDelegate(d);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (order == fillOrder_) return;
  fillOrder_ = order;
  reloadData();
}

// Heights 40, 60 and 50 give starts_ 0, 40, 100, 150; cell 1 then sits at 150 - 100 = 50 top-down
// and at 40 bottom-up.
Vec2 TableView::offsetForIndex(size_t idx) const {
  if (idx >= count_) return Vec2();
  if (fillOrder_ == VerticalFillOrder::TopDown) return {0, starts_[count_] - starts_[idx + 1]};
  return {0, starts_[idx]};
}

void TableView::recycle(TableViewCell* cell) {
  if (!cell) return;
  if (touchedCell_.get() == cell) unhighlight();
  if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
  // free_ takes its reference before the cell is detached, which could otherwise destroy it.
  free_.emplace_back(cell);
  cell->removeFromParentAndCleanup(true);
  cell->setIdx(TableViewCell::kInvalidIndex);
}

void TableView::reloadData() {
  unhighlight();
  std::vector<TableViewCell*> live;
  for (auto& [idx, cell] : used_) live.push_back(cell);
  used_.clear();
  for (TableViewCell* c : live) recycle(c);

  count_ = source_ ? source_->numberOfCellsInTableView(this) : 0;
  starts_.assign(count_ + 1, 0);
  float widest = 0;
  for (size_t i = 0; i < count_; ++i) {
    Size s = source_->tableCellSizeForIndex(this, i);
    starts_[i + 1] = starts_[i] + std::max(0.0f, s.height);
    widest = std::max(widest, s.width);
  }
  // Resizing can scroll and so trigger a layout; that is held off until the first cell's position
  // is set.
  layingOut_ = true;
  setContainerSize(Size(widest, starts_[count_]));
  // Show the first cell: the top of the list (or its bottom when it fills upwards).
  getContainer()->setPosition(fillOrder_ == VerticalFillOrder::TopDown ? minContainerOffset() : maxContainerOffset());
  layingOut_ = false;
  layoutVisibleCells();
}

void TableView::placeCell(TableViewCell* cell, size_t idx) {
  cell->setIdx(idx);
  cell->setIgnoreAnchorPointForPosition(false);
  cell->setAnchorPoint({0, 0});
  cell->setPosition(offsetForIndex(idx));
}

void TableView::layoutVisibleCells() {
  if (layingOut_) return;
  layingOut_ = true;
  // count_ is still zero when the base setup first scrolls here, and starts_ is then empty.
  float total = count_ ? starts_[count_] : 0;
  float lo = -getContainer()->getPositionY(), hi = lo + getViewSize().height;
  float d0 = fillOrder_ == VerticalFillOrder::TopDown ? total - hi : lo;
  float d1 = fillOrder_ == VerticalFillOrder::TopDown ? total - lo : hi;
  size_t first = 0, last = 0;  // visible cells are [first, last)
  if (count_) {
    // Searches distances from the first cell. Heights 40, 60 and 50 with a 70-high view scrolled
    // by 40 give d0 = 40 and d1 = 110: cell 0 ends exactly at 40 and is left out, so cells 1 and 2
    // remain, [1, 3).
    first = static_cast<size_t>(std::upper_bound(starts_.begin() + 1, starts_.end(), d0) - (starts_.begin() + 1));
    last = static_cast<size_t>(std::lower_bound(starts_.begin(), starts_.begin() + static_cast<long>(count_), d1) -
                               starts_.begin());
    first = std::min(first, count_);
    last = std::clamp(last, first, count_);
  }
  std::vector<TableViewCell*> gone;
  for (auto it = used_.begin(); it != used_.end();) {
    if (it->first < first || it->first >= last) {
      gone.push_back(it->second);
      it = used_.erase(it);
    } else {
      ++it;
    }
  }
  // Recycling before building lets the source reuse these cells in the same pass; they are already
  // out of used_.
  for (TableViewCell* c : gone) recycle(c);
  for (size_t i = first; i < last && source_; ++i) {
    if (used_.count(i)) continue;
    TableViewCell* cell = source_->tableCellAtIndex(this, i);
    if (!cell) continue;
    if (cell->getParent() && cell->getParent() != getContainer()) {
      log("table view: cell %zu already belongs to another node; not shown", i);
      continue;
    }
    placeCell(cell, i);
    if (!cell->getParent()) getContainer()->addChild(cell);
    used_[i] = cell;
  }
  layingOut_ = false;
}

TableViewCell* TableView::dequeueCell() {
  if (free_.empty()) return nullptr;
  RefPtr<TableViewCell> cell = free_.back();
  free_.pop_back();
  // Leaving free_ drops the list's reference, so an autoreleased one keeps the cell alive while
  // the caller attaches it.
  cell->retain();
  cell->autorelease();
  return cell.get();
}

TableViewCell* TableView::cellAtIndex(size_t idx) const {
  auto it = used_.find(idx);
  return it == used_.end() ? nullptr : it->second;
}

void TableView::updateCellAtIndex(size_t idx) {
  auto it = used_.find(idx);
  if (it == used_.end()) return;
  TableViewCell* old = it->second;
  // Gone from used_, the index looks empty to the layout, which asks the source for it again.
  used_.erase(it);
  recycle(old);
  layoutVisibleCells();
}

TableViewCell* TableView::cellAtWorldPoint(Vec2 world) const {
  // Cells can stick out past the view's edge, where a touch must not count.
  if (!nodeContainsWorldPoint(this, world)) return nullptr;
  Vec2 p = getContainer()->convertToNodeSpace(world);
  for (const auto& [idx, cell] : used_) {
    Vec2 o = offsetForIndex(idx);
    Rect r(o.x, o.y, getContainerSize().width, starts_[idx + 1] - starts_[idx]);
    if (r.containsPoint(p)) return cell;
  }
  return nullptr;
}

void TableView::unhighlight() {
  if (!touchedCell_) return;
  RefPtr<TableViewCell> cell = touchedCell_;
  // Cleared before the call so that a delegate re-entering here is not told twice.
  touchedCell_.reset();
  if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, cell.get());
}

bool TableView::onTouchBegan(Touch* touch) {
  if (!ScrollView::onTouchBegan(touch)) return false;
  if (TableViewCell* cell = cellAtWorldPoint(touch->getLocation())) {
    touchedCell_ = cell;
    if (tableDelegate_) tableDelegate_->tableCellHighlight(this, cell);
  }
  return true;
}

void TableView::onTouchMoved(Touch* touch) {
  if (touch->getId() != trackedTouchId()) return;
  ScrollView::onTouchMoved(touch);
  if (isTouchMoved()) unhighlight();
}

void TableView::onTouchEnded(Touch* touch) {
  if (touch->getId() != trackedTouchId()) return;
  RefPtr<TableView> keep(this);
  RefPtr<TableViewCell> cell = touchedCell_;
  // A cell recycled during the touch has already cleared touchedCell_, so it cannot be tapped.
  bool tap = cell && !isTouchMoved();
  ScrollView::onTouchEnded(touch);
  unhighlight();
  if (tap && cellAtWorldPoint(touch->getLocation()) == cell.get() && tableDelegate_)
    tableDelegate_->tableCellTouched(this, cell.get());
}

void TableView::onTouchCancelled(Touch* touch) {
  if (touch->getId() != trackedTouchId()) return;
  ScrollView::onTouchCancelled(touch);
  unhighlight();
}

void TableView::onScrolled() { layoutVisibleCells(); }

}  // namespace eng
