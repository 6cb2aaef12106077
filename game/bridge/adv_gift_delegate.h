#pragma once
// What the object that asked for a rewarded video is told while it plays.

class AdvGiftDelegate {
 public:
  // Leaves the video bridge, which keeps the last asker without owning it,
  // so that a late report never reaches an object that is gone.
  virtual ~AdvGiftDelegate();
  // state: 2 opened, 4 closed without the reward, 5 closed with the reward;
  // other states pass through unchanged.
  virtual void onShowGift(int state, int value) = 0;
};
