#include "res/res_default.h"

namespace ResDefault {

// Fire frames 0 to 22 sort as text (0, 1, 10, 11, ...), as their folder lists them.
const char* const R_Img[kImageCount] = {
    "common/bg_black_round.png",  // 0
    "common/bg_popup.png",  // 1
    "common/bgedt_tran.png",  // 2
    "common/bt_accept.png",  // 3
    "common/bt_close_advgame.png",  // 4
    "common/bt_download_advgame.png",  // 5
    "common/bt_download_select_advgame.png",  // 6
    "common/bt_huy.png",  // 7
    "common/itemmove.png",  // 8
    "common/loadding.png",  // 9
    "dialog/Complete.png",  // 10
    "dialog/img_popup.png",  // 11
    "gameplay/bg.jpg",  // 12
    "gameplay/bi.png",  // 13
    "gameplay/bi1.png",  // 14
    "gameplay/bi2.png",  // 15
    "gameplay/block.png",  // 16
    "gameplay/block_tool.png",  // 17
    "gameplay/Button.png",  // 18
    "gameplay/Fx_brick.png",  // 19
    "gameplay/hint.png",  // 20
    "gameplay/img_gameplay.png",  // 21
    "gameplay/leftright.png",  // 22
    "gameplay/logo.png",  // 23
    "gameplay/Menu_popup.png",  // 24
    "gameplay/nen.png",  // 25
    "gameplay/talking.png",  // 26
    "gameplay/bangchuyen/1.png",  // 27
    "gameplay/bangchuyen/2.png",  // 28
    "gameplay/bangchuyen/3.png",  // 29
    "gameplay/bangchuyen/4.png",  // 30
    "gameplay/bangchuyen/5.png",  // 31
    "gameplay/bangchuyen/6.png",  // 32
    "gameplay/fire/0.png",  // 33
    "gameplay/fire/1.png",  // 34
    "gameplay/fire/10.png",  // 35
    "gameplay/fire/11.png",  // 36
    "gameplay/fire/12.png",  // 37
    "gameplay/fire/13.png",  // 38
    "gameplay/fire/14.png",  // 39
    "gameplay/fire/15.png",  // 40
    "gameplay/fire/16.png",  // 41
    "gameplay/fire/17.png",  // 42
    "gameplay/fire/18.png",  // 43
    "gameplay/fire/19.png",  // 44
    "gameplay/fire/2.png",  // 45
    "gameplay/fire/20.png",  // 46
    "gameplay/fire/21.png",  // 47
    "gameplay/fire/22.png",  // 48
    "gameplay/fire/3.png",  // 49
    "gameplay/fire/4.png",  // 50
    "gameplay/fire/5.png",  // 51
    "gameplay/fire/6.png",  // 52
    "gameplay/fire/7.png",  // 53
    "gameplay/fire/8.png",  // 54
    "gameplay/fire/9.png",  // 55
    "setting/Loading.png",  // 56
};

const char* const R_Sound[kSoundCount] = {
    "sound/ball_1.mp3",  // 0
    "sound/ball_2.mp3",  // 1
    "sound/break.mp3",  // 2
    "sound/click_button.mp3",  // 3
    "sound/collect_star.wav",  // 4
    "sound/highscore.mp3",  // 5
    "sound/nguoi_cuoi.mp3",  // 6
    "sound/nguoi_cuoi_1.mp3",  // 7
    "sound/nguoi_cuoi_2.mp3",  // 8
    "sound/nguoi_cuoi_3.mp3",  // 9
    "sound/nguoi_xuat_hien_1.mp3",  // 10
    "sound/nguoi_xuat_hien_2.mp3",  // 11
    "sound/nguoi_xuat_hien_3.mp3",  // 12
    "sound/nguoi_xuat_hien_4.mp3",  // 13
    "sound/quai_vat_cuoi_1.mp3",  // 14
    "sound/quai_vat_cuoi_2.mp3",  // 15
    "sound/quai_vat_cuoi_3.mp3",  // 16
    "sound/quai_vat_cuoi_4.mp3",  // 17
    "sound/quai_vat_thua.mp3",  // 18
    "sound/quai_vat_thua_2.mp3",  // 19
    "sound/quai_vat_thua_3.mp3",  // 20
    "sound/quai_vat_thua_4.mp3",  // 21
    "sound/quai_vat_xuat_hien_1.mp3",  // 22
    "sound/quai_vat_xuat_hien_2.mp3",  // 23
    "sound/quai_vat_xuat_hien_3.mp3",  // 24
    "sound/quai_vat_xuat_hien_4.mp3",  // 25
    "sound/quai_vat_xuat_hien_5.mp3",  // 26
    "sound/swap_box.mp3",  // 27
    "sound/xep_dung_duong_di_1.mp3",  // 28
    "sound/xep_dung_duong_di_2.mp3",  // 29
    "sound/xep_dung_duong_di_3.mp3",  // 30
};

std::string R_String[kStringCount];

}  // namespace ResDefault
