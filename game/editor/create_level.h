#pragma once
// The levels of one pack: open one in the board editor, add the next (at
// most twenty, one level page), or export the whole pack as a level page.
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "eng/ui/table_view.h"

class CreateLevel : public BaseScreen, public eng::TableViewDataSource, public eng::TableViewDelegate {
 public:
  static CreateLevel* create(const std::string& groupName, const std::string& packName);

  BaseLayer* onCreateLayer() override;
  void onDesTroyLayer() override;

  void getListLevel();
  void onBackClick();
  void onAddNewClick();
  void onEnterTool(int n);
  // Hands the export to the host's share operation and writes it to
  // export/pack_<name>.txt in the writable directory.
  void onSavePack();

  size_t numberOfCellsInTableView(eng::TableView* table) override;
  eng::Size cellSizeForTable(eng::TableView* table) override;
  eng::TableViewCell* tableCellAtIndex(eng::TableView* table, size_t idx) override;
  void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

  std::string packDirectory() const;

  std::string groupName;
  std::string packName;
  std::vector<std::string> levelNames;
  eng::TableView* tableView = nullptr;  // a child of the layer while it lives

 protected:
  CreateLevel() = default;
};
