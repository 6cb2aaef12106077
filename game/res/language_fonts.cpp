/*
 * Redirects the shared font cache from the game's own face paths to the ones a language needs,
 * chosen by the language's tag.
 */
#include "res/language_fonts.h"

#include <string>

#include "eng/render/font_cache.h"
#include "lang/languages.h"

namespace language_fonts {

namespace {

constexpr const char* kDisplay = "fonts/SAF.otf";
constexpr const char* kBody = "fonts/arial.ttf";
constexpr const char* kBold = "fonts/UTM HelveBold.ttf";

// The cut faces of a CJK language: "fonts/cjk-<tag>-bold.otf" and "-regular.otf".
void useCjk(eng::FontCache& cache, const std::string& tag) {
  const std::string bold = "fonts/cjk-" + tag + "-bold.otf";
  cache.setFaceFor(kDisplay, bold);
  cache.setFaceFor(kBold, bold);
  cache.setFaceFor(kBody, "fonts/cjk-" + tag + "-regular.otf");
}

}  // namespace

void apply(int language) {
  eng::FontCache& cache = eng::FontCache::instance();
  // Clearing first keeps a switch from Japanese to Russian from leaving the body face on the
  // Japanese file; an out-of-range number also ends with no replacements.
  cache.clearFaces();
  if (language < 0 || language >= lang::kCount) return;
  const std::string tag = lang::kLanguages[language].tag;
  if (tag == "ru") cache.setFaceFor(kDisplay, kBold);
  else if (tag == "ja" || tag == "ko" || tag == "zh-CN") useCjk(cache, tag);
}

}  // namespace language_fonts
