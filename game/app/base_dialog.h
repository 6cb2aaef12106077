#pragma once
// A modal window over the dim layer. It takes every touch and key while it
// is the top dialog: nothing under it moves, whatever the finger does on or
// beside the panel; only its own buttons and its own tap-outside rule act.
// Its touch listener stays registered while a newer dialog covers it; only
// its menus, scroll views and keypad are switched off.
#include "app/base_layer.h"
#include "app/button_focus.h"

class BaseDialog : public BaseLayer {
 public:
  ~BaseDialog() override;
  bool init() override;
  const char* kind() const override { return "BaseDialog"; }

  void onEnter() override;
  void onExit() override;
  // Every touch is the dialog's (its listener swallows what it claims).
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override { return true; }
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override {}
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override {}
  void onKeyReleased(eng::KeyCode key, eng::Event* event) override {}
  // Enter, Space, Tab and the arrows go to the buttons' focus; the back key
  // stays with each dialog's onKeyReleased. No key goes on below the dialog.
  void onKeyPressed(eng::KeyCode key, eng::Event* event) override;
  void onPointerMoved() override { focus.hideRing(); }
  void enableControl() override;
  void disableControl() override;

  virtual void show();
  virtual void dismiss();
  virtual void setIscancel(bool value) { iscancel = value; }

  void registerTouch();
  void unRegisterTouch();

  eng::EventListenerTouchOneByOne* touchListener = nullptr;
  bool iscancel = false;
  // Set up by each dialog with its buttons, the default one first.
  ButtonFocus focus;
};
