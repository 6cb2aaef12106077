/*
 * Declares the life cycle that actions share: startWithTarget(), then step() until isDone(), then
 * stop(). Intervals and instants supply step(), so concrete actions can do their work in update(),
 * which composites also call directly. Composites keep their parts in RefPtr, while the node is a
 * plain pointer that the action does not own.
 */
#pragma once
// Actions change a node over time. An interval action maps its elapsed time
// to t in [0, 1] and calls update(t); composites drive their parts through
// update(t) as well, so a sequence of parts lands on the same frames as the
// parts would alone.
#include <functional>
#include <vector>

#include "eng/base/ref.h"
#include "eng/base/ref_ptr.h"

namespace eng {

class Node;

class Action : public Ref {
 public:
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual void step(float dt) = 0;
  // Empty by default; DelayTime and RepeatForever leave it so.
  virtual void update(float t) {}
  virtual bool isDone() const = 0;
  virtual float getDuration() const { return 0; }

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  // Null before the start and after stop(); updates read null as a signal to do nothing more.
  Node* target_ = nullptr;
  int tag_ = -1;
};

class ActionInterval : public Action {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  float getDuration() const override { return duration_; }
  double getElapsed() const { return elapsed_; }

 protected:
  // Negative and NaN lengths become 0, so the action finishes on its first step.
  explicit ActionInterval(float duration) : duration_(duration > 0 ? duration : 0) {}
  float duration_;
  // Can run past duration_; RepeatForever reads the excess.
  double elapsed_ = 0;
};

// Zero-length actions: act once on their first step.
class ActionInstant : public Action {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

 protected:
  // Set by step() alone: a composite calls update() directly and leaves it false.
  bool done_ = false;
};

class Sequence : public ActionInterval {
 public:
  static Sequence* create(std::vector<Action*> actions);
  template <class... A>
  static Sequence* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Sequence(float d) : ActionInterval(d) {}
  std::vector<RefPtr<Action>> actions_;
  // Start of each part in seconds, parallel to actions_ and fixed at creation.
  std::vector<double> starts_;
  // Equals actions_.size() once the last part has finished.
  size_t current_ = 0;
  bool currentStarted_ = false;
};

class Spawn : public ActionInterval {
 public:
  static Spawn* create(std::vector<Action*> actions);
  template <class... A>
  static Spawn* create(A*... actions) { return create(std::vector<Action*>{actions...}); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Spawn(float d) : ActionInterval(d) {}
  std::vector<RefPtr<Action>> actions_;
  // Sized on each start; a finished part gets no more updates until the next one.
  std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(Action* inner, unsigned times);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  explicit Repeat(float d) : ActionInterval(d) {}
  RefPtr<Action> inner_;
  // done_ counts finished rounds, from 0 to times_.
  unsigned times_ = 1, done_ = 0;
};

// Reports duration 0 and ignores update(), so inside a Sequence, Spawn or Repeat it would end at
// once; it loops only when stepped.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(Action* inner);
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 private:
  RefPtr<Action> inner_;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);

 private:
  explicit DelayTime(float d) : ActionInterval(d) {}
};

// An empty function is accepted and does nothing.
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  void update(float t) override;

 private:
  std::function<void()> fn_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
};

class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  void update(float t) override;

 private:
  bool cleanup_ = true;
};

}  // namespace eng
