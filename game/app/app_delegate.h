#pragma once
// The hooks the run loop calls: launch, background, foreground. Destroying
// the delegate shuts the application object down.
#include "eng/app/application.h"

class AppDelegate : public eng::Application {
 public:
  ~AppDelegate() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  float savedMusicVolume() const { return savedMusicVolume_; }
  // Start on the level editor's pack list instead of the game.
  void setStartInEditor(bool on) { startInEditor_ = on; }

 private:
  float savedMusicVolume_ = 1.0f;
  bool launched_ = false;
  bool startInEditor_ = false;
};
