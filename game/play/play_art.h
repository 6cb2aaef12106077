#pragma once
// Picture and sound numbers of the play screen, and the empty stand-in for
// the transparent picture: it has the picture's size but draws nothing, so
// holders of other pictures cost no draw call.
#include "eng/render/sprite.h"

namespace play_art {

inline constexpr int kImgTransparent = 2;
inline constexpr int kImgComplete = 10;
inline constexpr int kImgBackground = 12;
inline constexpr int kImgBall1 = 14;
inline constexpr int kImgBall2 = 15;
inline constexpr int kImgButtons = 18;
inline constexpr int kImgBrick = 19;
inline constexpr int kImgHint = 20;
inline constexpr int kImgAtlas = 21;
inline constexpr int kImgCorners = 22;
inline constexpr int kImgBoardBack = 25;
inline constexpr int kImgTalk = 26;

inline constexpr int kSoundRoll = 0;
inline constexpr int kSoundSpiral = 1;
inline constexpr int kSoundClick = 3;
inline constexpr int kSoundStar = 4;
inline constexpr int kSoundSwap = 27;

inline constexpr int kBallSpinTag = 102;
inline constexpr int kSoundFaceTag = 1;

// A sprite of the transparent picture's size that draws nothing.
eng::Sprite* blankSprite();
// Plays sound `index` of the sound table as an effect; returns its play id.
unsigned playEffect(int index, bool loop = false);

}  // namespace play_art
