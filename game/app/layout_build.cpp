/*
 * Turns a table of parts into a node tree. build() walks the parts in table order, has make() pick
 * a node by kind, applies size, scale, anchor and fit, then places the node, attaches it and
 * records it under its id. The order matters twice: a parent is looked up among the nodes recorded
 * so far, so it has to stand earlier in the table than its children, and a position is worked out
 * from the size and scale already applied.
 */
#include "app/layout_build.h"

#include "app/menu_item_label_ex.h"
#include "app/my_app.h"
#include "eng/base/log.h"
#include "eng/render/layer_color.h"
#include "eng/render/nine_slice_sprite.h"
#include "eng/ui/menu.h"
#include "res/my_sprite.h"
#include "res/util.h"

namespace layout {

namespace {

eng::Node* face(const Part& part) {
  // A missing picture yields a blank sprite rather than null, so the buttons that wrap this face
  // have a node to hold.
  if (!part.picture) return blankPicture();
  if (part.rect) return pictureOrStandIn(*part.picture, *part.rect);
  return MySprite::create(*part.picture);
}

eng::Node* slice(const Part& part) {
  eng::NineSliceSprite* s = nullptr;
  if (part.picture) {
    s = part.rect ? MySprite::createUiScale(*part.picture, *part.rect, part.insets)
                  : MySprite::createUiScale(part.insets, *part.picture);
  }
  if (s) return s;
  // Without the picture an empty node of the part's size keeps the room.
  eng::Node* room = eng::Node::create();
  if (part.rect) room->setContentSize(part.rect->size);
  return room;
}

// The node of a part, or null for a given part that was not given.
eng::Node* make(const Part& part, const std::map<std::string, eng::Node*>& given) {
  switch (part.kind) {
    case Kind::Picture:
    case Kind::Blank:
      return face(part);
    case Kind::Slice:
      return slice(part);
    case Kind::Button:
      return eng::MenuItemLabel::create(face(part));
    case Kind::GrowButton:
      return MenuItemLabelEx::create(face(part), nullptr);
    case Kind::Menu:
      return eng::Menu::create();
    case Kind::Given: {
      auto at = given.find(part.id);
      return at == given.end() ? nullptr : at->second;
    }
  }
  // A kind outside the switch gives null, which build() skips just as it skips an ungiven part.
  return nullptr;
}

}  // namespace

Screen currentScreen() {
  MyApp* app = MyApp::getInstance();
  // Without an application object the result is a default Screen.
  if (!app) return {};
  return {app->safeTop, app->safeBottom, app->bgScaleX, app->bgScaleY};
}

eng::Node* Built::node(const std::string& id) const {
  auto at = nodes_.find(id);
  return at == nodes_.end() ? nullptr : at->second;
}

eng::Sprite* pictureOrStandIn(Img image, const eng::Rect& rect) {
  if (MySprite::getTexttureCacle(image)) return MySprite::create(image, rect);
  eng::Sprite* empty = eng::Sprite::create();
  empty->setContentSize(rect.size);
  return empty;
}

eng::Sprite* blankPicture() {
  eng::Sprite* s = eng::Sprite::create();
  if (eng::Texture* t = MySprite::getTexttureCacle(Img::Transparent)) s->setContentSize(t->getContentSize());
  return s;
}

Built build(const Table& table, eng::Node* parent, const Screen& screen,
            const std::map<std::string, eng::Node*>& given) {
  Built built;
  for (const Part& part : table.parts) {
    // The range is half open: with topInsetFrom 50 and topInsetBelow 100, a top inset of 50 builds
    // the part and 100 does not. A part left out here is not recorded, so a later part naming it
    // as parent goes onto `parent` and is logged.
    if (screen.safeTop < part.topInsetFrom || screen.safeTop >= part.topInsetBelow) continue;
    eng::Node* n = make(part, given);
    if (!n) continue;
    eng::Node* onto = parent;
    if (part.parent) {
      onto = built.node(part.parent);
      if (!onto) {
        eng::log("layout %s: part %s names parent %s, which is not built", table.name, part.id, part.parent);
        onto = parent;
      }
    }
    // One positive side is enough to set both, so a size of 300 by 0 really sets the height to 0;
    // only when neither is positive does the node keep its own size.
    if (part.size.width > 0 || part.size.height > 0) n->setContentSize(part.size);
    if (part.scale != 1) n->setScale(part.scale);
    n->setAnchorPoint(part.anchor);
    if (part.fit) {
      Util::reScaleSprite(n);
      // A growing button grows from the scale it rests at.
      if (auto* grow = dynamic_cast<MenuItemLabelEx*>(n)) grow->setScale(grow->getScaleX(), grow->getScaleY());
    }
    const eng::Size own = n->getContentSize();
    // The size as drawn, with the fit included: a node 200 wide at scale 0.5 is placed as 100
    // wide. Placing before the fit would use the wrong size.
    const eng::Size drawn(own.width * n->getScaleX(), own.height * n->getScaleY());
    n->setPosition(placeOf(part.position, screen, drawn, onto ? onto->getContentSize() : eng::Size()));
    if (part.fillsMargins) {
      if (auto* picture = dynamic_cast<eng::Sprite*>(n)) picture->setFillsMargins(true);
      else if (auto* colour = dynamic_cast<eng::LayerColor*>(n)) colour->setFillsMargins(true);
      else eng::log("layout %s: part %s cannot fill the margins", table.name, part.id);
    }
    if (n->getName().empty()) n->setName(part.id);
    if (onto) onto->addChild(n, part.z);
    // If an id occurs twice, the later node takes over the entry, while the earlier one stays
    // attached but can't be looked up.
    built.nodes_[part.id] = n;
  }
  return built;
}

}  // namespace layout
