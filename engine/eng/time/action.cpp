/*
 * Turns frame time into progress values and single acts on a node. step() accumulates dt and hands
 * update() the fraction done; Sequence, Spawn and Repeat convert that fraction back to seconds and
 * call update() on their parts directly. A part is started, given t = 1 at its end and then
 * stopped. Since a callback can stop the whole composite during an update, these three check
 * target_ after finishing a part and leave if it is null.
 */
#include "eng/time/action.h"

#include <algorithm>

#include "eng/scene/node.h"

namespace eng {
namespace {
// Absorbs rounding in summed frame times, so an action of 0.5 s ends on the frame that reaches
// 0.4999999.
constexpr double kEpsilon = 1e-6;

template <class T>
T* autoreleased(T* p) {
  p->autorelease();
  return p;
}
}  // namespace

void Action::startWithTarget(Node* target) { target_ = target; }
void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

// Uses the same tolerance as isDone(), so the step that finishes the action has already delivered
// update(1). A zero duration gives t = 1 on the first step.
void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = 1;
  if (duration_ > 0 && elapsed_ + kEpsilon < duration_) t = static_cast<float>(elapsed_ / duration_);
  update(std::clamp(t, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const { return elapsed_ + kEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  if (done_) return;
  // Set before update(), so a nested step cannot act twice.
  done_ = true;
  update(1);
}

// ---- Sequence ----

Sequence* Sequence::create(std::vector<Action*> actions) {
  actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
  double total = 0;
  std::vector<double> starts;
  for (Action* a : actions) {
    // Durations 1, 0 and 2 give starts 0, 1, 1 and a total of 3.
    starts.push_back(total);
    total += a->getDuration();
  }
  auto* s = new Sequence(static_cast<float>(total));
  for (Action* a : actions) s->actions_.emplace_back(a);
  s->starts_ = std::move(starts);
  return autoreleased(s);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

// Only the current part can be running: earlier ones were stopped in update() and later ones have
// not started.
void Sequence::stop() {
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  ActionInterval::stop();
}

void Sequence::update(float t) {
  double now = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
  // One call can pass several parts: with parts of 1 s and 2 s, t = 0.5 is 1.5 s, which finishes
  // the first and gives the second 0.25.
  while (current_ < actions_.size()) {
    Action* a = actions_[current_].get();
    double start = starts_[current_];
    double end = start + a->getDuration();
    if (!currentStarted_) {
      if (t < 1 && now + kEpsilon < start) break;
      a->startWithTarget(target_);
      currentStarted_ = true;
    }
    // At t = 1 the comparison is bypassed, so rounding cannot leave a last part unfinished.
    // Zero-length parts also end here, which keeps the division below away from zero.
    if (t >= 1 || now + kEpsilon >= end) {
      a->update(1);
      a->stop();
      ++current_;
      currentStarted_ = false;
      // A part may have stopped this sequence (a call that stops all actions).
      if (!target_) return;
      continue;
    }
    a->update(static_cast<float>((now - start) / a->getDuration()));
    break;
  }
}

// ---- Spawn ----

Spawn* Spawn::create(std::vector<Action*> actions) {
  actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
  float longest = 0;
  for (Action* a : actions) longest = std::max(longest, a->getDuration());
  auto* s = new Spawn(longest);
  for (Action* a : actions) s->actions_.emplace_back(a);
  return autoreleased(s);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (!finished_[i]) actions_[i]->stop();
  }
  ActionInterval::stop();
}

// Parts are measured from the spawn's own start: with parts of 1 s and 4 s, t = 0.5 is 2 s, so the
// first gets 1 and the second 0.5.
void Spawn::update(float t) {
  double now = static_cast<double>(t) * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    Action* a = actions_[i].get();
    float d = a->getDuration();
    if (t >= 1 || d <= 0 || now + kEpsilon >= d) {
      a->update(1);
      a->stop();
      finished_[i] = true;
    } else {
      a->update(static_cast<float>(now / d));
    }
    // A null target means stop() ran inside the part's update and has already stopped the rest.
    if (!target_) return;
  }
}

// ---- Repeat ----

Repeat* Repeat::create(Action* inner, unsigned times) {
  if (!inner) return nullptr;
  times = std::max(1u, times);
  auto* r = new Repeat(inner->getDuration() * static_cast<float>(times));
  r->inner_ = inner;
  r->times_ = times;
  return autoreleased(r);
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  double d = inner_->getDuration();
  double now = static_cast<double>(t) * duration_;
  while (done_ < times_) {
    // For three rounds of 2 s, t = 0.5 is 3 s: the first round ends at 2, the inner action
    // restarts and gets (3 - 2) / 2 = 0.5.
    double end = (done_ + 1) * d;
    if (t >= 1 || now + kEpsilon >= end) {
      inner_->update(1);
      inner_->stop();
      ++done_;
      if (!target_) return;
      // After the last round the inner action stays stopped, which is why stop() tests done_
      // against times_.
      if (done_ < times_) inner_->startWithTarget(target_);
      continue;
    }
    inner_->update(d > 0 ? static_cast<float>((now - done_ * d) / d) : 1);
    break;
  }
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(Action* inner) {
  if (!inner) return nullptr;
  auto* r = new RepeatForever();
  r->inner_ = inner;
  return autoreleased(r);
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

// The inner action is stepped, not updated, so its elapsed time shows the overshoot: a 1 s action
// that reaches 1.25 s restarts and is stepped 0.25 s at once. The guard limits one frame to 1000
// restarts.
void RepeatForever::step(float dt) {
  inner_->step(dt);
  // Carry the overshoot into the next round so the loop keeps its period.
  int guard = 0;
  while (target_ && inner_->isDone() && guard++ < 1000) {
    auto* interval = dynamic_cast<ActionInterval*>(inner_.get());
    double over = interval ? interval->getElapsed() - interval->getDuration() : 0;
    inner_->stop();
    inner_->startWithTarget(target_);
    if (inner_->getDuration() <= 0) break;  // an instant loop runs once a frame
    inner_->step(static_cast<float>(std::max(0.0, over)));
    if (over <= kEpsilon) break;
  }
}

// ---- instants ----

DelayTime* DelayTime::create(float duration) { return autoreleased(new DelayTime(duration)); }

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* c = new CallFunc();
  c->fn_ = std::move(fn);
  return autoreleased(c);
}

void CallFunc::update(float) {
  if (fn_) {
    // The callback may release this action (stopping all actions of the node).
    RefPtr<Action> keep(this);
    auto fn = fn_;
    fn();
  }
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* r = new RemoveSelf();
  r->cleanup_ = cleanup;
  return autoreleased(r);
}
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
