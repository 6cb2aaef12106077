/*
 * Lists the levels of one pack and leads on to the board editor or to an export of the whole pack.
 * The names are read from the pack's directory into levelNames when the layer is made, and the
 * table draws its rows from that list with this screen as both data source and delegate. A tapped
 * row and "Add new" both end in onEnterTool with a level number.
 */
#include "editor/create_level.h"

#include "core/record_text.h"

#include "app/layout_build.h"
#include "app/my_app.h"
#include "app/toast.h"
#include "bridge/game_helper.h"
#include "editor/editor_files.h"
#include "editor/editor_widgets.h"
#include "editor/setup_map_screen.h"
#include "eng/base/log.h"
#include "eng/platform/download.h"
#include "eng/render/layer_color.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"

CreateLevel* CreateLevel::create(const std::string& groupName, const std::string& packName) {
  auto* screen = new CreateLevel();
  screen->groupName = groupName;
  screen->packName = packName;
  screen->autorelease();
  return screen;
}

std::string CreateLevel::packDirectory() const { return editor::packDir(groupName, packName); }

BaseLayer* CreateLevel::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  const layout::Table& table = layouts::kLevelList;
  editor::ButtonStyle style;
  // Read before the table is made, since the table asks this screen for its row count and names.
  getListLevel();
  tableView = eng::TableView::create(this, eng::Size(500, 1620));
  tableView->setDirection(eng::ScrollDirection::Vertical);
  tableView->setDelegate(this);
  layout::build(table, layer, layout::currentScreen(),
                {{"backdrop", eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, table.frame.width,
                                                      table.frame.height)},
                 {"title", editor::makeLabel("List Level", editor::kFontBold, 60, {0, 0, 0, 255})},
                 {"button_back", editor::makeButton(style, "Back", {}, [this] { onBackClick(); })},
                 {"button_add", editor::makeButton(style, "Add new", {}, [this] { onAddNewClick(); })},
                 {"button_share", editor::makeButton(style, "Share Pack", {}, [this] { onSavePack(); })},
                 {"list", tableView}});
  return layer;
}

void CreateLevel::onDesTroyLayer() {
  BaseScreen::onDesTroyLayer();
  levelNames.clear();
  // The table belongs to the layer, so the pointer must not be used once the layer is gone.
  tableView = nullptr;
}

void CreateLevel::getListLevel() { levelNames = editor::listLevelNames(packDirectory()); }

void CreateLevel::onBackClick() { finish(); }

void CreateLevel::onAddNewClick() {
  // The new level's number comes from the count: 7 listed levels open level 8, and 19 open level
  // 20. At the pack's limit a toast is shown and no editor opens.
  const int k = static_cast<int>(levelNames.size());
  if (k < editor::kMaxLevelsPerPack) {
    onEnterTool(k + 1);
  } else {
    Toast::show(MyApp::getInstance(), "Số lượng level của 1 package đã đủ 20. Hãy tạo package mới!!!", 2);
  }
}

void CreateLevel::onEnterTool(int n) {
  // Only the editor's own group can be opened; for any other name the tap is ignored without a
  // message.
  if (groupName != editor::kGroupName) return;
  // The file need not exist yet: a missing file opens an empty 4 x 4 board.
  MyApp::getInstance()->switchScreenWithAni(SetupMapScreen::create(editor::levelPath(groupName, packName, n), n));
}

// Exports all or nothing: a single problem in the pack stops it before anything is shared or
// written.
void CreateLevel::onSavePack() {
  const editor::PackExport pack = editor::buildPackExport(packDirectory());
  if (!pack.ok()) {
    for (const std::string& problem : pack.problems)
      eng::log("pack %s not exported: %s", packName.c_str(), problem.c_str());
    // The toast has room for the first problem only, so the full list goes to the log. Three
    // problems end the message with "(and 2 more)".
    std::string message = "Pack not exported: " + pack.problems.front();
    if (pack.problems.size() > 1) message += " (and " + std::to_string(pack.problems.size() - 1) + " more)";
    Toast::show(MyApp::getInstance(), message, 2);
    return;
  }
  GameHelper::shareText(pack.text);
  // Written whether or not a download follows; the result is kept for the message when no download
  // is offered.
  const bool saved = editor::writePackExport(packName, pack.text);
  // In the browser the saved copy lives in the page's storage, out of the
  // author's reach: the browser downloads the page file instead.
  if (eng::offerDownload(editor::exportFileName(packName), pack.text)) {
    Toast::show(MyApp::getInstance(), "Pack downloaded: " + editor::exportFileName(packName), 2);
  } else if (saved) {
    Toast::show(MyApp::getInstance(), "Pack saved: " + editor::exportFullPath(packName), 2);
  } else {
    // Reached when there was neither a download nor a saved file, though the text has already been
    // handed to the share call.
    Toast::show(MyApp::getInstance(), "Pack export failed: " + editor::exportFullPath(packName), 2);
  }
}

size_t CreateLevel::numberOfCellsInTableView(eng::TableView*) { return levelNames.size(); }

eng::Size CreateLevel::cellSizeForTable(eng::TableView*) { return eng::Size(500, 120); }

eng::TableViewCell* CreateLevel::tableCellAtIndex(eng::TableView* table, size_t idx) {
  // An index past the list gives a cell with an empty name instead of reading outside the vector.
  return editor::makeNameCell(table, idx < levelNames.size() ? levelNames[idx] : std::string());
}

void CreateLevel::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
  if (!cell || cell->getIdx() >= levelNames.size()) return;
  // The number is read from the level's name, not taken from the row, so the file opened matches
  // the name shown even if rows and numbers differ.
  onEnterTool(core::atoiItem(levelNames[cell->getIdx()]));
}
