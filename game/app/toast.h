#pragma once
// A short message near the bottom of the screen: fades in, stays, fades
// out. Messages asked for while one shows wait their turn in order.
#include <deque>
#include <string>

#include "eng/scene/node.h"

class Toast : public eng::Node {
 public:
  static void show(eng::Node* scene, const std::string& text, float duration);
  const char* kind() const override { return "Toast"; }

  // Drops the toasts still waiting their turn (the application is ending).
  static void clearQueue();
  // Test support: forget the queue and the showing flag.
  static void resetForTests();

  eng::Node* scene = nullptr;
  std::string text;
  float duration = 0;

  static bool mIsShowing;
  static std::deque<Toast*> mListWait4Show;

 private:
  void display();
  void endShow();
};
