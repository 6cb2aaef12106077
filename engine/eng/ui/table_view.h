#pragma once
// A vertical list of cells on a scroll view. Only the cells that intersect
// the view exist as nodes; a cell scrolled out of view is detached and kept
// for reuse, and the data source asks for one with dequeueCell() before
// making a new one. A tap (a touch that did not scroll) on a cell goes to
// the delegate. Cell 0 is at the top by default.
#include <map>
#include <vector>

#include "eng/ui/scroll_view.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
 public:
  static TableViewCell* create();
  const char* kind() const override { return "TableViewCell"; }
  size_t getIdx() const { return idx_; }
  void setIdx(size_t i) { idx_ = i; }
  static constexpr size_t kInvalidIndex = static_cast<size_t>(-1);

 public:
  TableViewCell() = default;

 private:
  size_t idx_ = kInvalidIndex;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual size_t numberOfCellsInTableView(TableView* table) = 0;
  // The cell for `idx`: a dequeued one refilled, or a new one (autoreleased).
  virtual TableViewCell* tableCellAtIndex(TableView* table, size_t idx) = 0;
  // Every cell's size unless tableCellSizeForIndex says otherwise.
  virtual Size cellSizeForTable(TableView* table) { return Size(); }
  virtual Size tableCellSizeForIndex(TableView* table, size_t idx) { return cellSizeForTable(table); }
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
  virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

enum class VerticalFillOrder { TopDown, BottomUp };

class TableView : public ScrollView {
 public:
  // The data source is asked at once (reloadData); it is not retained.
  static TableView* create(TableViewDataSource* source, Size viewSize);
  bool initWithSource(TableViewDataSource* source, Size viewSize);
  const char* kind() const override { return "TableView"; }

  void setDataSource(TableViewDataSource* source) { source_ = source; }
  TableViewDataSource* getDataSource() const { return source_; }
  // Also receives the scroll view's notifications.
  void setDelegate(TableViewDelegate* d);
  TableViewDelegate* getDelegate() const { return tableDelegate_; }
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  // Asks the data source again for the count and sizes, recycles every cell,
  // scrolls to the first cell and builds the visible ones.
  void reloadData();
  // A cell waiting for reuse, or null; the caller treats it like a new one.
  TableViewCell* dequeueCell();
  // The live cell for `idx`, or null when it is not on screen.
  TableViewCell* cellAtIndex(size_t idx) const;
  // Asks the data source for the cell of `idx` again, when it is on screen.
  void updateCellAtIndex(size_t idx);
  size_t numberOfCells() const { return count_; }
  size_t cellsInUse() const { return used_.size(); }
  size_t cellsWaitingForReuse() const { return free_.size(); }
  // The live cell under a design-frame point, or null.
  TableViewCell* cellAtWorldPoint(Vec2 world) const;
  // Where cell `idx` sits in the container (its lower-left corner).
  Vec2 offsetForIndex(size_t idx) const;

 public:
  TableView() = default;

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onScrolled() override;

 private:
  void recycle(TableViewCell* cell);
  void layoutVisibleCells();
  void placeCell(TableViewCell* cell, size_t idx);
  void unhighlight();

  TableViewDataSource* source_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
  size_t count_ = 0;
  std::vector<float> starts_;  // distance of each cell's top from the list's top, plus the total
  std::map<size_t, TableViewCell*> used_;  // children of the container
  std::vector<RefPtr<TableViewCell>> free_;
  RefPtr<TableViewCell> touchedCell_;
  bool layingOut_ = false;
};

}  // namespace eng
