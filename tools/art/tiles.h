#pragma once
// The tile pictures: both tile atlases, the hint pieces and the moving belt
// frames of the conveyors.
#include <cairo.h>

#include "sheet.h"

namespace art {

/// Paints the tile of `type` (1..13, 30..39) into the 245 x 245 square at (x, y).
void paintTile(cairo_t* cr, int type, bool fixed, double x, double y, bool editorLabel);

void paintTileAtlas(Sheet& sheet);       // gameplay/block.png
void paintEditorTileAtlas(Sheet& sheet); // gameplay/block_tool.png
void paintHintSheet(Sheet& sheet);       // gameplay/hint.png
void paintBeltFrame(Sheet& sheet);       // gameplay/bangchuyen/<n>.png

}  // namespace art
