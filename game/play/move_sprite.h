#pragma once
// Runs a node along a list of segments on its own 0.025 s schedule, telling
// the caller when each segment is half done and when the path is over.
#include <functional>
#include <vector>

#include "eng/base/ref_ptr.h"
#include "eng/scene/node.h"
#include "play/model_move.h"

class MoveSprite : public eng::Node {
 public:
  using CenterCallback = std::function<void(int index)>;
  using DoneCallback = std::function<void(MoveSprite* runner)>;
  static constexpr float kInterval = 0.025f;

  static MoveSprite* create(eng::Node* target, const std::vector<ModelMove*>& segments, CenterCallback onCenter,
                            DoneCallback onDone);
  const char* kind() const override { return "MoveSprite"; }
  void startAni();
  // One step of the runner; dt is the time since the previous step.
  void step(float dt);
  void onExit() override;

  // Kept as the runner's public state, beside its segments: the one under way.
  size_t segmentIndex() const { return index_; }
  const std::vector<eng::RefPtr<ModelMove>>& segments() const { return segments_; }

 private:
  eng::RefPtr<eng::Node> target_;
  std::vector<eng::RefPtr<ModelMove>> segments_;
  size_t index_ = 0;
  bool finished_ = false;
  bool done_ = false;
  CenterCallback onCenter_;
  DoneCallback onDone_;
};
