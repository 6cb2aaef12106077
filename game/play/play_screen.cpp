#include "play/play_screen.h"

PlayScreen* PlayScreen::create(int) {
  auto* s = new PlayScreen();
  s->autorelease();
  return s;
}

BaseLayer* PlayScreen::onCreateLayer() { return BaseScreen::onCreateLayer(); }
void PlayScreen::onLayerCreated() { BaseScreen::onLayerCreated(); }
void PlayScreen::onDesTroyLayer() { BaseScreen::onDesTroyLayer(); }
void PlayScreen::onUpdate(float) {}
void PlayScreen::enableControl() { BaseScreen::enableControl(); controlsLocked = false; }
void PlayScreen::disableControl() { BaseScreen::disableControl(); controlsLocked = true; }
void PlayScreen::onKeyReleased(eng::KeyCode, eng::Event*) {}
bool PlayScreen::onTouchBegan(eng::Touch*, eng::Event*) { return false; }
void PlayScreen::onTouchMoved(eng::Touch*, eng::Event*) {}
void PlayScreen::onTouchEnded(eng::Touch*, eng::Event*) {}
void PlayScreen::onTouchCancelled(eng::Touch*, eng::Event*) {}
void PlayScreen::onShowAds(int, int, int) {}
void PlayScreen::onShowGift(int, int) {}
void PlayScreen::showAdsFull(bool, int, int) {}
void PlayScreen::showListLevel() {}
void PlayScreen::clickShowHint() {}
void PlayScreen::replayGame() {}
void PlayScreen::settingSound() {}
void PlayScreen::clickShowAds() {}
void PlayScreen::showHint(int) {}
void PlayScreen::closePlc() {}
void PlayScreen::getLinkData(int, bool, bool) {}
void PlayScreen::getLinkData1(int) {}
void PlayScreen::onClickRedownloadData() {}
void PlayScreen::getLevelPlay() {}
void PlayScreen::readData(int) {}
void PlayScreen::resetGame() {}
void PlayScreen::showDialogWin() {}
void PlayScreen::getBoundWithDirection() {}
void PlayScreen::swapBox(core::Vec2I) {}
void PlayScreen::updateMatrix() {}
void PlayScreen::checkFinishGame() {}
bool PlayScreen::checkMove(int, int) { return false; }
int PlayScreen::getDirectionMove(eng::Vec2) const { return -1; }
eng::Vec2 PlayScreen::convertIdxToPos(core::Vec2I) const { return {}; }
core::Vec2I PlayScreen::point2Idx(eng::Vec2) const { return core::kNoCell; }
bool PlayScreen::isInMatrix(int, int) const { return false; }
core::Vec2I PlayScreen::getIdxCheckByDirect(int, int) const { return core::kNoCell; }
void PlayScreen::runParticleEndBox() {}
void PlayScreen::partListMove() {}
eng::Vec2 PlayScreen::getPostionByType(int, int) const { return {-1000, -1000}; }
eng::Vec2 PlayScreen::getPosCenter(int, int, int) const { return {}; }
core::Vec2I PlayScreen::convertCorner(int, int) { return core::kNoCell; }
void PlayScreen::cbAniCenter(int) {}
void PlayScreen::moveLastBox() {}
void PlayScreen::createHumanAnim(const std::string&) {}
void PlayScreen::createCenAnim(const std::string&) {}
void PlayScreen::startAni() {}
void PlayScreen::runAniWithName(bool, int) {}
void PlayScreen::finishAni(eng::TrackEntry*, bool) {}
void PlayScreen::showIconTalk(int) {}
