#pragma once
// Single pictures of the scene: background, board floor, fire, logo, talk
// bubble, spinners, the ball, tile fragments, the common pictures and the
// particle textures.
#include "sheet.h"

namespace art {

void paintBackground(Sheet& sheet);   // gameplay/bg.jpg
void paintBoardFloor(Sheet& sheet);   // gameplay/nen.png
void paintFireFrame(Sheet& sheet);    // gameplay/fire/<n>.png
void paintLogo(Sheet& sheet);         // gameplay/logo.png
void paintTalkBubble(Sheet& sheet);   // gameplay/talking.png
void paintSpinner(Sheet& sheet);      // setting/Loading.png
void paintLoadingWheel(Sheet& sheet); // common/loadding.png
void paintBall(Sheet& sheet);         // gameplay/bi.png
void paintBallBody(Sheet& sheet);     // gameplay/bi1.png
void paintBallShine(Sheet& sheet);    // gameplay/bi2.png
void paintFragments(Sheet& sheet);    // gameplay/Fx_brick.png
void paintCommon(Sheet& sheet);       // common/*.png
void paintParticleTexture(Sheet& sheet);  // particle/*.png
void paintNothing(Sheet& sheet);      // transparent pictures

}  // namespace art
