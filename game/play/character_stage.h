#pragma once
// The two characters on the stands: entrance, idle clips chosen at random,
// laughs with a talk icon, and the closing scene whose end opens the
// level-complete dialog.
#include <functional>
#include <string>

namespace eng {
class Node;
class Sprite;
class SkeletonAnimation;
struct TrackEntry;
}  // namespace eng
class PlayTimer;

class CharacterStage {
 public:
  struct Hooks {
    // The node the characters and the scene's timed steps live on.
    std::function<eng::Node*()> root;
    // Runs the short delay before a skeleton is replaced.
    std::function<eng::Node*()> delayer;
    // The monster's lose clip is over: the level-complete dialog opens.
    std::function<void()> sceneOver;
  };

  explicit CharacterStage(PlayTimer& timer) : timer_(timer) {}
  void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
  // The talk icons of the scene: 0 the monster's, 1 the human's.
  void setTalkIcons(eng::Sprite* monster, eng::Sprite* human);

  void createHumanAnim(const std::string& name) { replaceCharacter(true, name); }
  void createCenAnim(const std::string& name) { replaceCharacter(false, name); }
  // The entrance of a new level.
  void startAni();
  // idleMode 0: the closing scene (the human wins, the monster loses);
  // 1: the next idle clip of one character.
  void runAniWithName(bool human, int idleMode);
  void showIconTalk(int i);
  // The solve: a long idle ends, and the play's time counts from here.
  void onSolved();
  // The closing scene cut short: no clip still to come may open the dialog.
  void skip();

  eng::SkeletonAnimation* human() const { return humanSkeleton_; }
  eng::SkeletonAnimation* monster() const { return monsterSkeleton_; }
  bool humanWon() const { return humanWon_; }
  bool monsterLost() const { return monsterLost_; }

  // A new level: the scene's end is to come again.
  void reset();
  // The layer went with the skeletons and icons.
  void forget();

 private:
  // The delayed replacement of a character's skeleton by one playing `name`.
  void replaceCharacter(bool human, const std::string& name);
  void finishAni(eng::TrackEntry* entry, bool human);

  PlayTimer& timer_;
  Hooks hooks_;
  eng::SkeletonAnimation* humanSkeleton_ = nullptr;
  eng::SkeletonAnimation* monsterSkeleton_ = nullptr;
  eng::Sprite* talkIcons_[2] = {nullptr, nullptr};
  bool humanWon_ = false;
  bool monsterLost_ = false;
};
