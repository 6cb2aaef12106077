#pragma once
// The plain pieces every editor screen is built from: labels, nine-slice
// buttons without press effect or sound, and the name cells of the lists.
#include <functional>
#include <string>

#include "eng/base/geometry.h"
#include "eng/render/label.h"
#include "eng/ui/menu_item.h"
#include "eng/ui/table_view.h"
#include "res/asset_list.h"

namespace editor {

inline constexpr const char* kFontBold = "fonts/UTM HelveBold.ttf";
inline constexpr const char* kFontArial = "fonts/arial.ttf";
// The tag of the name label inside a list cell.
inline constexpr int kCellLabelTag = 1;
// The least room between a button's caption and the edges of its face; a
// longer caption is shrunk to keep it.
inline constexpr float kButtonMarginX = 24, kButtonMarginY = 12;

// A TTF label; null when the font is missing (logged by the engine), so
// callers add it only when present.
eng::Label* makeLabel(const std::string& text, const char* font, float size, eng::Color4B color = {255, 255, 255, 255});

struct ButtonStyle {
  Img image = Img::AcceptButton;
  eng::Rect capInsets{15, 15, 10, 10};
  eng::Size size{300, 100};
  const char* font = kFontArial;
  float fontSize = 54;
  eng::Vec2 labelPos{150, 52};
};
// A plain label menu item on a nine-slice face, at `position`. `caption`
// receives the label so that the caller can change it later.
eng::MenuItemLabel* makeButton(const ButtonStyle& style, const std::string& text, eng::Vec2 position,
                               std::function<void()> onClick, eng::Label** caption = nullptr);

// A list cell: a dequeued cell only gets its label text; a new one gets the
// 500 x 100 face at (250, 60) and the label at (250, 62).
eng::TableViewCell* makeNameCell(eng::TableView* table, const std::string& name);

}  // namespace editor
