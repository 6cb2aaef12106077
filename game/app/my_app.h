#pragma once
// The application object: the one scene, the screen and dialog manager, and
// the values every screen shares (background fit scales, safe-area insets).
#include <cstdint>
#include <functional>

#include "app/application_manager.h"

class MyApp : public ApplicationManager {
 public:
  static MyApp* getInstance();
  // Drops the instance (tests and shutdown); the next getInstance makes a new one.
  static void destroyInstance();

  // Without the splash the caller pushes the first screen itself (the editor).
  void startApp(bool showSplash = true);
  // The screen the splash hands over to comes from a layer above (the play
  // screen); without one the splash hands over to nothing.
  void setFirstScreen(std::function<BaseScreen*()> make) { firstScreen_ = std::move(make); }
  void finishSplash();
  void update(float dt) override;
  void shutdownApp();
  // The remote database announced an application version: keep the highest.
  void onLoadVerFromFirebase(int version);

  // Remote configuration (update prompt, video sources) and the rating prompt.
  void requestUpdatePrm();
  void parseUpdatePrm(const char* body);
  void showConfirmDialog(int n);
  void onYesConfirm();
  void onNoConfirm();
  // The release gate: before this moment only builds told of a newer version ask.
  static constexpr int64_t kReleaseGateMs = 1596190472999LL;
  static constexpr int kAppVersion = 102;

  // Safe-area insets from the view's safe rectangle and the navigation bar.
  static void computeSafeInsets(float originY, float height, int navigationBar, float& top, float& bottom);

  float bgScaleX = 1.0f;
  float bgScaleY = 1.0f;
  float safeTop = 0;
  float safeBottom = 0;
  bool remoteChecked = false;

 private:
  MyApp() = default;
  static MyApp* mInstance;
  std::function<BaseScreen*()> firstScreen_;
};
