#pragma once
// The one builder of layout tables: makes the nodes of a table's parts,
// places them for the current screen and hands them back by id, so a screen
// only attaches what its parts do.
#include <map>
#include <string>

#include "eng/render/sprite.h"
#include "eng/scene/node.h"
#include "res/layout.h"

namespace layout {

// The running application's insets and background fit.
Screen currentScreen();

class Built {
 public:
  // The node of a part; null for an id the table lacks or a given part that
  // was not given.
  eng::Node* node(const std::string& id) const;
  // The node as the type its kind makes (Sprite for Picture and Blank,
  // MenuItemLabel for the buttons, Menu, ...); null when it is another.
  template <class T>
  T* get(const std::string& id) const {
    return dynamic_cast<T*>(node(id));
  }

 private:
  friend Built build(const Table&, eng::Node*, const Screen&, const std::map<std::string, eng::Node*>&);
  std::map<std::string, eng::Node*> nodes_;
};

// Builds every part of `table` onto `parent` (or onto an earlier part), in
// table order. `given` holds the nodes of the Given parts; a given part
// missing or null is left out, so a label whose font is missing costs only
// itself. A part naming a parent the table has not built goes on `parent`.
Built build(const Table& table, eng::Node* parent, const Screen& screen = currentScreen(),
            const std::map<std::string, eng::Node*>& given = {});

// A sprite of `rect` of picture `image`, or without the picture (logged by
// the loader) an empty sprite of the rectangle's size, so the layout around
// it stays the same.
eng::Sprite* pictureOrStandIn(Img image, const eng::Rect& rect);
// A sprite of the transparent picture's size that draws nothing.
eng::Sprite* blankPicture();

}  // namespace layout
