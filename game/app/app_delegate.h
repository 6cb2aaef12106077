#pragma once
// The hooks the run loop calls: launch, background, foreground. Destroying
// the delegate shuts the application object down.
#include <functional>

#include "app/prompt_hook.h"
#include "eng/app/application.h"

class BaseScreen;

// What the layers above the app hand the delegate: it starts them without
// knowing them. An entry left empty is skipped (and logged where needed).
struct AppEntries {
  // The screen the splash hands over to.
  std::function<BaseScreen*()> firstScreen;
  // Pushes the level editor's first screen (its pack list).
  std::function<void()> startEditor;
  // At every launch, before any screen: removes what writes killed midway
  // left behind (the game and the editor share the folders).
  std::function<void()> removeLeftovers;
  // Opens the application object's prompts.
  prompt_hook::Opener openPrompt;
};

class AppDelegate : public eng::Application {
 public:
  explicit AppDelegate(AppEntries entries) : entries_(std::move(entries)) {}
  ~AppDelegate() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Kept as the delegate's public state: the volume the foreground hook gives back.
  float savedMusicVolume() const { return savedMusicVolume_; }
  // Start on the level editor's pack list instead of the game.
  void setStartInEditor(bool on) { startInEditor_ = on; }

 private:
  AppEntries entries_;
  float savedMusicVolume_ = 1.0f;
  bool launched_ = false;
  bool startInEditor_ = false;
};
