#pragma once
// The entry of the level editor: the packs found under map/1 in the writable
// directory, and "Add new" for the next one. Both open the pack's level list.
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "eng/ui/table_view.h"

class CreatePack : public BaseScreen, public eng::TableViewDataSource, public eng::TableViewDelegate {
 public:
  static CreatePack* create();

  BaseLayer* onCreateLayer() override;
  void onDesTroyLayer() override;

  void getListPack();
  void onBackClick();
  void onAddNewClick();

  size_t numberOfCellsInTableView(eng::TableView* table) override;
  eng::Size cellSizeForTable(eng::TableView* table) override;
  eng::TableViewCell* tableCellAtIndex(eng::TableView* table, size_t idx) override;
  void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

  std::string groupName;
  std::vector<std::string> packNames;
  eng::TableView* tableView = nullptr;  // a child of the layer while it lives

 protected:
  CreatePack() = default;

 private:
  void openPack(const std::string& pack);
};
