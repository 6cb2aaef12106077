// Where a touch or a key lands on the play screen: an open dialog takes
// every one of them, a second finger is ignored while a tile is held, and
// the take-back chord acts on its way down, however the keys come up.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "app/progress.h"
#include "dialogs/common_dialog2.h"
#include "dialogs/dialog_download_faile.h"
#include "dialogs/dialog_policy.h"
#include "dialogs/dialog_select_level.h"
#include "dialogs/dialog_show_video.h"
#include "dialogs/dialog_win_game.h"
#include "eng/app/sdl_input.h"
#include "eng/base/view.h"
#include "play_fixture.h"

namespace {

using namespace play_test;

// 421: the straight of cell 6 slides left to 5 or up to 2 (which solves the
// top row); cell 8 is a turnable straight.
const char* kBoard = ";4;68,12,0,72,3,0,12,0,60,0,61,3,0,0,0,2;0,1,2,3;2,5,5,0;68,12,12,72";

// What a stray touch must not change.
struct Played {
  std::vector<int> codes;
  size_t moves;
  std::string counter;
  std::vector<std::string> store;
  bool operator==(const Played&) const = default;
};

class TouchRulesTest : public PlayTest {
 protected:
  std::vector<std::string> records() const override { return {kBoard}; }
  void build() {
    screen->readData(421);
    ASSERT_EQ(screen->board().state().cellCount(), 16);
    if (screen->starWorker().pending()) screen->placeStars(screen->starWorker().wait());
  }
  Played played() const {
    eng::Store& store = eng::Store::instance();
    std::vector<std::string> stored;
    for (const char* key : {"level_421", "moves_421", "best_moves_421", "level_max", "level_dang_choi", "key_policy_x",
                            "level_422"})
      stored.push_back(std::string(key) + "=" + store.getString(key, "-"));
    return {codes(), screen->history().size(),
            screen->moveCountLabel() ? screen->moveCountLabel()->getString() : "", stored};
  }

 public:
  // Input at a point of the screen (design units), as touch `id`.
  void at(eng::InputEvent::Kind kind, eng::Vec2 p, int id = 0) {
    eng::Director::instance().queueInput({kind, id, p});
    frames(1);
  }
  void key(eng::InputEvent::Kind kind, eng::KeyCode code) {
    eng::InputEvent e{kind};
    e.key = code;
    eng::Director::instance().queueInput(e);
    frames(1);
  }
};

// Every dialog and prompt the play screen can be under.
struct DialogCase {
  const char* name;
  std::function<BaseDialog*()> open;
};

std::vector<DialogCase> dialogs() {
  auto shown = [](BaseDialog* d) {
    if (d) d->show();
    return d;
  };
  return {
      {"level complete", [=] { return shown(DialogWinGame::create(421, 3, 12000, false, [](int, bool, bool) {})); }},
      {"level selection", [=] { return shown(DialogSelectLevel::create([](int) {})); }},
      {"watch video", [=] { return shown(DialogShowVideo::create([] {})); }},
      {"download failure", [=] { return shown(DialogDownloadFaile::create("No connection", 1, [] {}, [] {})); }},
      {"policy", [=] { return shown(DialogPolicy::create([](DialogPolicy*) {})); }},
      {"two-button prompt (rate, update)",
       [=] {
         CommonDialog2* d = CommonDialog2::create("Rate us", "Do you like the game?", "Rate", [](CommonDialog2*) {},
                                                  "Later", [](CommonDialog2*) {});
         if (d) d->setPosition(540, 960);
         return shown(d);
       }},
      {"one-button prompt",
       [=] {
         CommonDialog2* d = CommonDialog2::create("Update", "A new version is out.", "OK", [](CommonDialog2*) {}, "",
                                                  nullptr);
         if (d) d->setPosition(540, 960);
         return shown(d);
       }},
      {"loading",
       [] {
         Progress::show();
         return Progress::mInstance;
       }},
  };
}

// The ways the board could come back to life under an open dialog: a level
// built beneath it (the next level starting under a prompt), and the
// board's own touch listener coming back (the ball reaching the finish).
enum class Under { LevelBuilt, ListenerBack };

TEST_F(TouchRulesTest, AnOpenDialogTakesEveryTouchAndKeyInsideAndOutsideItsPanel) {
  struct Gesture {
    const char* name;
    std::function<void(TouchRulesTest&, eng::Vec2 from, eng::Vec2 to)> run;
  };
  const Gesture gestures[] = {
      {"tap", [](TouchRulesTest& t, eng::Vec2 a, eng::Vec2) {
         t.at(eng::InputEvent::Kind::TouchDown, a);
         t.at(eng::InputEvent::Kind::TouchUp, a);
       }},
      {"drag", [](TouchRulesTest& t, eng::Vec2 a, eng::Vec2 b) {
         t.at(eng::InputEvent::Kind::TouchDown, a);
         for (int i = 1; i <= 20; ++i) t.at(eng::InputEvent::Kind::TouchMove, a + (b - a) * (i / 20.0f));
         t.at(eng::InputEvent::Kind::TouchUp, b);
       }},
      {"flick", [](TouchRulesTest& t, eng::Vec2 a, eng::Vec2 b) {
         t.at(eng::InputEvent::Kind::TouchDown, a);
         t.at(eng::InputEvent::Kind::TouchMove, a + (b - a) * 0.3f);
         t.at(eng::InputEvent::Kind::TouchUp, a + (b - a) * 0.3f);
       }},
  };
  // Each gesture starts on a tile that would move: the turnable straight for
  // a tap, the straight of cell 6 towards the empty cell 5 otherwise.
  for (const DialogCase& dialog : dialogs()) {
    for (const Gesture& gesture : gestures) {
      for (const bool inside : {true, false}) {
        for (const Under under : {Under::LevelBuilt, Under::ListenerBack}) {
          SCOPED_TRACE(std::string(dialog.name) + ", " + gesture.name + (inside ? " inside" : " outside") +
                       (under == Under::LevelBuilt ? ", level built under it" : ", board listener back"));
          build();
          BaseDialog* d = dialog.open();
          ASSERT_NE(d, nullptr);
          seconds(0.5f);  // the pop-in is over
          if (under == Under::LevelBuilt) {
            build();
          } else {
            screen->registerTouch();
          }
          const bool tap = std::string(gesture.name) == "tap";
          const eng::Vec2 from = onScreen(cellCentre(tap ? 8 : 6));
          const eng::Vec2 to = onScreen(cellCentre(5));
          // Move the dialog so that its panel covers the gesture's start
          // (at a point of its upper part, clear of its buttons), or lies
          // well away from it.
          const eng::Size size = d->getContentSize();
          const eng::Vec2 panelPoint = d->convertToWorldSpace({size.width * 0.5f, size.height * 0.9f});
          const eng::Vec2 shift = inside ? from - panelPoint : eng::Vec2{0, from.y < 960 ? 1500.0f : -1500.0f};
          d->setPosition(d->getPosition() + shift);
          const eng::Vec2 start = d->convertToWorldSpace({size.width * 0.5f, size.height * 0.9f});
          if (inside) {
            ASSERT_LT((start - from).length(), 1.0f);
          }
          const Played before = played();
          gesture.run(*this, from, to);
          seconds(0.5f);
          EXPECT_EQ(played(), before) << "the board under the dialog moved";
          // Keys reach only the top dialog: the take-back chord and the
          // board's keys leave the board as it is.
          if (!app->getDialogs().empty()) {
            for (eng::KeyCode k : {eng::KeyCode::Undo, eng::KeyCode::U, eng::KeyCode::Right, eng::KeyCode::Tab}) {
              key(eng::InputEvent::Kind::KeyDown, k);
              key(eng::InputEvent::Kind::KeyUp, k);
            }
            EXPECT_EQ(played(), before) << "a key went past the dialog";
          }
          while (!app->getDialogs().empty()) app->removeDialog(app->getDialogs().back());
          Progress::hide();
          frames(1);
        }
      }
    }
  }
}

// The fingers of a touchscreen come through the desktop's translation, each
// its own touch.
class Fingers {
 public:
  Fingers() {
    view_.setDesignResolutionSize({1080, 1920});
    view_.setFrameSize({1080, 1920});
  }
  void send(Uint32 type, SDL_FingerID id, eng::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = p.x / 1080;
    e.tfinger.y = 1 - p.y / 1920;
    if (std::optional<eng::InputEvent> in = input_.translate(e, view_)) eng::Director::instance().queueInput(*in);
  }

 private:
  eng::View view_;
  eng::SdlInput input_{eng::SdlInput::Fingers::Each};
};

TEST_F(TouchRulesTest, ASecondFingerIsIgnoredWhileATileIsHeld) {
  build();
  Fingers fingers;
  const eng::Vec2 six = onScreen(cellCentre(6)), five = onScreen(cellCentre(5)), two = onScreen(cellCentre(2));
  const eng::Vec2 eight = onScreen(cellCentre(8));
  fingers.send(SDL_FINGERDOWN, 10, six);
  frames(1);
  ASSERT_TRUE(screen->board().drag().holding());
  const int held = screen->board().drag().held().tile;
  // The second finger goes down on the turnable straight and taps it.
  fingers.send(SDL_FINGERDOWN, 11, eight);
  frames(1);
  EXPECT_EQ(screen->board().drag().held().tile, held) << "the first finger keeps its tile";
  fingers.send(SDL_FINGERMOTION, 11, eight + eng::Vec2{0, 30});
  fingers.send(SDL_FINGERUP, 11, eight + eng::Vec2{0, 30});
  frames(1);
  EXPECT_TRUE(screen->history().moves().empty()) << "the second finger made no move";
  // The first finger drives its own tile to the empty cell beside it.
  for (int i = 1; i <= 20; ++i) {
    fingers.send(SDL_FINGERMOTION, 10, six + (five - six) * (i / 20.0f));
    frames(1);
  }
  fingers.send(SDL_FINGERUP, 10, five);
  frames(30);
  ASSERT_EQ(screen->history().moves().size(), 1u);
  EXPECT_EQ(screen->board().state().cellOf(held), 5) << "the held tile went where its finger took it";
  EXPECT_EQ(tile(5)->getPosition(), cellCentre(5)) << "and stands in its cell";
  // Once the first finger is up, the next one plays.
  fingers.send(SDL_FINGERDOWN, 12, five);
  frames(1);
  EXPECT_TRUE(screen->board().drag().holding()) << "the next finger picks the tile up";
  for (int i = 1; i <= 20; ++i) {
    fingers.send(SDL_FINGERMOTION, 12, five + (two - five) * 0);
    frames(1);
  }
  fingers.send(SDL_FINGERUP, 12, five);
  frames(2);
  EXPECT_FALSE(screen->board().drag().holding());
}

class ChordKeys {
 public:
  ChordKeys() { view_.setDesignResolutionSize({1080, 1920}); }
  void send(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    if (std::optional<eng::InputEvent> in = input_.translate(e, view_)) eng::Director::instance().queueInput(*in);
    eng::Director::instance().mainLoop(kFrame);
  }

 private:
  eng::View view_;
  eng::SdlInput input_{eng::SdlInput::Fingers::Each};
};

TEST_F(TouchRulesTest, TheTakeBackChordActsOnItsWayDownWhicheverKeyComesUpFirst) {
  struct Case {
    const char* name;
    std::function<void(ChordKeys&)> press;
    size_t left;  // moves left of the two made
  } cases[] = {
      {"Ctrl comes up before Z",
       [](ChordKeys& k) {
         k.send(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
         k.send(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL);
         k.send(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
         k.send(SDL_KEYUP, SDLK_z, KMOD_NONE);
       },
       1},
      {"Z comes up before Ctrl",
       [](ChordKeys& k) {
         k.send(SDL_KEYDOWN, SDLK_RCTRL, KMOD_RCTRL);
         k.send(SDL_KEYDOWN, SDLK_z, KMOD_RCTRL);
         k.send(SDL_KEYUP, SDLK_z, KMOD_RCTRL);
         k.send(SDL_KEYUP, SDLK_RCTRL, KMOD_NONE);
       },
       1},
      {"a held chord takes back one move: the system's repeats are not passed on",
       [](ChordKeys& k) {
         k.send(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL);
         for (int i = 0; i < 5; ++i) k.send(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL, 1);
         k.send(SDL_KEYUP, SDLK_z, KMOD_LCTRL);
       },
       1},
      {"U alone", [](ChordKeys& k) {
         k.send(SDL_KEYDOWN, SDLK_u, KMOD_NONE);
         k.send(SDL_KEYUP, SDLK_u, KMOD_NONE);
       },
       1},
      {"two presses, two moves", [](ChordKeys& k) {
         for (int i = 0; i < 2; ++i) {
           k.send(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL);
           k.send(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
           k.send(SDL_KEYUP, SDLK_z, KMOD_NONE);
         }
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    auto drag = [this](int a, int b) {
      down(cellCentre(a));
      for (int i = 1; i <= 20; ++i) move(cellCentre(a) + (cellCentre(b) - cellCentre(a)) * (i / 20.0f));
      up(cellCentre(b));
      seconds(0.3f);
    };
    drag(6, 5);
    drag(5, 6);
    ASSERT_EQ(screen->history().moves().size(), 2u);
    sound.calls.clear();
    ChordKeys keys;
    c.press(keys);
    EXPECT_EQ(screen->history().moves().size(), c.left);
    EXPECT_EQ(sound.count("play click_button.mp3"), static_cast<int>(2 - c.left)) << "every take-back clicks, as the button does";
  }
}

}  // namespace
