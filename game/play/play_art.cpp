/*
 * Passes requests on: the blank picture comes from the layout code, and a sound becomes a full
 * path before it is played.
 */
#include "play/play_art.h"

#include "app/layout_build.h"
#include "res/my_sprite.h"
#include "res/res.h"
#include "res/sound.h"

namespace play_art {

eng::Sprite* blankSprite() { return layout::blankPicture(); }

unsigned playEffect(Snd sound, bool loop) { return playSoundEffect(Res::getFullPathSound(sound).c_str(), loop); }

}  // namespace play_art
