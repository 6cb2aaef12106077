#pragma once
// What the game's dialogs are built from: their text colour and fonts, the
// click sound, picture and caption helpers that keep the layout when a
// picture or a font is missing, the pop-in on entering.
#include <functional>
#include <string>

#include "app/layout_build.h"
#include "eng/base/geometry.h"
#include "eng/render/label.h"
#include "eng/render/sprite.h"
#include "eng/ui/menu.h"
#include "eng/ui/menu_item.h"
#include "res/asset_list.h"

namespace dialog_kit {

inline constexpr eng::Color3B kTextColor{245, 225, 175};
inline constexpr eng::Color4B kTextColor4{245, 225, 175, 255};
inline const char* const kFontTitle = "fonts/SAF.otf";
inline const char* const kFontBody = "fonts/arial.ttf";
inline const char* const kFontHeading = "fonts/UTM HelveBold.ttf";

void playClick();

// A sprite of `rect` of picture `image`. Without the picture (logged by the
// loader) an empty sprite of the rectangle's size takes its place, so the
// layout around it stays the same.
eng::Sprite* picture(Img image, const eng::Rect& rect);
// Shows another rectangle of picture `image` on an existing sprite.
void setPicture(eng::Sprite* sprite, Img image, const eng::Rect& rect);

// A TTF label in `color`, or null when the font cannot be opened (logged).
eng::Label* text(const std::string& s, const char* font, float size, eng::Color3B color = kTextColor);

// Shrinks a label wider than `room` (its parent's units) to fit; one that
// fits keeps its size.
void fitWidth(eng::Label* label, float room);
// The built table's "title" shrinks to the room between the rivets of its
// "ribbon" plate, when it would run past them.
void fitTitleOnRibbon(const layout::Built& parts);

// The share of a button's face width kept clear each side of its caption.
inline constexpr float kCaptionMargin = 0.12f;
// Gives a button of a layout table its action and `caption`, centred on its
// face `captionDrop` below the middle (without a caption when the font is
// missing), shrunk to keep kCaptionMargin clear.
void setUpButton(eng::MenuItemLabel* item, const std::string& caption, float fontSize, float captionDrop,
                 eng::MenuItem::Callback callback);
// The caption label of a button set up above (null without one).
eng::Label* buttonCaption(eng::MenuItemLabel* item);

// The pop of a dialog entering the screen: to 1.3 times the background fit
// scales in 0.15 s, then to the fit scales themselves in 0.1 s.
void popIn(eng::Node* dialog);

// The small centred panel of the watch-video and download-failure dialogs:
// sizes and places the dialog and builds its parts (layouts::kPromptPanel),
// `message` among them.
layout::Built buildPromptPanel(eng::Node* dialog, eng::Label* message);

}  // namespace dialog_kit
