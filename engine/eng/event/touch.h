#pragma once
// One finger (or the mouse) in design units, origin bottom-left.
#include "eng/base/geometry.h"
#include "eng/base/ref.h"

namespace eng {

class Touch : public Ref {
 public:
  static Touch* create(int id, Vec2 location);
  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  Touch() = default;
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

// Key codes the game compares with; back (and escape) is 6, backspace 7.
// The arrows stand for WASD too, and a gamepad's buttons arrive as the keys
// of the same actions (sdl_input.h has the table).
enum class KeyCode : int {
  None = 0,
  Back = 6,
  Backspace = 7,
  Enter = 35,
  Space = 59,
  Left = 26,
  Right = 27,
  Up = 28,
  Down = 29,
  Tab = 60,
  TabBack = 61,  // shift+tab
  // Shift with an arrow: the same way, one cell at a time.
  StepLeft = 62,
  StepRight = 63,
  StepUp = 64,
  StepDown = 65,
  Hint = 72,     // H
  Replay = 82,   // R
  Levels = 76,   // L
  Sound = 77,    // M
  Next = 78,     // N
  Fullscreen = 122,  // F11
  U = 140,
  // The platform's take-back chord (Ctrl+Z on the desktop), one key like Back.
  Undo = 1001,
  Other = 1000,
};

class Event {
 public:
  enum class Type { Touch, Keyboard };
  explicit Event(Type type) : type_(type) {}
  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

 private:
  Type type_;
  bool stopped_ = false;
};

}  // namespace eng
