/*
 * Shows one group's packs as a scrolling list and opens the level screen for the pack that is
 * tapped or newly added. The directory names are read into packNames while the layer is built, and
 * the table callbacks answer from that vector without going back to disk. Tapping and adding both
 * end in openPack, which passes the group and pack name on to the next screen.
 */
#include "editor/create_pack.h"

#include "app/layout_build.h"
#include "app/my_app.h"
#include "editor/create_level.h"
#include "editor/editor_files.h"
#include "editor/editor_widgets.h"
#include "eng/app/director.h"
#include "eng/platform/files.h"
#include "eng/render/layer_color.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"

CreatePack* CreatePack::create() {
  auto* screen = new CreatePack();
  screen->groupName = editor::kGroupName;
  screen->autorelease();
  return screen;
}

BaseLayer* CreatePack::onCreateLayer() {
  BaseLayer* layer = BaseScreen::onCreateLayer();
  const layout::Table& table = layouts::kPackList;
  editor::ButtonStyle style;
  // The names are read before the table exists, since the table gets its cell count and cell texts
  // from packNames.
  getListPack();
  tableView = eng::TableView::create(this, eng::Size(500, 1560));
  tableView->setDirection(eng::ScrollDirection::Vertical);
  tableView->setDelegate(this);
  layout::build(table, layer, layout::currentScreen(),
                {{"backdrop", eng::LayerColor::create(eng::Color4B{255, 255, 255, 255}, table.frame.width,
                                                      table.frame.height)},
                 {"title", editor::makeLabel("List Package", editor::kFontBold, 60, {0, 0, 0, 255})},
                 {"button_back", editor::makeButton(style, "Back", {}, [this] { onBackClick(); })},
                 {"button_add", editor::makeButton(style, "Add new", {}, [this] { onAddNewClick(); })},
                 {"list", tableView}});
  return layer;
}

void CreatePack::onDesTroyLayer() {
  BaseScreen::onDesTroyLayer();
  packNames.clear();
  // The table lives no longer than the layer, so the pointer is dropped with it.
  tableView = nullptr;
}

void CreatePack::getListPack() { packNames = editor::listPackNames(groupName); }

void CreatePack::onBackClick() {
  finish();
  // Started as the first screen of an editor run, there is nothing to go
  // back to: leaving the pack list ends the run instead of showing nothing.
  if (MyApp::getInstance()->getScreens().empty()) eng::Director::instance().end();
}

void CreatePack::onAddNewClick() {
  // The new name is the listed count plus one: with two packs listed it is "3".
  const std::string pack = std::to_string(packNames.size() + 1);
  eng::Files::instance().createDirectories(editor::packDir(groupName, pack));
  openPack(pack);
}

void CreatePack::openPack(const std::string& pack) {
  MyApp::getInstance()->switchScreenWithAni(CreateLevel::create(groupName, pack));
}

size_t CreatePack::numberOfCellsInTableView(eng::TableView*) { return packNames.size(); }

eng::Size CreatePack::cellSizeForTable(eng::TableView*) { return eng::Size(500, 120); }

eng::TableViewCell* CreatePack::tableCellAtIndex(eng::TableView* table, size_t idx) {
  // An index past the names gives a blank cell instead of a read outside the vector.
  return editor::makeNameCell(table, idx < packNames.size() ? packNames[idx] : std::string());
}

void CreatePack::tableCellTouched(eng::TableView*, eng::TableViewCell* cell) {
  // The index is checked again here because it comes from the cell, not from packNames.
  if (!cell || cell->getIdx() >= packNames.size()) return;
  openPack(packNames[cell->getIdx()]);
}
