// The three fonts: present under the names the game asks for, with their
// licences, readable by FreeType and covering the Vietnamese alphabet.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>

#include "asset_paths.h"

namespace {

const char* kFonts[] = {"SAF.otf", "arial.ttf", "UTM HelveBold.ttf"};

// Every letter of the Vietnamese alphabet with every tone mark, both cases.
const char32_t kVietnamese[] =
    U"aàáảãạăằắẳẵặâầấẩẫậbcdđeèéẻẽẹêềếểễệghiìíỉĩịklmnoòóỏõọôồốổỗộơờớởỡợpqrstuùúủũụưừứửữựvxyỳýỷỹỵ"
    U"AÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬBCDĐEÈÉẺẼẸÊỀẾỂỄỆGHIÌÍỈĨỊKLMNOÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢPQRSTUÙÚỦŨỤƯỪỨỬỮỰVXYỲÝỶỸỴ";

TEST(Fonts, EachFontHasItsLicenceAndCoversVietnamese) {
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* name : kFonts) {
    const std::string path = art_test::sourceDir() + "/assets/fonts/" + name;
    EXPECT_TRUE(std::filesystem::exists(path + ".LICENSE.txt")) << name;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0) << name;
    std::u32string missing;
    for (const char32_t* c = kVietnamese; *c; ++c)
      if (FT_Get_Char_Index(face, *c) == 0) missing += *c;
    EXPECT_TRUE(missing.empty()) << name << " lacks " << missing.size() << " Vietnamese letters";
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

TEST(Fonts, TheDisplayFaceIsBoldOpenType) {
  const std::string bytes = art_test::readFile(art_test::sourceDir() + "/assets/fonts/SAF.otf");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), "OTTO") << "an .otf with CFF outlines";
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, (art_test::sourceDir() + "/assets/fonts/SAF.otf").c_str(), 0, &face), 0);
  EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

}  // namespace
