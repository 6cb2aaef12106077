#pragma once
// What the dialog tests share: the application object running as the scene
// on the fake clock over a plain screen, a scratch writable directory with
// its own store, the resource tables, a sound output and host methods that
// record what the dialogs ask for, and input helpers in design units.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/base_screen.h"
#include "app/confirm_hook.h"
#include "app/my_app.h"
#include "app/toast.h"
#include "bridge/host_methods.h"
#include "bridge/host_registry.h"
#include "eng/app/director.h"
#include "eng/platform/files.h"
#include "eng/platform/store.h"
#include "eng/render/label.h"
#include "eng/render/sprite.h"
#include "res/res.h"
#include "res/sound_output.h"
#include "shared/geometry_print.h"
#include "shared/sound_log.h"
#include "shared/temp_dir.h"

namespace dialog_test {

constexpr float kFrame = 1.0f / 60;

// Where the recorded play-screen calls go ("play screen showAdsFull(false, 3, 0)").
extern std::vector<std::string>* playScreenCalls;

using test_scratch::TempDir;

using test_sound::SoundLog;

// The screen under the dialogs; counts how often the manager switches it.
class PlainScreen : public BaseScreen {
 public:
  static PlainScreen* create() {
    auto* s = new PlainScreen();
    s->autorelease();
    return s;
  }
  // Counts the call and still passes it on, so the screen behaves as a plain BaseScreen.
  void enableControl() override {
    ++enabled;
    BaseScreen::enableControl();
  }
  void disableControl() override {
    ++disabled;
    BaseScreen::disableControl();
  }
  int enabled = 0, disabled = 0;
};

class DialogTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once for each test class built on the fixture, not once for each test.
  static void SetUpTestSuite() {
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    // The texts and the picture index; the sound worker is not needed.
    Res::initRes(0);
    Res::getInstance()->joinSoundThread();
  }

  void SetUp() override {
    eng::Director::instance().reset();
    eng::Files::instance().setWritablePath(dir.path());
    ASSERT_TRUE(eng::Store::instance().open(dir / "store.db"));
    // The output is a member of this object, so TearDown sets the pointer back to null before the
    // member is destroyed.
    setSoundOutput(&sound);
    Toast::resetForTests();
    confirm_hook::setShowConfirmDialog([this](int n) {
      events.push_back("confirm " + std::to_string(n));
    });
    auto& hosts = bridge::HostRegistry::instance();
    hosts.clear();
    auto record = [this](const bridge::HostMethodRef& m) {
      bridge::HostRegistry::instance().registerStatic(
          m.classPath, m.name, m.signature, [this, name = std::string(m.name)](const bridge::HostArgs& args) {
            std::string line = name;
            // Arguments that are not strings are left out: a call with "a", a number and "b" is
            // logged as the name followed by " a b".
            for (const bridge::HostValue& v : args)
              if (auto* s = std::get_if<std::string>(&v)) line += " " + *s;
            events.push_back(line);
            return bridge::HostValue{};
          });
    };
    record(bridge::host_methods::openWeb);
    record(bridge::host_methods::logFIREventSelectContent);

    playScreenCalls = &events;
    app = MyApp::getInstance();
    // With both scales at 1 an opened dialog settles at its design size, so layout numbers can be
    // used as they stand.
    app->bgScaleX = app->bgScaleY = 1;
    eng::Director::instance().runWithScene(app);
    screen = PlainScreen::create();
    app->switchScreen(screen);
  }

  void TearDown() override {
    // The scene is let go before the application object is destroyed, and the store is closed
    // before dir, a member, deletes the folder that holds it.
    eng::Director::instance().reset();
    MyApp::destroyInstance();
    playScreenCalls = nullptr;
    Toast::resetForTests();
    confirm_hook::setShowConfirmDialog({});
    bridge::HostRegistry::instance().clear();
    setSoundOutput(nullptr);
    eng::Store::instance().close();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().mainLoop(kFrame);
  }
  // Rounds to the nearest frame, so 0.3 gives 18 even if the product falls just short of it.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  void touch(eng::InputEvent::Kind kind, eng::Vec2 p) {
    eng::Director::instance().queueInput({kind, 0, p});
    frames(1);
  }
  // Press and release fall in separate frames at the same point.
  void tap(eng::Vec2 p) {
    touch(eng::InputEvent::Kind::TouchDown, p);
    touch(eng::InputEvent::Kind::TouchUp, p);
  }
  // The middle of a node as drawn.
  static eng::Vec2 centreOf(const eng::Node* node) {
    // The middle is taken in the node's own units and then converted, so position and scale of the
    // node and its parents count.
    eng::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
  }
  void tapOn(const eng::Node* node) { tap(centreOf(node)); }
  // A whole key press, down and up, a frame each.
  void press(eng::KeyCode code) {
    eng::InputEvent down{eng::InputEvent::Kind::KeyDown};
    down.key = code;
    eng::Director::instance().queueInput(down);
    frames(1);
    key(code);
  }
  // Sends the release alone; press() sends the key down first and then calls this.
  void key(eng::KeyCode code) {
    eng::InputEvent up{eng::InputEvent::Kind::KeyUp};
    up.key = code;
    eng::Director::instance().queueInput(up);
    frames(1);
  }

  // Compares addresses and never looks inside d, so it may be asked about a dialog that has closed
  // and been freed.
  bool shown(const BaseDialog* d) const {
    for (BaseDialog* x : app->getDialogs())
      if (x == d) return true;
    return false;
  }
  bool dimmed() const { return app->getChildByTag(ApplicationManager::kDimTag) != nullptr; }
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (eng::Node* c : app->getChildren())
      if (auto* t = dynamic_cast<Toast*>(c)) out.push_back(t->text);
    return out;
  }
  // Looks exactly two levels down, for a label inside one of the item's faces, and gives the first
  // one found, or null.
  static const eng::Label* captionOf(const eng::Node* item) {
    for (const eng::Node* face : item->getChildren())
      for (const eng::Node* c : face->getChildren())
        if (auto* l = dynamic_cast<const eng::Label*>(c)) return l;
    return nullptr;
  }
  // A node that is not a sprite gives an empty rectangle.
  static eng::Rect rectOf(const eng::Node* node) {
    auto* s = dynamic_cast<const eng::Sprite*>(node);
    return s ? s->getTextureRect() : eng::Rect();
  }

  TempDir dir;
  SoundLog sound;
  MyApp* app = nullptr;
  PlainScreen* screen = nullptr;
  // Calls into the play screen, the rating counter and the host, in order.
  std::vector<std::string> events;
};

}  // namespace dialog_test
