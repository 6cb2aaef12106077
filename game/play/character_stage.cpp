/*
 * Plays the human's and the monster's clips by building a new skeleton for each one. A clip's end
 * calls finishAni, which picks the next idle clip, and that goes back through replaceCharacter, so
 * the idling keeps itself going. The closing scene breaks this loop: a win or lose clip sets
 * humanWon_ or monsterLost_, which blocks later replacements until reset. The end of the lose clip
 * calls the sceneOver hook. Timed steps run on nodes supplied by the hooks and capture this
 * object, so it must outlive them.
 */
#include "play/character_stage.h"

#include "app/my_app.h"
#include "eng/anim/skeleton_animation.h"
#include "eng/base/random.h"
#include "eng/render/sprite.h"
#include "eng/time/action.h"
#include "play/play_art.h"
#include "play/play_timer.h"
#include "res/util.h"

namespace {
constexpr const char* kHumanJson = "spine/Human/Human.json";
constexpr const char* kHumanAtlas = "spine/Human/Human.atlas";
constexpr const char* kMonsterJson = "spine/Cen/Cen.json";
constexpr const char* kMonsterAtlas = "spine/Cen/Cen.atlas";
constexpr int64_t kLongIdleAfterMs = 30000;
const char* const kEntrances[] = {"xuathien", "xuathien2", "xuathien3", "xuathien4"};
const char* const kHumanIdles[] = {"idle", "idle3", "idle2"};
const char* const kMonsterIdles[] = {"idle", "idle2", "idle4", "idle5"};

// One of the sounds from `first` to `last`, both included.
void randomSound(Snd first, Snd last) {
  // Picks by asset index, so the sounds between the two must be neighbours in the list.
  play_art::playEffect(Snd(eng::randomInt(assetIndex(first), assetIndex(last))));
}
}  // namespace

void CharacterStage::setTalkIcons(eng::Sprite* monster, eng::Sprite* human) {
  talkIcons_[0] = monster;
  talkIcons_[1] = human;
}

void CharacterStage::replaceCharacter(bool human, const std::string& name) {
  eng::Node* delayer = hooks_.delayer ? hooks_.delayer() : nullptr;
  if (!delayer) return;
  // finishAni calls this from inside the old skeleton's complete listener; the delay means the
  // skeleton is not removed during its own callback.
  delayer->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this, human, name] {
    // Tested when the delay is over, not when the clip was asked for, so an idle clip already
    // waiting cannot replace a win or lose clip.
    if (human ? humanWon_ : monsterLost_) return;
    eng::Node* parent = hooks_.root ? hooks_.root() : nullptr;
    if (!parent) return;
    eng::SkeletonAnimation*& slot = human ? humanSkeleton_ : monsterSkeleton_;
    if (slot) {
      // Silenced first, so taking the old clip down cannot start another one through finishAni.
      slot->setCompleteListener(nullptr);
      slot->clearTracks();
      slot->stopAllActions();
      slot->removeFromParent();
      slot = nullptr;
    }
    eng::SkeletonAnimation* skel = eng::SkeletonAnimation::createWithJsonFile(
        human ? kHumanJson : kMonsterJson, human ? kHumanAtlas : kMonsterAtlas, 1.0f);
    skel->setName(human ? "human" : "monster");
    skel->setCompleteListener([this, human](eng::TrackEntry* e) { finishAni(e, human); });
    Util::reScaleSprite(skel);
    MyApp* app = MyApp::getInstance();
    const float y = 1464 + 119 * app->bgScaleY;
    // The two stand mirrored about x = 540: at a background scale of 1 they are at 275 and 805,
    // both at y = 1583.
    skel->setPosition(human ? 125 + 150 * app->bgScaleX : 955 - 150 * app->bgScaleX, y);
    parent->addChild(skel);
    skel->setAnimation(0, name, false);
    slot = skel;
    // Set after the clip has started, as the flag would have turned this very clip away above.
    if (human && name == "win") humanWon_ = true;
    if (!human && (name == "thua" || name == "thua2")) monsterLost_ = true;
  })));
}

void CharacterStage::startAni() {
  createHumanAnim(kEntrances[eng::randomInt(0, 3)]);
  // The monster draws from the first three entrances, the human from all four.
  createCenAnim(kEntrances[eng::randomInt(0, 2)]);
  if (eng::Node* r = hooks_.root ? hooks_.root() : nullptr) {
    r->runAction(eng::Sequence::create(eng::CallFunc::create([this] {
                                         randomSound(Snd::HumanHello1, Snd::HumanHello4);
                                         showIconTalk(1);
                                       }),
                                       eng::DelayTime::create(1.3f), eng::CallFunc::create([this] {
                                         randomSound(Snd::MonsterHello1, Snd::MonsterHello5);
                                         showIconTalk(0);
                                       })));
  }
}

void CharacterStage::finishAni(eng::TrackEntry* entry, bool human) {
  if (!entry || !entry->animation) return;
  const std::string name = entry->animationName();
  // Nothing follows the win clip; the scene waits for the monster's lose clip.
  if (name == "win") return;
  if (name == "thua" || name == "thua2") {
    // Both are hidden before the hook runs.
    if (humanSkeleton_) humanSkeleton_->setVisible(false);
    if (monsterSkeleton_) monsterSkeleton_->setVisible(false);
    if (hooks_.sceneOver) hooks_.sceneOver();
    return;
  }
  runAniWithName(human, 1);
}

void CharacterStage::runAniWithName(bool human, int idleMode) {
  if (idleMode == 0) {
    eng::Node* r = hooks_.root ? hooks_.root() : nullptr;
    if (!r) return;
    // The monster's lose clip is asked for 1.2 seconds after the human's win clip, and each starts
    // after the further 0.1 second delay.
    r->runAction(eng::Sequence::create(eng::CallFunc::create([this] {
                                         createHumanAnim("win");
                                         randomSound(Snd::HumanLaugh1, Snd::HumanLaugh4);
                                         showIconTalk(1);
                                       }),
                                       eng::DelayTime::create(1.2f), eng::CallFunc::create([this] {
                                         createCenAnim(eng::randomInt(0, 1) == 0 ? "thua" : "thua2");
                                         randomSound(Snd::MonsterLose1, Snd::MonsterLose4);
                                         showIconTalk(0);
                                       })));
    return;
  }
  if (human) {
    const bool longWait = Util::systemCurrentMilisecond() - timer_.startedMs() > kLongIdleAfterMs;
    // The last human idle, "idle2", joins the draw only once more than 30 seconds have passed
    // since the timer's start.
    const int k = longWait ? eng::randomInt(0, 2) : eng::randomInt(0, 1);
    createHumanAnim(kHumanIdles[k]);
    // The monster laughs only when it is in "idle5" at the moment the human's "idle2" is chosen.
    if (k == 2 && monsterSkeleton_ && monsterSkeleton_->getCurrentAnimationName(0) == "idle5") {
      randomSound(Snd::MonsterLaugh1, Snd::MonsterLaugh4);
      showIconTalk(0);
    }
  } else {
    createCenAnim(kMonsterIdles[eng::randomInt(0, 3)]);
  }
}

void CharacterStage::showIconTalk(int i) {
  if (i < 0 || i > 1 || !talkIcons_[i]) return;
  talkIcons_[i]->setVisible(true);
  eng::Node* r = hooks_.root ? hooks_.root() : nullptr;
  if (!r) return;
  eng::Sprite* icon = talkIcons_[i];
  // The icon is captured itself, not its index, so it must live as long as the steps on the root
  // node.
  r->runAction(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::CallFunc::create([icon] { icon->setVisible(false); })));
}

void CharacterStage::onSolved() {
  // In any other clip the timer runs on untouched.
  if (humanSkeleton_ && humanSkeleton_->getCurrentAnimationName(0) == "idle2") {
    createHumanAnim("idle");
    timer_.start();
  }
}

void CharacterStage::skip() {
  // The flags stop replacements still waiting out their delay; removing the listeners below stops
  // the clips already playing from reaching sceneOver.
  humanWon_ = monsterLost_ = true;
  for (eng::SkeletonAnimation* skel : {humanSkeleton_, monsterSkeleton_}) {
    if (!skel) continue;
    skel->setCompleteListener(nullptr);
    skel->setVisible(false);
  }
}

// The skeletons stay; the next entrance clips replace them.
void CharacterStage::reset() { humanWon_ = monsterLost_ = false; }

void CharacterStage::forget() {
  humanSkeleton_ = monsterSkeleton_ = nullptr;
  talkIcons_[0] = talkIcons_[1] = nullptr;
}
