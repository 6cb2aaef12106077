#pragma once
// Tags of the play screen, and the empty stand-in for
// the transparent picture: it has the picture's size but draws nothing, so
// holders of other pictures cost no draw call.
#include "eng/render/sprite.h"
#include "res/asset_list.h"

namespace play_art {



inline constexpr int kBallSpinTag = 102;
inline constexpr int kSoundFaceTag = 1;

// A sprite of the transparent picture's size that draws nothing.
eng::Sprite* blankSprite();
// Plays a sound of the sound table as an effect; returns its play id.
unsigned playEffect(Snd sound, bool loop = false);

}  // namespace play_art
