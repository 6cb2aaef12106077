// The skeleton writer: the atlas places every region it is given, and a
// skeleton it cannot place is refused by name with no file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared/scratch_cleanup.h"
#include "skeleton_model.h"

namespace {

art::Skeleton skeletonWithRegion(int width, int height) {
  art::Skeleton skel;
  skel.name = "Probe";
  skel.bones.push_back({"root", "", 0, 0, 0, 1, 1, 0});
  skel.slots.push_back({"body", "root", "body", false});
  art::RegionDef region;
  region.slot = "body";
  region.name = "body";
  region.width = width;
  region.height = height;
  region.picture = art::Surface(width, height);
  skel.regions.push_back(std::move(region));
  return skel;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SkeletonWriter, PlacesARegionOnTheAtlasPage) {
  test_scratch::FreshDir dir("skeleton_writer_fits");
  std::string error;
  ASSERT_TRUE(art::writeSkeleton(skeletonWithRegion(40, 30), dir.path + "/Probe", error)) << error;
  const std::string atlas = readText(dir.path + "/Probe.atlas");
  EXPECT_NE(atlas.find("body\n  rotate: false\n  xy: 2, 2\n  size: 40, 30\n"), std::string::npos) << atlas;
  EXPECT_TRUE(std::filesystem::exists(dir.path + "/Probe.png"));
}

// A region wider than the widest page has no place on it: a clear refusal
// naming the region, not an atlas line read from nowhere.
TEST(SkeletonWriter, RefusesARegionWiderThanAnyPageByName) {
  test_scratch::FreshDir dir("skeleton_writer_wide");
  std::string error;
  EXPECT_FALSE(art::writeSkeleton(skeletonWithRegion(5000, 2), dir.path + "/Probe", error));
  EXPECT_NE(error.find("region body is 5000 pixels wide"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Probe.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/Probe.atlas"));
}

}  // namespace
