#pragma once
// How the play screen is told to carry on after a replay, a chosen level or a
// solved board: one call with the kind of continuation and two values.

class AdvDelegate {
 public:
  virtual ~AdvDelegate() = default;
  virtual void onShowAds(int kind, int value, int flag) = 0;
};
