// Which language the game shows for a system's locale settings and for the
// --language value.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "eng/base/log.h"
#include "lang/languages.h"
#include "res/language_choice.h"

namespace {

std::string tagOf(int language) { return language >= 0 ? lang::kLanguages[language].tag : "(none)"; }

language_choice::Environment fakeEnvironment(const std::map<std::string, std::string>& vars) {
  return [vars](const char* name) -> const char* {
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(LanguageChoice, TheEnvironmentPicksTheLanguageInGettextOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* shown;
  } cases[] = {
      {{}, "en"},
      {{{"LANG", "C"}}, "en"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "en"},  // a C locale turns LANGUAGE off
      {{{"LANG", "POSIX"}}, "en"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "vi_VN.UTF-8"}}, "vi"},
      {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "ko_KR.eucKR"}}, "ko"},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh-CN"},
      {{{"LANG", "zh_SG.UTF-8"}}, "zh-CN"},
      {{{"LANG", "zh_TW.UTF-8"}}, "en"},  // traditional characters: not the simplified table
      {{{"LANG", "pt_PT.UTF-8"}}, "pt-BR"},
      {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},
      {{{"LANG", "sr_RS@latin"}}, "en"},
      {{{"LANG", "tr_TR.UTF-8"}}, "tr"},
      {{{"LANG", "ru_RU.KOI8-R"}}, "ru"},
      {{{"LANG", "fr_CA.UTF-8"}}, "fr"},
      {{{"LANG", "in_ID"}}, "id"},
      {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "it"},
      {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "es"},
      {{{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, "fr"},  // set but empty counts as not set
      // LANGUAGE: the first entry the game speaks, ahead of the locale.
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja:de"}}, "ja"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "eo:sv:ko_KR"}}, "ko"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "eo:sv"}}, "de"},  // none spoken: the locale
      {{{"LANGUAGE", "::fr::"}}, "fr"},
      {{{"LANGUAGE", "eo"}}, "en"},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
    EXPECT_EQ(tagOf(language_choice::fromEnvironment(fakeEnvironment(c.env))), c.shown) << what;
  }
}

TEST(LanguageChoice, TheLanguageOptionOverridesAndAnUnknownCodeShowsEnglish) {
  eng::setLogQuiet(true);
  const auto german = fakeEnvironment({{"LANG", "de_DE.UTF-8"}});
  struct Case {
    const char* requested;
    const char* shown;
  } cases[] = {{"", "de"},        {"ja", "ja"},    {"pt-BR", "pt-BR"}, {"pt_BR", "pt-BR"},
               {"zh-CN", "zh-CN"}, {"zh", "zh-CN"}, {"ZH_cn.utf8", "zh-CN"}, {"en", "en"},
               {"xx", "en"},       {"klingon", "en"}, {"-", "en"},     {"zh-TW", "en"}};
  for (const Case& c : cases)
    EXPECT_EQ(tagOf(language_choice::choose(c.requested, german)), c.shown) << "'" << c.requested << "'";
  eng::setLogQuiet(false);
}

}  // namespace
