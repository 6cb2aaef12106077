#include "asset_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace art_test {

std::string genDir() { return std::string(PEBBLEWAY_BINARY_DIR) + "/gen"; }
std::string sourceDir() { return PEBBLEWAY_SOURCE_DIR; }

const art::AssetTable& table() {
  static art::AssetTable t;
  static bool loaded = false;
  static std::string error;
  if (!loaded) {
    loaded = art::loadAssetTable(sourceDir() + "/tools/art/asset_table.txt", t, error);
    if (!loaded) ADD_FAILURE() << error;
  }
  return t;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<std::string>& gameImageTable() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> v = {
        "common/bg_black_round.png", "common/bg_popup.png", "common/bgedt_tran.png", "common/bt_accept.png",
        "common/bt_close_advgame.png", "common/bt_download_advgame.png", "common/bt_download_select_advgame.png",
        "common/bt_huy.png", "common/itemmove.png", "common/loadding.png", "dialog/Complete.png",
        "dialog/img_popup.png", "gameplay/bg.jpg", "gameplay/bi.png", "gameplay/bi1.png", "gameplay/bi2.png",
        "gameplay/block.png", "gameplay/block_tool.png", "gameplay/Button.png", "gameplay/Fx_brick.png",
        "gameplay/hint.png", "gameplay/img_gameplay.png", "gameplay/leftright.png", "gameplay/logo.png",
        "gameplay/Menu_popup.png", "gameplay/nen.png", "gameplay/talking.png"};
    for (int i = 1; i <= 6; ++i) v.push_back("gameplay/bangchuyen/" + std::to_string(i) + ".png");
    // The fire frames sort as text: 0, 1, 10..19, 2, 20, 21, 22, 3..9.
    for (const char* n : {"0", "1", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "2", "20", "21",
                          "22", "3", "4", "5", "6", "7", "8", "9"})
      v.push_back(std::string("gameplay/fire/") + n + ".png");
    v.push_back("setting/Loading.png");
    return v;
  }();
  return t;
}

const std::vector<std::string>& gameSoundTable() {
  static const std::vector<std::string> t = {
      "sound/ball_1.mp3", "sound/ball_2.mp3", "sound/break.mp3", "sound/click_button.mp3",
      "sound/collect_star.wav", "sound/highscore.mp3", "sound/nguoi_cuoi.mp3", "sound/nguoi_cuoi_1.mp3",
      "sound/nguoi_cuoi_2.mp3", "sound/nguoi_cuoi_3.mp3", "sound/nguoi_xuat_hien_1.mp3",
      "sound/nguoi_xuat_hien_2.mp3", "sound/nguoi_xuat_hien_3.mp3", "sound/nguoi_xuat_hien_4.mp3",
      "sound/quai_vat_cuoi_1.mp3", "sound/quai_vat_cuoi_2.mp3", "sound/quai_vat_cuoi_3.mp3",
      "sound/quai_vat_cuoi_4.mp3", "sound/quai_vat_thua.mp3", "sound/quai_vat_thua_2.mp3",
      "sound/quai_vat_thua_3.mp3", "sound/quai_vat_thua_4.mp3", "sound/quai_vat_xuat_hien_1.mp3",
      "sound/quai_vat_xuat_hien_2.mp3", "sound/quai_vat_xuat_hien_3.mp3", "sound/quai_vat_xuat_hien_4.mp3",
      "sound/quai_vat_xuat_hien_5.mp3", "sound/swap_box.mp3", "sound/xep_dung_duong_di_1.mp3",
      "sound/xep_dung_duong_di_2.mp3", "sound/xep_dung_duong_di_3.mp3"};
  return t;
}

}  // namespace art_test
