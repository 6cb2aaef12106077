// The `tree` dump: the running scene as JSON, for tests and for looking at a
// screen without a picture.
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "eng/app/director.h"
#include "eng/app/script.h"
#include "eng/platform/files.h"
#include "eng/scene/scene.h"

namespace eng {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writePoint(Writer& w, const char* name, Vec2 p) {
  w.Key(name);
  w.StartObject();
  w.Key("x");
  w.Double(p.x);
  w.Key("y");
  w.Double(p.y);
  w.EndObject();
}

// Writes n and then its subtree, depth first. parentVisible carries the ancestors' visibility
// down, so a visible node under a hidden parent has "visible" true but "shown" false.
void writeNode(Writer& w, Node* n, bool parentVisible) {
  // Sorted before the loop below walks the children, so they are listed in the order the sort
  // leaves them.
  n->sortAllChildren();
  bool shown = parentVisible && n->isVisible();
  w.StartObject();
  w.Key("kind");
  w.String(n->kind());
  w.Key("tag");
  w.Int(n->getTag());
  w.Key("name");
  w.String(n->getName().c_str());
  writePoint(w, "position", n->getPosition());
  // Where the anchor ends up on screen, in design units.
  writePoint(w, "world", n->convertToWorldSpaceAR({0, 0}));
  Affine t = n->getNodeToWorldTransform();
  Size s = n->getContentSize();
  // A negative scale can swap the two corners, hence the min and abs: x values of 50 and 20 give a
  // left edge of 20 and a width of 30.
  Vec2 c0 = t.apply({0, 0}), c1 = t.apply({s.width, s.height});
  w.Key("bounds");
  w.StartArray();
  w.Double(std::min(c0.x, c1.x));
  w.Double(std::min(c0.y, c1.y));
  w.Double(std::abs(c1.x - c0.x));
  w.Double(std::abs(c1.y - c0.y));
  w.EndArray();
  w.Key("size");
  w.StartArray();
  w.Double(s.width);
  w.Double(s.height);
  w.EndArray();
  w.Key("scale");
  w.StartArray();
  w.Double(n->getScaleX());
  w.Double(n->getScaleY());
  w.EndArray();
  w.Key("rotation");
  w.Double(n->getRotation());
  w.Key("z");
  w.Int(n->getLocalZOrder());
  w.Key("visible");
  w.Bool(n->isVisible());
  w.Key("shown");
  w.Bool(shown);
  w.Key("opacity");
  w.Int(n->getOpacity());
  // A null pointer means no text, and the key is left out; an empty text is still written.
  if (const std::string* text = n->dumpText()) {
    w.Key("text");
    w.String(text->c_str(), static_cast<rapidjson::SizeType>(text->size()));
  }
  if (!n->getChildren().empty()) {
    w.Key("children");
    w.StartArray();
    for (Node* c : n->getChildren()) writeNode(w, c, shown);
    w.EndArray();
  }
  w.EndObject();
}

}  // namespace

std::string sceneTreeJson() {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  // Keeps arrays of numbers such as bounds on one line.
  w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
  w.SetIndent(' ', 1);
  if (Scene* scene = Director::instance().getRunningScene()) {
    writeNode(w, scene, true);
  } else {
    // No running scene gives the JSON value null, so the output still parses.
    w.Null();
  }
  return std::string(buf.GetString(), buf.GetSize());
}

bool writeSceneTree(const std::string& path) { return Files::instance().writeOutput(path, sceneTreeJson() + "\n"); }

}  // namespace eng
