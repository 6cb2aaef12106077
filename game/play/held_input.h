#pragma once
// What the player did on the board while the stars' search still ran in
// slices (the browser build, without threads). The stars must stand before a
// move lands, and waiting there for a search that runs a few milliseconds a
// frame would hold the frame to its end; so the touches and keys are kept
// here, in order, and played once the stars stand.
#include <utility>
#include <vector>

#include "eng/base/geometry.h"
#include "eng/event/touch.h"
#include "play/board_drag.h"

class HeldInput {
 public:
  struct Step {
    bool isKey = false;
    eng::KeyCode key = eng::KeyCode::None;
    DragGesture::Kind gesture = DragGesture::Kind::Down;
    eng::Vec2 at;  // where the finger was, in the view's units
  };

  // A touch began, moved or ended while the stars were coming.
  void touch(DragGesture::Kind kind, eng::Vec2 at) {
    if (kind == DragGesture::Kind::Down) touchOpen_ = true;
    if (kind == DragGesture::Kind::Up) touchOpen_ = false;
    steps_.push_back({false, eng::KeyCode::None, kind, at});
  }
  void key(eng::KeyCode key) { steps_.push_back({true, key, DragGesture::Kind::Down, {}}); }
  // A kept touch has begun and not ended: its moves and its end are kept too.
  bool touchOpen() const { return touchOpen_; }
  bool empty() const { return steps_.empty(); }
  // What was kept, once; a touch still open goes on live from here.
  std::vector<Step> take() {
    touchOpen_ = false;
    return std::exchange(steps_, {});
  }
  void clear() { take(); }

 private:
  std::vector<Step> steps_;
  bool touchOpen_ = false;
};
