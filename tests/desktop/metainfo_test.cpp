// The software centre's description against what it names: the menu entry
// by the description's own id, this version as the newest release, and
// screenshots the build shot, at the sizes the description gives and
// showing the scenes their captions tell of.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "image_io.h"

namespace {

namespace fs = std::filesystem;

const fs::path kApp = PEBBLEWAY_SOURCE_DIR "/apps/pebbleway";
const fs::path kShots = PEBBLEWAY_BINARY_DIR "/screenshots";

// Loads the XML afresh for each test. A fatal failure here keeps the test body from running, so
// the bodies may use component without checking it.
class Metainfo : public ::testing::Test {
 protected:
  void SetUp() override {
    const pugi::xml_parse_result parsed = doc.load_file((kApp / "io.pebbleway.Pebbleway.metainfo.xml").c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    component = doc.child("component");
    ASSERT_TRUE(component);
  }
  pugi::xml_document doc;
  // A handle into doc's tree, not a copy, so it is good only while doc lives and stays loaded.
  pugi::xml_node component;
};

// A file that cannot be opened gives an empty string, so a later search for scene text fails
// instead of crashing.
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(Metainfo, NamesTheMenuEntryByItsOwnId) {
  const std::string id = component.child_value("id");
  // With no such element the node is null and its child_value is "", which cannot equal an id with
  // ".desktop" behind it.
  const pugi::xml_node launchable = component.find_child_by_attribute("launchable", "type", "desktop-id");
  EXPECT_EQ(std::string(launchable.child_value()), id + ".desktop");
  EXPECT_TRUE(fs::is_regular_file(kApp / (id + ".desktop"))) << id;
}

TEST_F(Metainfo, NewestReleaseIsThisVersion) {
  // Takes the first release in document order, so the list must be kept newest first.
  const pugi::xml_node newest = component.child("releases").child("release");
  ASSERT_TRUE(newest);
  EXPECT_STREQ(newest.attribute("version").value(), PEBBLEWAY_VERSION);
}

TEST_F(Metainfo, EachScreenshotWasShotAtItsSizeAndShowsItsScene) {
  // What the scene tree beside each picture must hold.
  const std::map<std::string, std::string> shows = {
      {"play.png", "\"text\": \"LEVEL 200\""},
      {"complete.png", "\"kind\": \"DialogWinGame\""},
  };
  // Names met so far. Each one must also be a key of shows, so equal sizes at the end mean no
  // expected picture is left out; a name listed twice counts once.
  std::set<std::string> seen;
  for (const pugi::xml_node shot : component.child("screenshots").children("screenshot")) {
    EXPECT_NE(std::string(shot.child_value("caption")), "");
    const pugi::xml_node image = shot.child("image");
    const std::string url = image.child_value();
    // Keeps what follows the last slash. Without a slash, npos + 1 wraps to 0 and the whole text
    // is the name.
    const std::string name = url.substr(url.rfind('/') + 1);
    SCOPED_TRACE(name);
    seen.insert(name);
    std::string error;
    const art::Surface picture = art::loadImage((kShots / name).string(), error);
    ASSERT_TRUE(picture.valid()) << error;
    // A missing width or height attribute reads as 0, which no valid picture matches.
    EXPECT_EQ(picture.width(), image.attribute("width").as_int());
    EXPECT_EQ(picture.height(), image.attribute("height").as_int());
    ASSERT_TRUE(shows.count(name)) << "no scene is known for this screenshot";
    // Swaps the four characters of ".png" for ".json", so play.png is checked against play.json.
    // The check above has already limited name to the keys of shows.
    const std::string tree = readText(kShots / (name.substr(0, name.size() - 4) + ".json"));
    EXPECT_NE(tree.find(shows.at(name)), std::string::npos) << "the scene lacks " << shows.at(name);
  }
  EXPECT_EQ(seen.size(), shows.size());
}

}  // namespace
