/*
 * Shows one toast at a time. show() displays a toast at once when none is up and queues it
 * otherwise; when its fade-out ends, endShow() removes it and displays the next in line.
 * mIsShowing stays true from one toast to the next and drops only when the queue is empty.
 */
#include "app/toast.h"

#include <cmath>

#include "app/my_app.h"
#include "eng/render/label.h"
#include "eng/time/actions.h"
#include "res/my_sprite.h"
#include "res/util.h"

bool Toast::mIsShowing = false;
std::deque<Toast*> Toast::mListWait4Show;

namespace {
}

void Toast::show(eng::Node* scene, const std::string& text, float duration) {
  if (!scene) return;
  auto* t = new Toast();
  t->autorelease();
  t->scene = scene;
  t->text = text;
  t->duration = duration;
  if (!mIsShowing) {
    t->display();
  } else {
    // The queue holds plain pointers, so this reference keeps the autoreleased toast alive while
    // it waits. endShow() or clearQueue() gives it back.
    t->retain();
    mListWait4Show.push_back(t);
  }
}

void Toast::display() {
  mIsShowing = true;
  // Without the font the toast still takes its turn, showing only its background.
  eng::Label* text = eng::Label::createWithTTF(this->text, "fonts/arial.ttf", 52);
  eng::Node* label = text ? static_cast<eng::Node*>(text) : eng::Node::create();
  if (text) text->setHorizontalAlignment(eng::TextHAlignment::Center);
  Util::reScaleSprite(label);

  // The scaled text width plus 20 on each side.
  float w = label->getContentSize().width * label->getScaleX() + 40;
  float h = 90;
  if (w > 980) {
    text->setMaxLineWidth(980);
    h = std::trunc(label->getContentSize().height * label->getScaleY() + 40);
    w = 1000;
  }
  eng::Node* background = MySprite::createUiScale(eng::Rect(5, 5, 2, 2), Img::RoundPanel);
  if (!background) background = eng::Node::create();
  background->setContentSize({w, h});
  background->setAnchorPoint({0, 0});
  background->setPosition(0, 0);

  setAnchorPoint({0.5f, 0.5f});
  setContentSize({w, 90});
  label->setPosition(w / 2, std::floor(h / 2));
  addChild(background);
  addChild(label);

  float bottom = MyApp::getInstance()->safeBottom;
  setPosition(540, bottom + 100);
  scene->addChild(this, 10000);

  label->setOpacity(1);
  background->setOpacity(1);
  label->runAction(eng::Sequence::create(eng::FadeIn::create(0.3f), eng::DelayTime::create(duration),
                                         eng::FadeOut::create(0.3f)));
  // Runs the same steps as the label's sequence, so the text has faded too when endShow() is
  // called.
  background->runAction(eng::Sequence::create(eng::FadeIn::create(0.3f), eng::DelayTime::create(duration),
                                              eng::FadeOut::create(0.3f),
                                              eng::CallFunc::create([this] { endShow(); })));
}

void Toast::endShow() {
  // Removal can drop the last reference, and this code still runs inside the toast's own action.
  eng::RefPtr<Toast> keep(this);
  removeFromParentAndCleanup(true);
  if (mListWait4Show.empty()) {
    mIsShowing = false;
    return;
  }
  Toast* next = mListWait4Show.front();
  mListWait4Show.pop_front();
  next->display();
  // Released only after display() has added the toast to its scene, which then holds it.
  next->release();
}

void Toast::clearQueue() {
  for (Toast* t : mListWait4Show) t->release();
  mListWait4Show.clear();
}

void Toast::resetForTests() {
  clearQueue();
  mIsShowing = false;
}
