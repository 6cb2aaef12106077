#pragma once
// The three skeletons of the game: the explorer (human), the stone troll
// ("Cen") and the star marker, with their pictures and clips.
#include "skeleton_model.h"

namespace art {

Skeleton buildHuman();
Skeleton buildMonster();
Skeleton buildStar();

}  // namespace art
