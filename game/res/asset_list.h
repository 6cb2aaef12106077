#pragma once
// Every picture and sound of the game, each with its index written once.
// The index is what the packed image index and the saved data use, so an
// entry keeps its number for good: new entries go at the end. The image
// table, the sound table, the Img and Snd enums and the counts are all made
// from these two lists. The pack plan (tools/pack/pack_plan.txt) and the
// sound recipes (tools/sound/sound_list.txt) list the same paths in the same
// order; tests hold them to it.
//
// X(name, index, path)
#define PEBBLEWAY_IMAGES(X)                                        \
  X(RoundPanel, 0, "common/bg_black_round.png")                    \
  X(PopupBackground, 1, "common/bg_popup.png")                     \
  X(Transparent, 2, "common/bgedt_tran.png")                       \
  X(AcceptButton, 3, "common/bt_accept.png")                       \
  X(CloseButton, 4, "common/bt_close_advgame.png")                 \
  X(DownloadButton, 5, "common/bt_download_advgame.png")           \
  X(DownloadButtonPressed, 6, "common/bt_download_select_advgame.png") \
  X(CancelButton, 7, "common/bt_huy.png")                          \
  X(MoveMarker, 8, "common/itemmove.png")                          \
  X(LoadingPicture, 9, "common/loadding.png")                      \
  X(WinSheet, 10, "dialog/Complete.png")                           \
  X(PopupSheet, 11, "dialog/img_popup.png")                        \
  X(Background, 12, "gameplay/bg.jpg")                             \
  X(Ball, 13, "gameplay/bi.png")                                   \
  X(BallSpin, 14, "gameplay/bi1.png")                              \
  X(BallShell, 15, "gameplay/bi2.png")                             \
  X(Tiles, 16, "gameplay/block.png")                               \
  X(ToolTiles, 17, "gameplay/block_tool.png")                      \
  X(Buttons, 18, "gameplay/Button.png")                            \
  X(BrickBurst, 19, "gameplay/Fx_brick.png")                       \
  X(Hint, 20, "gameplay/hint.png")                                 \
  X(PlaySheet, 21, "gameplay/img_gameplay.png")                    \
  X(Corners, 22, "gameplay/leftright.png")                         \
  X(Logo, 23, "gameplay/logo.png")                                 \
  X(MenuPopup, 24, "gameplay/Menu_popup.png")                      \
  X(Board, 25, "gameplay/nen.png")                                 \
  X(TalkIcon, 26, "gameplay/talking.png")                          \
  X(Belt1, 27, "gameplay/bangchuyen/1.png")                        \
  X(Belt2, 28, "gameplay/bangchuyen/2.png")                        \
  X(Belt3, 29, "gameplay/bangchuyen/3.png")                        \
  X(Belt4, 30, "gameplay/bangchuyen/4.png")                        \
  X(Belt5, 31, "gameplay/bangchuyen/5.png")                        \
  X(Belt6, 32, "gameplay/bangchuyen/6.png")                        \
  /* The fire frames sort as text (0, 1, 10, 11, ...), as their folder lists them. */ \
  X(Fire0, 33, "gameplay/fire/0.png")                              \
  X(Fire1, 34, "gameplay/fire/1.png")                              \
  X(Fire10, 35, "gameplay/fire/10.png")                            \
  X(Fire11, 36, "gameplay/fire/11.png")                            \
  X(Fire12, 37, "gameplay/fire/12.png")                            \
  X(Fire13, 38, "gameplay/fire/13.png")                            \
  X(Fire14, 39, "gameplay/fire/14.png")                            \
  X(Fire15, 40, "gameplay/fire/15.png")                            \
  X(Fire16, 41, "gameplay/fire/16.png")                            \
  X(Fire17, 42, "gameplay/fire/17.png")                            \
  X(Fire18, 43, "gameplay/fire/18.png")                            \
  X(Fire19, 44, "gameplay/fire/19.png")                            \
  X(Fire2, 45, "gameplay/fire/2.png")                              \
  X(Fire20, 46, "gameplay/fire/20.png")                            \
  X(Fire21, 47, "gameplay/fire/21.png")                            \
  X(Fire22, 48, "gameplay/fire/22.png")                            \
  X(Fire3, 49, "gameplay/fire/3.png")                              \
  X(Fire4, 50, "gameplay/fire/4.png")                              \
  X(Fire5, 51, "gameplay/fire/5.png")                              \
  X(Fire6, 52, "gameplay/fire/6.png")                              \
  X(Fire7, 53, "gameplay/fire/7.png")                              \
  X(Fire8, 54, "gameplay/fire/8.png")                              \
  X(Fire9, 55, "gameplay/fire/9.png")                              \
  X(Spinner, 56, "setting/Loading.png")                            \
  X(UndoButton, 57, "gameplay/bt_undo.png")                        \
  X(HelpMarks, 58, "gameplay/help_marks.png")

// Paths are relative to the writable directory, where the sounds are
// extracted at start-up.
#define PEBBLEWAY_SOUNDS(X)                                    \
  X(BallRoll, 0, "sound/ball_1.mp3")                           \
  X(BallArrive, 1, "sound/ball_2.mp3")                         \
  X(Crumble, 2, "sound/break.mp3")                             \
  X(Click, 3, "sound/click_button.mp3")                        \
  X(Star, 4, "sound/collect_star.wav")                         \
  X(Fanfare, 5, "sound/highscore.mp3")                         \
  X(HumanLaugh1, 6, "sound/nguoi_cuoi.mp3")                    \
  X(HumanLaugh2, 7, "sound/nguoi_cuoi_1.mp3")                  \
  X(HumanLaugh3, 8, "sound/nguoi_cuoi_2.mp3")                  \
  X(HumanLaugh4, 9, "sound/nguoi_cuoi_3.mp3")                  \
  X(HumanHello1, 10, "sound/nguoi_xuat_hien_1.mp3")            \
  X(HumanHello2, 11, "sound/nguoi_xuat_hien_2.mp3")            \
  X(HumanHello3, 12, "sound/nguoi_xuat_hien_3.mp3")            \
  X(HumanHello4, 13, "sound/nguoi_xuat_hien_4.mp3")            \
  X(MonsterLaugh1, 14, "sound/quai_vat_cuoi_1.mp3")            \
  X(MonsterLaugh2, 15, "sound/quai_vat_cuoi_2.mp3")            \
  X(MonsterLaugh3, 16, "sound/quai_vat_cuoi_3.mp3")            \
  X(MonsterLaugh4, 17, "sound/quai_vat_cuoi_4.mp3")            \
  X(MonsterLose1, 18, "sound/quai_vat_thua.mp3")               \
  X(MonsterLose2, 19, "sound/quai_vat_thua_2.mp3")             \
  X(MonsterLose3, 20, "sound/quai_vat_thua_3.mp3")             \
  X(MonsterLose4, 21, "sound/quai_vat_thua_4.mp3")             \
  X(MonsterHello1, 22, "sound/quai_vat_xuat_hien_1.mp3")       \
  X(MonsterHello2, 23, "sound/quai_vat_xuat_hien_2.mp3")       \
  X(MonsterHello3, 24, "sound/quai_vat_xuat_hien_3.mp3")       \
  X(MonsterHello4, 25, "sound/quai_vat_xuat_hien_4.mp3")       \
  X(MonsterHello5, 26, "sound/quai_vat_xuat_hien_5.mp3")       \
  X(Slide, 27, "sound/swap_box.mp3")                           \
  X(Route1, 28, "sound/xep_dung_duong_di_1.mp3")               \
  X(Route2, 29, "sound/xep_dung_duong_di_2.mp3")               \
  X(Route3, 30, "sound/xep_dung_duong_di_3.mp3")              \
  X(Refused, 31, "sound/refused_box.mp3")

#include <cstddef>

// A picture of the image table, by what it shows.
enum class Img : int {
#define PEBBLEWAY_ASSET_ENUM(name, index, path) name = index,
  PEBBLEWAY_IMAGES(PEBBLEWAY_ASSET_ENUM)
};

// A sound of the sound table, by what it sounds like.
enum class Snd : int {
  PEBBLEWAY_SOUNDS(PEBBLEWAY_ASSET_ENUM)
#undef PEBBLEWAY_ASSET_ENUM
};

constexpr int assetIndex(Img img) { return static_cast<int>(img); }
constexpr int assetIndex(Snd snd) { return static_cast<int>(snd); }

namespace asset_list {

struct Entry {
  const char* name;
  int index;
  const char* path;
};

#define PEBBLEWAY_ASSET_ENTRY(name, index, path) Entry{#name, index, path},
inline constexpr Entry kImages[] = {PEBBLEWAY_IMAGES(PEBBLEWAY_ASSET_ENTRY)};
inline constexpr Entry kSounds[] = {PEBBLEWAY_SOUNDS(PEBBLEWAY_ASSET_ENTRY)};
#undef PEBBLEWAY_ASSET_ENTRY

// The tables are arrays indexed by number, so the numbers must count up from
// 0 without gaps; an entry added out of place fails the build here.
template <std::size_t N>
constexpr bool numberedInOrder(const Entry (&entries)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (entries[i].index != int(i)) return false;
  return true;
}
static_assert(numberedInOrder(kImages), "image numbers must be 0, 1, 2, ... in list order");
static_assert(numberedInOrder(kSounds), "sound numbers must be 0, 1, 2, ... in list order");

}  // namespace asset_list
