/*
 * Builds twenty cells once and refills the same cells for whichever page is shown, so a cell
 * stands for a level only through the page number. The paging methods change the page, then
 * refillCells redraws cells and texts from progress read out of the store. A tap adds its cell
 * number to the page's offset and starts that level if progress allows. Entering slides the dialog
 * in; hideDialog slides it out before dismissing it, and a flag keeps cell taps and further hide
 * requests out meanwhile.
 */
#include "dialogs/dialog_select_level.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "res/text_ids.h"
#include "app/application_manager.h"
#include "app/layout_build.h"
#include "app/toast.h"
#include "core/progress_rules.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/play_screen_calls.h"
#include "eng/platform/store.h"
#include "eng/render/label.h"
#include "eng/render/layer_color.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "net/page_store.h"
#include "res/layouts.h"
#include "res/res.h"
#include "res/string_util.h"
#include "res/util.h"

using namespace dialog_kit;

namespace {

constexpr int kLevelsPerPage = 20;
const eng::Rect kCellCurrent{772, 491, 186, 190};
const eng::Rect kCellDone{1148, 491, 188, 192};
const eng::Rect kCellLocked{960, 491, 186, 190};
const eng::Rect kStarFull{1336, 488, 45, 45};
const eng::Rect kStarEmpty{1379, 488, 45, 45};
const eng::Rect kSealMark{284, 0, 68, 68};
constexpr eng::Color3B kHeadingColor{245, 225, 175};

bool pageStored(int p) { return net::PageStore::instance().hasFile(p); }

// The highest level open to the player: those below it count as completed, those above it as
// locked. With nothing stored it is 1, so a new player finds only level 1 open.
int levelMax() { return eng::Store::instance().getInt("level_max", 1); }

std::string number(int n) { return std::to_string(n); }

// An icon and a text side by side, centred together on the row's place.
eng::Node* iconRow(eng::Sprite* icon, eng::Label* label) {
  // The row has no size yet, since its text may still change; layOutRow must run once the text is
  // set. It finds the two parts again by their tags, 0 for the icon and 1 for the label.
  eng::Node* row = eng::Node::create();
  row->setAnchorPoint({0.5f, 0.5f});
  icon->setAnchorPoint({0, 0.5f});
  row->addChild(icon, 0, 0);
  if (label) {
    label->setAnchorPoint({0, 0.5f});
    row->addChild(label, 0, 1);
  }
  return row;
}

// Sizes a row made by iconRow to its icon and text.
void layOutRow(eng::Node* row) {
  if (!row) return;
  constexpr float kGap = 14;
  eng::Node* icon = row->getChildByTag(0);
  eng::Node* label = row->getChildByTag(1);
  const eng::Size iconSize = icon ? icon->getContentSize() : eng::Size{};
  const eng::Size textSize = label ? label->getContentSize() : eng::Size{};
  const float height = std::max(iconSize.height, textSize.height);
  row->setContentSize({iconSize.width + kGap + textSize.width, height});
  if (icon) icon->setPosition(0, height / 2);
  if (label) label->setPosition(iconSize.width + kGap, height / 2);
}

}  // namespace

DialogSelectLevel* DialogSelectLevel::create(StartLevel startLevel) {
  auto* d = new DialogSelectLevel();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->startLevel_ = startLevel ? std::move(startLevel) : play_screen_calls::startLevel;
  d->build();
  d->autorelease();
  return d;
}

void DialogSelectLevel::build() {
  const layout::Table& table = layouts::kSelectLevel;
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(table.frame);
  // Off the screen's left edge: entering slides it in to its rest.
  setPosition(-690, 960);
  Util::reScaleSprite(this);

  int playing = eng::Store::instance().getInt("level_dang_choi", 1);
  // Levels count from 1 and pages from 0: level 20 gives 19 / 20 = 0, level 21 gives 20 / 20 = 1.
  page = (playing - 1) / kLevelsPerPage;
  if (page < 0) page = 0;  // a stored level below 1 opens the first page
  // Set once here, so paging goes at most one page past the one the dialog opened on.
  pageLimit = page + 1;

  auto* backdrop = eng::LayerColor::create(eng::Color4B{1, 2, 3, 255}, table.frame.width, table.frame.height);
  title = text("", kFontTitle, 64, kHeadingColor);
  pageLine = text("", kFontTitle, 40, kHeadingColor);
  starTotalRow = iconRow(picture(Img::PopupSheet, kStarFull), starLine = text("", kFontTitle, 44, kHeadingColor));
  eng::Label* legendText = text(Res::getString(kTextSealLegend), kFontBody, 32, kHeadingColor);
  if (legendText) legendText->setMaxLineWidth(820);
  sealLegend = iconRow(picture(Img::HelpMarks, kSealMark), legendText);
  const layout::Built parts = layout::build(table, this, layout::currentScreen(),
                                            {{"backdrop", backdrop},
                                             {"title", title},
                                             {"page_line", pageLine},
                                             {"star_total", starTotalRow},
                                             {"seal_legend", sealLegend}});
  const auto [got, possible] = starTotal();
  if (starLine) starLine->setString(number(got) + " / " + number(possible));
  layOutRow(starTotalRow);
  layOutRow(sealLegend);

  auto* cellMenu = parts.get<eng::Menu>("cell_menu");
  for (int r = 0; r < 5; ++r) {
    for (int c = 1; c <= 4; ++c) {
      // k runs from 1 to 20 in reading order. The click handler keeps k, not a level, so it stays
      // right when the page changes.
      int k = 4 * r + c;
      eng::Sprite* face = picture(Img::PopupSheet, kCellLocked);
      auto* cell = eng::MenuItemLabel::create(face, [this, k](eng::Ref*) { playGame(k); });
      face->setTag(kCellTag);
      cell->setPosition(125 + 250 * (c - 1), 1375 - 240 * r);
      if (eng::Label* label = text("", kFontTitle, 60, eng::Color3B{85, 30, 0})) cell->addChild(label, 1, kNumberTag);
      if (cellMenu) cellMenu->addChild(cell);
      cells.push_back(cell);
    }
  }

  if (eng::Node* footer = parts.node("footer")) footer->setOpacity(100);
  backButton = parts.get<eng::MenuItemLabel>("button_back");
  nextButton = parts.get<eng::MenuItemLabel>("button_next");
  setUpButton(backButton, "", 0, 0, [this](eng::Ref*) { backPage(); });
  setUpButton(nextButton, "", 0, 0, [this](eng::Ref*) { nextPage(); });
  backShade = parts.get<eng::Sprite>("shade_back");
  nextShade = parts.get<eng::Sprite>("shade_next");

  closeButton = parts.get<eng::MenuItemLabel>("button_close");
  setUpButton(closeButton, "X", 110, 2, [this](eng::Ref*) {
    playClick();
    hideDialog();
  });

  backButton->setVisible(page >= 1);
  nextButton->setVisible(checkPageNext(page + 1));
  refillCells();

  std::vector<eng::MenuItem*> order(cells.begin(), cells.end());
  order.push_back(backButton);
  order.push_back(nextButton);
  if (closeButton) order.push_back(closeButton);
  // The cells lead the list, so the playing level's index is its place on the page: level 45 gives
  // 44 % 20 = 4, the fifth cell.
  focus.setButtons(this, order, static_cast<size_t>((playing - 1) % kLevelsPerPage));
}

bool DialogSelectLevel::fillCell(eng::MenuItemLabel* cell, int n) {
  int m = levelMax();
  const eng::Rect& rect = n == m ? kCellCurrent : (n < m ? kCellDone : kCellLocked);
  auto* face = static_cast<eng::Sprite*>(cell->getChildByTag(kCellTag));
  setPicture(face, Img::PopupSheet, rect);
  // Cells are reused between pages, so the stars and seal of the level shown before go first;
  // otherwise they would stay on a cell now current or locked.
  cell->removeChildByTag(kStarsTag);
  if (eng::Node* mark = cell->getChildByName("best_mark")) mark->removeFromParent();
  eng::Size size = rect.size;

  if (auto* label = dynamic_cast<eng::Label*>(cell->getChildByTag(kNumberTag))) {
    label->setString(number(n));
    label->setPosition(size.width / 2, size.height / 2 + (n < m ? 30 : 0));
  }
  if (n >= m) return false;

  char key[32];
  std::snprintf(key, sizeof key, "level_%d", n);
  int got = eng::Store::instance().getInt(key, 0);
  eng::Sprite* stars = picture(Img::Transparent, {0, 0, size.width, size.height});
  stars->setContentSize(size);
  stars->setPosition(size.width / 2, size.height / 2);
  for (int j = 0; j < 3; ++j) {
    eng::Sprite* star = picture(Img::PopupSheet, j < got ? kStarFull : kStarEmpty);
    star->setPosition(50 + 50 * j, size.height / 2 - 50);
    stars->addChild(star);
  }
  cell->addChild(stars, 2, kStarsTag);
  eng::Store& store = eng::Store::instance();
  if (!core::matchedBest(store.getInt(core::fewestMovesKey(n), core::kNoFewestMoves),
                         store.getInt(core::bestMovesKey(n), -1)))
    return false;
  layout::build(layouts::kLevelCell, cell);
  return true;
}

void DialogSelectLevel::refillCells() {
  bool sealShown = false;
  // fillCell stands first in the || so that it runs for each cell; the other way round, the first
  // seal found would leave the cells after it unfilled.
  for (size_t i = 0; i < cells.size(); ++i)
    sealShown = fillCell(cells[i], kLevelsPerPage * page + static_cast<int>(i) + 1) || sealShown;
  showPageTexts(sealShown);
}

void DialogSelectLevel::showPageTexts(bool sealShown) {
  const int first = kLevelsPerPage * page + 1;
  if (title) {
    std::string line = StringUtil::replaceAll(Res::getString(kTextTitle), "{first}", number(first));
    title->setString(StringUtil::replaceAll(line, "{last}", number(first + kLevelsPerPage - 1)));
    fitWidth(title, kTitleRoom);
  }
  if (pageLine) {
    std::string line = StringUtil::replaceAll(Res::getString(kTextPageLine), "{page}", number(page + 1));
    // The page shown can lie beyond the reachable ones: opened on page 25 while page 21 is not
    // stored, the last reachable is 20, and taking the larger makes the count 26 instead of 21.
    pageLine->setString(StringUtil::replaceAll(line, "{pages}", number(std::max(page, lastReachablePage()) + 1)));
    fitWidth(pageLine, kPageLineRoom);
  }
  if (sealLegend) sealLegend->setVisible(sealShown);
}

int DialogSelectLevel::lastReachablePage() const {
  // Stops at the first page refused, even if later ones are stored; pageLimit bounds the walk.
  int last = 0;
  while (checkPageNext(last + 1)) ++last;
  return last;
}

std::pair<int, int> DialogSelectLevel::starTotal() {
  eng::Store& store = eng::Store::instance();
  // The level at level_max is not completed yet, so it is left out: a level_max of 4 counts 3
  // levels and 9 possible stars, and 1 gives 0 of 0.
  const int played = std::clamp(levelMax() - 1, 0, kStarTotalLevels);
  int got = 0;
  for (int n = 1; n <= played; ++n) got += std::clamp(store.getInt("level_" + number(n), 0), 0, 3);
  return {got, 3 * played};
}

// The limit applies to all pages. Within it, packaged pages need no file, while later ones must be
// in the page store.
bool DialogSelectLevel::checkPageNext(int p) const {
  if (p > pageLimit) return false;
  if (p < kPackagedPages) return true;
  return pageStored(p);
}

// Does no check of its own on the new page: the button's visibility, set at each page change,
// decides whether the step is offered.
void DialogSelectLevel::nextPage() {
  playClick();
  page += 1;
  nextButton->setVisible(checkPageNext(page + 1));
  backButton->setVisible(true);
  refillCells();
}

void DialogSelectLevel::backPage() {
  playClick();
  if (page <= 0) {
    backButton->setVisible(false);
    nextButton->setVisible(true);
    return;
  }
  backButton->setVisible(true);
  // The page just left lies ahead, so the next button is shown without asking checkPageNext.
  nextButton->setVisible(true);
  page -= 1;
  if (page == 0) backButton->setVisible(false);
  refillCells();
}

void DialogSelectLevel::playGame(int k) {
  playClick();
  if (hiding) return;
  // Cell 3 on page 1 is level 23.
  int n = kLevelsPerPage * page + k;
  int m = levelMax();
  if (n == m) {
    // The current level opens only if its page is packaged or stored; otherwise the tap does
    // nothing more and the dialog stays open.
    if (page < kPackagedPages || pageStored(page)) {
      startLevel_(n);
      hideDialog();
    }
  } else if (n < m) {
    hideDialog();
    startLevel_(n);
  } else {
    const std::string msg = StringUtil::replaceAll(Res::getString(text_id::kPlayThroughLevel), "{level}", number(m));
    Toast::show(ApplicationManager::current(), msg, 2);
  }
}

void DialogSelectLevel::hideDialog() {
  // A second request while sliding out would dismiss twice.
  if (hiding) return;
  hiding = true;
  // A slide-in still running would move the dialog against the slide-out, so it is stopped first.
  // dismiss waits for the end of the move.
  stopAllActions();
  runAction(eng::Sequence::create(eng::MoveTo::create(0.25f, {-540, 960}),
                                  eng::CallFunc::create([this] { dismiss(); })));
}

void DialogSelectLevel::onEnter() {
  BaseDialog::onEnter();
  if (!hiding) runAction(eng::MoveTo::create(0.25f, {540, 960}));
}

void DialogSelectLevel::onTouchEnded(eng::Touch* touch, eng::Event*) {
  // Measured in the dialog's own space, wherever it stands on the screen. Only the height counts:
  // a touch released at 1500 or above, or at 0 or below, closes.
  eng::Vec2 p = convertToNodeSpace(touch->getLocation());
  if (p.y >= 1500 || p.y <= 0) hideDialog();
}

void DialogSelectLevel::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Back) hideDialog();
}
