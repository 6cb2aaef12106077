// Skeleton JSON reading: what a good file becomes, the older variants, and
// refusal of malformed files with the path of the fault.
#include "eng/anim/skeleton_json.h"

#include <gtest/gtest.h>

#include "anim_support.h"
#include "eng/anim/atlas.h"

namespace {

using eng::SkeletonData;
using eng::SkeletonJson;

// Returns null after recording a failure. The callers then hand the parser a null atlas, which it
// accepts, so look at this failure first when region checks fail too.
std::unique_ptr<eng::Atlas> chainAtlas() {
  std::string error;
  auto atlas = eng::Atlas::parse(anim_test::readFixture("chain.atlas"), "chain.atlas", &error);
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

TEST(SkeletonJson, ReadsBonesSlotsSkinsEventsAndClips) {
  auto atlas = chainAtlas();
  std::string error;
  auto data = SkeletonJson::parse(anim_test::readFixture("chain.json"), "chain.json", atlas.get(), 1, &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->bones.size(), 3u);
  // Parents are stored as indices into bones. A parent has to be an earlier bone, as the malformed
  // cases below show, so its index is lower than the child's.
  EXPECT_EQ(data->bones[1].parent, 0);
  EXPECT_EQ(data->bones[2].parent, 1);
  EXPECT_TRUE(data->bones[2].onlyTranslation);
  EXPECT_FLOAT_EQ(data->bones[0].scaleX, 2);
  EXPECT_FLOAT_EQ(data->bones[1].length, 40);

  ASSERT_EQ(data->slots.size(), 3u);
  EXPECT_EQ(data->slots[1].blend, eng::SkeletonBlend::Additive);
  EXPECT_NEAR(data->slots[1].color.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(data->slots[1].color.g, 0);
  EXPECT_EQ(data->slots[2].attachment, "");

  ASSERT_EQ(data->defaultSkin, 0);
  // find takes the slot index and then the attachment name. A mesh is kept in the skin but marked
  // as not drawable, so the file still loads and the slot draws nothing.
  const eng::Attachment* mesh = data->skins[0].find(2, "hull");
  ASSERT_TRUE(mesh);
  EXPECT_FALSE(mesh->drawable);
  EXPECT_TRUE(data->skins[0].find(0, "arm-bent")->drawable);

  ASSERT_EQ(data->events.size(), 1u);
  EXPECT_EQ(data->events[0].intValue, 1);
  EXPECT_FLOAT_EQ(data->events[0].volume, 1);

  ASSERT_TRUE(data->findAnimation("swing"));
  // The node tests rely on these lengths: 1 s for the counted passes of swing, 0 for a clip that
  // completes almost at once.
  EXPECT_FLOAT_EQ(data->findAnimation("swing")->duration, 1);
  EXPECT_FLOAT_EQ(data->findAnimation("empty")->duration, 0);
  const eng::SkeletonClip* blink = data->findAnimation("blink");
  ASSERT_TRUE(blink && blink->events);
  EXPECT_EQ(blink->events->events[1].stringValue, "right");
  EXPECT_EQ(blink->events->events[0].stringValue, "left");
  const eng::SkeletonClip* shuffle = data->findAnimation("shuffle");
  ASSERT_TRUE(shuffle && shuffle->drawOrder);
  // "arm" moved two places forward; the others keep their relative order.
  EXPECT_EQ(shuffle->drawOrder->orders[0], (std::vector<int>{1, 2, 0}));
  // The lists hold slot indices: above, slot 0 went from place 0 to place 2. This key is stored as
  // an empty list, not as {0, 1, 2}, so code that reads orders must handle an empty one.
  EXPECT_TRUE(shuffle->drawOrder->orders[1].empty());
}

TEST(SkeletonJson, RegionCornersFollowTrimAndTextureCoordinatesFollowRotation) {
  auto atlas = chainAtlas();
  std::string error;
  auto data = SkeletonJson::parse(anim_test::readFixture("chain.json"), "chain.json", atlas.get(), 1, &error);
  ASSERT_TRUE(data) << error;
  // arm: 24 x 12 image, trimmed to 20 x 10 with 2 px cut on the left and 1 at the bottom, centred at (20, 0).
  const eng::RegionAttachment& arm = data->skins[0].find(0, "arm")->region;
  // The full image spans x 8..32 and y -6..6. Cutting 2 px on the left and 1 at the bottom starts
  // the kept part at (10, -5), and its 20 x 10 size ends it at (30, 5). Corners run bottom-left,
  // top-left, top-right, bottom-right.
  const eng::Vec2 corners[4] = {{10, -5}, {10, 5}, {30, 5}, {30, -5}};
  // The page is 64 x 32 and v grows downwards, so the bottom corners take v 10/32 and the top ones
  // 0. The order must match that of the corners.
  const eng::Vec2 uvs[4] = {{0, 10.0f / 32}, {0, 0}, {20.0f / 64, 0}, {20.0f / 64, 10.0f / 32}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(arm.corners[i].x, corners[i].x, 1e-4) << "corner " << i;
    EXPECT_NEAR(arm.corners[i].y, corners[i].y, 1e-4) << "corner " << i;
    EXPECT_FLOAT_EQ(arm.uvs[i].x, uvs[i].x) << "uv " << i;
    EXPECT_FLOAT_EQ(arm.uvs[i].y, uvs[i].y) << "uv " << i;
  }
  // head: stored turned on the page and turned 90 degrees on its bone.
  const eng::RegionAttachment& head = data->skins[0].find(1, "head")->region;
  // Before the turn this is 10 wide and 20 tall. Turning by 90 degrees sends (x, y) to (-y, x), so
  // the bottom-left corner (-5, -10) lands at (10, -5), which is why the list starts on the right.
  const eng::Vec2 headCorners[4] = {{10, -5}, {-10, -5}, {-10, 5}, {10, 5}};
  // On the page the turned region takes up x 30..50 and y 0..10, 20 wide where the upright image
  // is 10. Going from the bottom-left to the top-left corner therefore changes u, from u2 to u,
  // while v stays at v2.
  const float u = 30.0f / 64, u2 = 50.0f / 64, v2 = 10.0f / 32;
  const eng::Vec2 headUvs[4] = {{u2, v2}, {u, v2}, {u, 0}, {u2, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(head.corners[i].x, headCorners[i].x, 1e-4) << "corner " << i;
    EXPECT_NEAR(head.corners[i].y, headCorners[i].y, 1e-4) << "corner " << i;
    EXPECT_FLOAT_EQ(head.uvs[i].x, headUvs[i].x) << "uv " << i;
    EXPECT_FLOAT_EQ(head.uvs[i].y, headUvs[i].y) << "uv " << i;
  }
  EXPECT_NEAR(head.color.a, 128 / 255.0f, 1e-6);
}

TEST(SkeletonJson, ScaleMultipliesLengthsButNotAngles) {
  std::string error;
  // No atlas is passed, so regions are not looked up and this test depends on the JSON alone.
  auto data = SkeletonJson::parse(anim_test::readFixture("chain.json"), "chain.json", nullptr, 0.5f, &error);
  ASSERT_TRUE(data) << error;
  // Lengths halve: 50 becomes 25, the arm's image width 24 becomes 12, and a key that holds a
  // length goes from 20 to 10. The turns of 90 and -90 degrees stay as they are.
  EXPECT_FLOAT_EQ(data->bones[1].x, 25);
  EXPECT_FLOAT_EQ(data->bones[0].rotation, 90);
  EXPECT_FLOAT_EQ(data->skins[0].find(0, "arm")->region.width, 12);
  EXPECT_FLOAT_EQ(data->findAnimation("swing")->bones[1].values[1].x, 10);
  EXPECT_FLOAT_EQ(data->findAnimation("swing")->bones[0].values[1].x, -90);
}

TEST(SkeletonJson, OlderVariantSkinsObjectAndCurveArray) {
  // Two things differ from kBase: skins is an object keyed by skin name rather than an array of
  // named skins, and a key carries its curve as an array of four numbers.
  const char* text = R"({
    "skeleton": { "spine": "3.7.94" },
    "bones": [ { "name": "root" } ],
    "slots": [ { "name": "s", "bone": "root", "attachment": "a" } ],
    "skins": { "default": { "s": { "a": { "width": 4, "height": 4 } } } },
    "animations": { "go": { "bones": { "root": { "rotate": [
      { "time": 0, "angle": 0, "curve": [0, 1, 0, 1] }, { "time": 1, "angle": 100 } ] } } } }
  })";
  std::string error;
  auto data = SkeletonJson::parse(text, "old.json", nullptr, 1, &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->defaultSkin, 0);
  const eng::Curve& c = data->findAnimation("go")->bones[0].curves[0];
  EXPECT_EQ(c.type, eng::Curve::Type::Bezier);
  // The array runs x1, y1, x2, y2. Read as x1, x2, y1, y2 it would give 0 here, so the check also
  // pins the order.
  EXPECT_FLOAT_EQ(c.cy1, 1);
}

// A small valid file; each malformed case replaces one marked part.
const char* kBase = R"({
  "skeleton": { "spine": "3.8.99" },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ],
  "slots": [ { "name": "s", "bone": "arm", "attachment": "a" }, { "name": "t", "bone": "root" } ],
  "skins": [ { "name": "default", "attachments": { "s": { "a": { "width": 4, "height": 4 } } } } ],
  "events": { "hit": {} },
  "animations": { "go": { "bones": { "arm": { "rotate": [ { "time": 0 }, { "time": 1, "angle": 10 } ] } } } }
})";

// One malformed variant of kBase: the first match of find is swapped for replace, and the parser's
// error must contain message.
struct BadSkeleton {
  const char* what;
  const char* find;     // text of kBase to replace ("" = replace the whole file)
  const char* replace;
  const char* message;  // part of the expected error
};

void PrintTo(const BadSkeleton& c, std::ostream* os) { *os << c.what; }


class SkeletonMalformed : public ::testing::TestWithParam<BadSkeleton> {};

TEST_P(SkeletonMalformed, IsRefusedWithPathAndReason) {
  const BadSkeleton& c = GetParam();
  std::string text = kBase;
  if (std::string(c.find).empty()) {
    text = c.replace;
  } else {
    // Only the first match is replaced, so a find text should occur just once in kBase. The clip
    // cases, for instance, search for "bones" with the brace and "arm" behind it, to tell the
    // clip's section from the bone list.
    size_t at = text.find(c.find);
    // Catches a case left behind by an edit of kBase; with npos the replace below would throw
    // instead of naming the text.
    ASSERT_NE(at, std::string::npos) << "case does not match the base file: " << c.find;
    text.replace(at, std::string(c.find).size(), c.replace);
  }
  std::string error;
  // The null atlas keeps the region lookup out of the way: region a is not in the chain atlas, and
  // that error could hide the one expected.
  EXPECT_EQ(SkeletonJson::parse(text, "bad.json", nullptr, 1, &error), nullptr);
  // rfind with position 0 tests for a prefix: the error must start with the file name passed to
  // parse.
  EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

// Each case makes one edit. Where that breaks later parts too, as removing the bones does for the
// slots, the error for the earlier part is expected. 1e999 overflows a double and is refused as
// JSON; 1e300 fits a double but not a float and is refused with its path. In the draw order cases
// slot s is at place 0 and t at 1: s moved by 5 leaves the two places, while s moved by 1 lands on
// place 1, which t with offset 0 also claims. Offsets must follow slot order, so t before s is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonMalformed,
    ::testing::Values(
        BadSkeleton{"not json", "", "{ \"bones\": [ }", "not valid JSON"},
        BadSkeleton{"trailing comma", "\"hit\": {} }", "\"hit\": {}, }", "not valid JSON"},
        BadSkeleton{"root array", "", "[1, 2]", "not an object"},
        BadSkeleton{"deep nesting", "\"hit\": {}", "\"hit\": {}, \"x\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                    "nesting deeper"},
        BadSkeleton{"duplicate key", "\"name\": \"root\" }", "\"name\": \"root\", \"name\": \"x\" }", "bones[0].name: duplicate key"},
        BadSkeleton{"infinite number", "\"name\": \"root\" }", "\"name\": \"root\", \"x\": 1e999 }", "not valid JSON"},
        BadSkeleton{"float overflow", "\"name\": \"root\" }", "\"name\": \"root\", \"x\": 1e300 }", "bones[0].x: number out of range"},
        BadSkeleton{"no skeleton", "\"skeleton\": { \"spine\": \"3.8.99\" },", "", "skeleton: missing"},
        BadSkeleton{"newer version", "3.8.99", "4.1.08", "re-export for 3.8"},
        BadSkeleton{"other version", "3.8.99", "2.1", "unsupported version"},
        BadSkeleton{"no bones", "\"bones\": [ { \"name\": \"root\" }, { \"name\": \"arm\", \"parent\": \"root\" } ],", "", "bones: missing"},
        BadSkeleton{"empty bones", "{ \"name\": \"root\" }, { \"name\": \"arm\", \"parent\": \"root\" }", "", "bones: no bones"},
        BadSkeleton{"bones not array", "\"bones\": [", "\"bones\": 3, \"x\": [", "bones: expected an array"},
        BadSkeleton{"root with parent", "{ \"name\": \"root\" }", "{ \"name\": \"root\", \"parent\": \"arm\" }", "bones[0].parent"},
        BadSkeleton{"second root", "\"name\": \"arm\", \"parent\": \"root\"", "\"name\": \"arm\"", "bones[1].parent: only the first"},
        BadSkeleton{"self parent", "\"parent\": \"root\"", "\"parent\": \"arm\"", "own parent"},
        BadSkeleton{"unknown parent", "\"parent\": \"root\"", "\"parent\": \"leg\"", "bones[1].parent: 'leg' is not an earlier bone"},
        BadSkeleton{"name not string", "\"name\": \"root\"", "\"name\": 5", "bones[0].name: expected a string"},
        BadSkeleton{"duplicate bone", "\"name\": \"arm\"", "\"name\": \"root\"", "duplicate bone name"},
        BadSkeleton{"unsupported mode", "\"parent\": \"root\"", "\"parent\": \"root\", \"transform\": \"noScale\"", "not supported"},
        BadSkeleton{"unknown mode", "\"parent\": \"root\"", "\"parent\": \"root\", \"transform\": \"odd\"", "unknown inheritance"},
        BadSkeleton{"newer inherit", "\"parent\": \"root\"", "\"parent\": \"root\", \"inherit\": \"normal\"", "re-export"},
        BadSkeleton{"skin not bool", "\"parent\": \"root\"", "\"parent\": \"root\", \"skin\": 1", "bones[1].skin"},
        BadSkeleton{"ik present", "\"events\"", "\"ik\": [ { \"name\": \"k\" } ], \"events\"", "ik: constraints are not supported"},
        BadSkeleton{"slot unknown bone", "\"bone\": \"arm\"", "\"bone\": \"leg\"", "slots[0].bone: unknown bone"},
        BadSkeleton{"duplicate slot", "\"name\": \"t\"", "\"name\": \"s\"", "duplicate slot"},
        BadSkeleton{"short colour", "\"name\": \"t\",", "\"name\": \"t\", \"color\": \"FFFFFF\",", "slots[1].color: colour must be exactly 8"},
        BadSkeleton{"bad hex", "\"name\": \"t\",", "\"name\": \"t\", \"color\": \"FFFFFFGG\",", "slots[1].color"},
        BadSkeleton{"bad dark", "\"name\": \"t\",", "\"name\": \"t\", \"dark\": \"FFFFFFFF\",", "slots[1].dark"},
        BadSkeleton{"unknown blend", "\"name\": \"t\",", "\"name\": \"t\", \"blend\": \"overlay\",", "unknown blend"},
        BadSkeleton{"setup attachment in no skin", "\"attachment\": \"a\"", "\"attachment\": \"b\"", "slots[0].attachment: 'b' is in no skin"},
        BadSkeleton{"skin unknown slot", "\"s\": { \"a\"", "\"u\": { \"a\"", "skins[0].attachments.u: unknown slot"},
        BadSkeleton{"duplicate skin", "} } } ],", "} } }, { \"name\": \"default\" } ],", "duplicate skin"},
        BadSkeleton{"unknown attachment type", "\"width\": 4,", "\"type\": \"sprite\", \"width\": 4,", "unknown attachment type"},
        BadSkeleton{"region without width", "\"width\": 4, ", "", "skins[0].attachments.s.a.width: missing"},
        BadSkeleton{"region zero height", "\"height\": 4", "\"height\": 0", "height: must be above 0"},
        BadSkeleton{"timeline unknown bone", "\"arm\": { \"rotate\"", "\"leg\": { \"rotate\"", "animations.go.bones.leg: unknown bone"},
        BadSkeleton{"unknown timeline", "\"rotate\": [", "\"spin\": [", "unknown bone timeline"},
        BadSkeleton{"newer timeline", "\"rotate\": [", "\"translatex\": [", "re-export"},
        BadSkeleton{"newer rotate value", "\"angle\": 10", "\"value\": 10", "rotate[1].value"},
        BadSkeleton{"empty keys", "[ { \"time\": 0 }, { \"time\": 1, \"angle\": 10 } ]", "[]", "rotate: no keys"},
        BadSkeleton{"negative time", "{ \"time\": 0 }", "{ \"time\": -1 }", "rotate[0].time: negative"},
        BadSkeleton{"unsorted time", "{ \"time\": 0 }", "{ \"time\": 2 }", "rotate[1].time: earlier"},
        BadSkeleton{"curve wrong type", "{ \"time\": 0 }", "{ \"time\": 0, \"curve\": true }", "rotate[0].curve"},
        BadSkeleton{"curve wrong length", "{ \"time\": 0 }", "{ \"time\": 0, \"curve\": [0, 0, 1, 1, 0, 0, 1, 1] }", "4 numbers"},
        BadSkeleton{"curve x out of range", "{ \"time\": 0 }", "{ \"time\": 0, \"curve\": 1.5 }", "x values must lie in [0, 1]"},
        BadSkeleton{"unknown curve name", "{ \"time\": 0 }", "{ \"time\": 0, \"curve\": \"smooth\" }", "unknown curve"},
        BadSkeleton{"slot timeline unknown slot", "\"bones\": { \"arm\"", "\"slots\": { \"u\": {} }, \"bones\": { \"arm\"", "animations.go.slots.u: unknown slot"},
        BadSkeleton{"colour key without colour", "\"bones\": { \"arm\"", "\"slots\": { \"s\": { \"color\": [ { \"time\": 0 } ] } }, \"bones\": { \"arm\"", "color[0].color: missing"},
        BadSkeleton{"newer slot timeline", "\"bones\": { \"arm\"", "\"slots\": { \"s\": { \"rgba\": [ { \"time\": 0 } ] } }, \"bones\": { \"arm\"", "re-export"},
        BadSkeleton{"unknown event key", "\"bones\": { \"arm\"", "\"events\": [ { \"name\": \"miss\" } ], \"bones\": { \"arm\"", "events[0].name: unknown event"},
        BadSkeleton{"draw order unknown slot", "\"bones\": { \"arm\"", "\"drawOrder\": [ { \"offsets\": [ { \"slot\": \"u\", \"offset\": 1 } ] } ], \"bones\": { \"arm\"", "unknown slot"},
        BadSkeleton{"draw order out of range", "\"bones\": { \"arm\"", "\"drawOrder\": [ { \"offsets\": [ { \"slot\": \"s\", \"offset\": 5 } ] } ], \"bones\": { \"arm\"", "out of range"},
        BadSkeleton{"draw order not ascending", "\"bones\": { \"arm\"", "\"drawOrder\": [ { \"offsets\": [ { \"slot\": \"t\", \"offset\": -1 }, { \"slot\": \"s\", \"offset\": 1 } ] } ], \"bones\": { \"arm\"", "ascending"},
        BadSkeleton{"draw order place taken", "\"bones\": { \"arm\"", "\"drawOrder\": [ { \"offsets\": [ { \"slot\": \"s\", \"offset\": 1 }, { \"slot\": \"t\", \"offset\": 0 } ] } ], \"bones\": { \"arm\"", "already taken"},
        BadSkeleton{"unknown clip section", "\"bones\": { \"arm\"", "\"moves\": {}, \"bones\": { \"arm\"", "unknown timeline section"}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores here, so "not json" becomes
      // not_json. Names must stay unique after the change: two that differ only in punctuation
      // would clash.
      std::string n = info.param.what;
      // The cast matters for bytes above 127, as isalnum is undefined for a negative char other
      // than EOF.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SkeletonJson, MissingAtlasRegionIsRefused) {
  auto atlas = chainAtlas();
  std::string text = kBase;
  std::string error;
  // kBase is used unedited, so only the atlas can cause the refusal. The attachment gives no path,
  // so its own name, a, is looked up as the region, and the error still points at the path field.
  EXPECT_EQ(SkeletonJson::parse(text, "bad.json", atlas.get(), 1, &error), nullptr);
  EXPECT_NE(error.find("skins[0].attachments.s.a.path: region 'a' is not in the atlas"), std::string::npos) << error;
}

TEST(SkeletonJson, CapsOnCountsAndStrings) {
  std::string error;
  std::string bones = "[{\"name\":\"b0\"}";
  // b0 plus b1 to b256 makes 257 bones, one over the cap. The others all hang from b0, so the
  // parent rules hold and only the count is wrong.
  for (int i = 1; i <= 256; ++i) bones += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b0\"}";
  bones += "]";
  std::string text = "{\"skeleton\":{\"spine\":\"3.8\"},\"bones\":" + bones + "}";
  EXPECT_EQ(SkeletonJson::parse(text, "many.json", nullptr, 1, &error), nullptr);
  EXPECT_NE(error.find("more than 256 bones"), std::string::npos) << error;

  // 2000 bytes against the 1024 of 1 KiB, in a file with a single bone, so the cap on the count
  // cannot interfere.
  text = "{\"skeleton\":{\"spine\":\"3.8\"},\"bones\":[{\"name\":\"" + std::string(2000, 'n') + "\"}]}";
  EXPECT_EQ(SkeletonJson::parse(text, "long.json", nullptr, 1, &error), nullptr);
  EXPECT_NE(error.find("bones[0].name: string longer than 1 KiB"), std::string::npos) << error;
}

TEST(SkeletonJson, LoadLogsTheFileAndThePath) {
  // load has no error parameter, unlike parse: the reason goes to the log, so the capture has to
  // exist before the first call.
  anim_test::LogCapture log;
  EXPECT_EQ(SkeletonJson::load(anim_test::fixture("missing.json"), nullptr, 1), nullptr);
  EXPECT_TRUE(log.contains("missing.json: file not found"));
  EXPECT_EQ(SkeletonJson::load(anim_test::fixture("broken.json"), nullptr, 1), nullptr);
  EXPECT_TRUE(log.contains("broken.json: bones[1].parent")) << "log lacks the path into the file";
}

}  // namespace
