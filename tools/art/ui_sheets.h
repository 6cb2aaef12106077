#pragma once
// Sheets of user-interface pieces: buttons, the play screen's decoration, the
// dialog panels and cells, the level-complete pieces and the menu divider.
#include "sheet.h"

namespace art {

void paintButtons(Sheet& sheet);       // gameplay/Button.png
void paintUndoButton(Sheet& sheet);    // gameplay/bt_undo.png
void paintHelpMarks(Sheet& sheet);     // gameplay/help_marks.png
void paintPlayDecor(Sheet& sheet);     // gameplay/img_gameplay.png
void paintCornerPieces(Sheet& sheet);  // gameplay/leftright.png
void paintPopup(Sheet& sheet);         // dialog/img_popup.png
void paintComplete(Sheet& sheet);      // dialog/Complete.png
void paintMenuPopup(Sheet& sheet);     // gameplay/Menu_popup.png

/// A dialog panel: dark oiled wood inside a lighter frame with stone corners.
void dialogPanel(cairo_t* cr, double x, double y, double w, double h, uint32_t seed);

}  // namespace art
