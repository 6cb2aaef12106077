// The three fonts: present under the names the game asks for, with their
// licences, readable by FreeType and covering the Vietnamese alphabet.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "asset_paths.h"
#include "lang/languages.h"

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

namespace {

// The faces each language's labels are drawn with (game/res/language_fonts.cpp):
// Chinese, Japanese and Korean their cut faces, Russian the two Liberation
// faces, every other language the game's three.
std::vector<std::string> facesOf(const std::string& tag, const std::string& built) {
  if (tag == "ja" || tag == "ko" || tag == "zh-CN")
    return {built + "/fonts/cjk-" + tag + "-bold.otf", built + "/fonts/cjk-" + tag + "-regular.otf"};
  const std::string own = art_test::sourceDir() + "/assets/fonts/";
  if (tag == "ru") return {own + "arial.ttf", own + "UTM HelveBold.ttf"};
  return {own + "SAF.otf", own + "arial.ttf", own + "UTM HelveBold.ttf"};
}

std::u32string codePoints(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const int n = c < 0x80 ? 0 : c < 0xe0 ? 1 : c < 0xf0 ? 2 : 3;
    char32_t cp = n == 0 ? c : c & (0x3f >> n);
    for (int k = 1; k <= n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3f);
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

// No label of any language shows a missing-glyph box: every character of
// its texts, and the digits the game fills in, is in every face it uses.
TEST(Fonts, EveryLanguagesFacesHoldEveryCharacterOfItsTexts) {
  const std::string built = std::filesystem::path(art_test::genDir()).parent_path().string() + "/assets";
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (int l = 0; l < lang::kCount; ++l) {
    const std::string tag = lang::kLanguages[l].tag;
    std::u32string chars = codePoints(art_test::readFile(art_test::sourceDir() + "/assets/text/" +
                                                         lang::kLanguages[l].source + ".txt")) +
                           U"0123456789";
    for (const std::string& path : facesOf(tag, built)) {
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0) << tag << ": " << path;
      std::u32string missing;
      for (char32_t c : chars)
        if (c != U'\n' && c != U'[' && c != U']' && FT_Get_Char_Index(face, c) == 0 &&
            missing.find(c) == std::u32string::npos)
          missing += c;
      EXPECT_TRUE(missing.empty()) << tag << ": " << path << " lacks " << missing.size() << " characters";
      FT_Done_Face(face);
    }
  }
  FT_Done_FreeType(lib);
}

}  // namespace
