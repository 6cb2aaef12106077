#pragma once
// The application's one scene and the owner of navigation: a stack of
// screens (only the top one has a layer in the scene), a stack of dialogs
// over one shared dim layer, the slide transitions and the back-key rule.
#include <vector>

#include "app/base_dialog.h"
#include "app/base_screen.h"
#include "eng/scene/scene.h"

class ApplicationManager : public eng::Scene {
 public:
  static constexpr int kDimTag = 7658;
  static constexpr int kDimZ = 999;
  static constexpr int kDialogZ = 1000;

  // The manager that runs the application: the last one constructed that
  // still lives. When it goes, the one before it (if alive) runs again, so a
  // short-lived manager never leaves a living application without one.
  static ApplicationManager* current() { return live().empty() ? nullptr : live().back(); }

  ApplicationManager();
  ~ApplicationManager() override;
  bool init() override;
  const char* kind() const override { return "ApplicationManager"; }

  void update(float dt) override;
  void switchScreen(BaseScreen* screen);
  void switchScreenWithAni(BaseScreen* screen);
  void switchScreenWithAni(BaseScreen* screen, int type, bool create);
  void finishCurrentScreen();
  void finishScreen(BaseScreen* screen);
  virtual void addDialog(BaseDialog* dialog);
  virtual void removeDialog(BaseDialog* dialog);
  void onBackPress();
  // Takes every dialog and screen down at once when the application ends:
  // nothing below is re-enabled or rebuilt and no slide is started, since
  // the frame loop has stopped and would never finish it.
  void closeAll();

  BaseScreen* getCurrentScreen() const { return currentScreen; }
  const std::vector<BaseScreen*>& getScreens() const { return screens; }
  const std::vector<BaseDialog*>& getDialogs() const { return dialogs; }
  eng::Node* getTopNode() const { return topNode; }

 protected:
  BaseScreen* currentScreen = nullptr;
  eng::Node* topNode = nullptr;
  std::vector<BaseScreen*> screens;
  std::vector<BaseDialog*> dialogs;
  std::vector<BaseScreen*> hidingScreens;
  std::vector<BaseScreen*> finishingScreens;

 private:
  void endAniHide(BaseLayer* oldLayer);
  void endAniShow(BaseScreen* screen);
  void endAniFinish();
  eng::Node* createDimLayer() const;

  // Every living manager, in the order they were constructed.
  static std::vector<ApplicationManager*>& live();
};
