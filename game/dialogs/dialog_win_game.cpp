#include "dialogs/dialog_win_game.h"

#include <map>
#include <string>

#include "res/text_ids.h"
#include "app/confirm_hook.h"
#include "bridge/game_helper.h"
#include "core/progress_rules.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/play_screen_calls.h"
#include "eng/render/label.h"
#include "eng/time/actions.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"
#include "lang/languages.h"
#include "res/res.h"
#include "res/sound.h"
#include "res/string_util.h"
#include "res/util.h"

using namespace dialog_kit;

const eng::Rect DialogWinGame::kWordTop{0, 625, 588, 176};
const eng::Rect DialogWinGame::kWordMiddle{0, 448, 516, 175};
const eng::Rect DialogWinGame::kWordPlain{0, 280, 403, 167};
const eng::Rect DialogWinGame::kStarFull{150, 121, 133, 139};
const eng::Rect DialogWinGame::kStarEmpty{0, 120, 150, 159};

namespace {

// The gold of the drawn words' face.
constexpr eng::Color3B kRatingColor{255, 214, 90};

// A translated word keeps inside the widest drawn word's box.
void fitRatingLabel(eng::Label* label) {
  const float room = DialogWinGame::kWordTop.size.width * 0.86f;
  const float width = label->getContentSize().width;
  label->setScale(width > room ? room / width : 1.0f);
}

}  // namespace

// The word judges the play, never the clock: three stars in par (no more
// moves than the fewest the level takes) are the top word; three stars, or
// two in par, the middle one; anything else the plain one. A par not known
// (below 0) is never met.
eng::Rect DialogWinGame::ratingWordRect(int stars, int moves, int par) {
  const bool inPar = par >= 0 && moves >= 0 && moves <= par;
  if (stars >= 3 && inPar) return kWordTop;
  if (stars >= 3 || (stars == 2 && inPar)) return kWordMiddle;
  return kWordPlain;
}

std::string DialogWinGame::ratingWordText(int stars, int moves, int par) {
  const eng::Rect word = ratingWordRect(stars, moves, par);
  if (word == kWordTop) return Res::getString(text_id::kRatingTop);
  if (word == kWordMiddle) return Res::getString(text_id::kRatingMiddle);
  return Res::getString(text_id::kRatingPlain);
}

DialogWinGame* DialogWinGame::create(int level, int stars, float playTime, bool lastOfPage, LoadLevel load) {
  auto* d = new DialogWinGame();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->level = level;
  d->stars = stars;
  d->playTime = playTime;
  d->lastOfPage = lastOfPage;
  d->load_ = load ? std::move(load) : play_screen_calls::loadLevel;
  d->build();
  d->autorelease();
  return d;
}

void DialogWinGame::build() {
  const layout::Table& table = layouts::kWinGame;
  Util::reScaleSprite(this);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(table.frame);
  setPosition(table.centre);

  std::map<std::string, eng::Node*> given = {{"title", text(StringUtil::replaceAll(Res::getString(text_id::kLevelTitle), "{level}", std::to_string(level)), kFontTitle, 55)}};
  for (int k = 0; k < 3; ++k) {
    starSprites[k] = picture(Img::WinSheet, stars > k ? kStarFull : kStarEmpty);
    given["star_" + std::to_string(k + 1)] = starSprites[k];
  }
  // The English rating words are drawn into the completion picture; every
  // other language writes its own in the title face.
  eng::Node* word = nullptr;
  if (Res::getInstance()->language == lang::kEnglish) {
    word = ratingWord = picture(Img::WinSheet, ratingWordRect(stars, -1, -1));
  } else {
    // The label sits in a holder so the fade's scaling leaves its fitted
    // scale alone.
    word = eng::Node::create();
    ratingLabel = text(ratingWordText(stars, -1, -1), kFontTitle, 96, kRatingColor);
    fitRatingLabel(ratingLabel);
    word->addChild(ratingLabel);
  }
  given["rating_word"] = word;
  movesLine = text("", kFontTitle, 40);
  given["moves_line"] = movesLine;
  const layout::Built parts = layout::build(table, this, layout::currentScreen(), given);
  fitTitleOnRibbon(parts);
  panel = parts.get<eng::Sprite>("panel");

  nextButton = parts.get<eng::MenuItemLabel>("button_next");
  replayButton = parts.get<eng::MenuItemLabel>("button_replay");
  setUpButton(nextButton, "", 0, 0, [this](eng::Ref*) { onNextLevel(); });
  setUpButton(replayButton, "", 0, 0, [this](eng::Ref*) { onReplayGame(); });
  focus.setButtons(this, {nextButton, replayButton});

  word->setCascadeOpacityEnabled(true);
  word->setOpacity(0);
  word->runAction(eng::Sequence::create(
      eng::Spawn::create(eng::FadeIn::create(0.7f), eng::ScaleTo::create(0.7f, 1.3f)), eng::ScaleTo::create(0.7f, 1.0f)));

  GameHelper::logFIREventSelectContent("Level", std::to_string(level));
}

void DialogWinGame::showMoves(int moves, int par) {
  if (ratingWord) setPicture(ratingWord, Img::WinSheet, ratingWordRect(stars, moves, par));
  if (ratingLabel) {
    ratingLabel->setString(ratingWordText(stars, moves, par));
    fitRatingLabel(ratingLabel);
  }
  if (!movesLine) return;
  const int text = par >= 0 ? kTextMovesLine : kTextMovesOnly;
  std::string line = StringUtil::replaceAll(Res::getString(text), "{moves}", std::to_string(moves));
  movesLine->setString(StringUtil::replaceAll(line, "{par}", std::to_string(par)));
}

void DialogWinGame::onEnter() {
  BaseDialog::onEnter();
  winSound = playSoundEffect(Res::getFullPathSound(Snd::Fanfare).c_str());
}

// Both ways out end here, so the win sound does not play on over the level that was loaded.
void DialogWinGame::leave() {
  stopSoundEff(winSound);
  dismiss();
}

void DialogWinGame::onNextLevel() {
  playClick();
  // Loading a level may drop the popup from the scene; this reference keeps it valid for the calls
  // that follow.
  eng::RefPtr<DialogWinGame> keep(this);
  level = core::levelAfter(level);
  // `level` has already moved on, so this asks for the following level. lastOfPage goes out as the
  // loader's showUi argument, and play is always true.
  load_(level, lastOfPage, true);
  confirm_hook::showConfirmDialog(1);
  leave();
}

void DialogWinGame::onReplayGame() {
  playClick();
  eng::RefPtr<DialogWinGame> keep(this);
  load_(level, lastOfPage, true);
  leave();
}

// N and R are the two buttons' own keys.
void DialogWinGame::onKeyPressed(eng::KeyCode key, eng::Event* event) {
  if (key == eng::KeyCode::Next || key == eng::KeyCode::Replay) {
    // The key is used up here, so other listeners do not act on it as well; the event may be null.
    // Other keys go on to the base dialog.
    if (event) event->stopPropagation();
    return key == eng::KeyCode::Next ? onNextLevel() : onReplayGame();
  }
  BaseDialog::onKeyPressed(key, event);
}

// Closing alone would leave a solved board that takes no move: the back key
// goes on, as the next-level button does.
void DialogWinGame::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Back) onNextLevel();
}
