/*
 * Turns a language request into an index into lang::kLanguages. The tag stored by setRequested is
 * what chooseForRun later passes to choose, so it has to be set first; with an empty tag the
 * locale variables decide. Both routes go through fromLocale, whose -1 lets the callers try
 * another name or fall back to English.
 */
#include "res/language_choice.h"

#include <cctype>
#include <cstdlib>

#include "eng/base/log.h"
#include "lang/languages.h"

namespace language_choice {

namespace {

std::string lower(std::string_view s) {
  std::string out;
  // tolower is undefined for negative values, which a plain char above 127 may be.
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isCLocale(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C." || locale.substr(0, 2) == "C@";
}

// The match is exact and case-sensitive, so callers pass a lowercase code or the table's own
// spelling, such as pt-BR.
int byTag(std::string_view tag) {
  for (int i = 0; i < lang::kCount; ++i)
    if (tag == lang::kLanguages[i].tag) return i;
  return -1;
}

}  // namespace

int fromLocale(std::string_view locale) {
  // The codeset and modifier say nothing of the language.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string name = lower(locale);
  for (char& c : name)
    if (c == '_') c = '-';
  const std::size_t dash = name.find('-');
  const std::string language = name.substr(0, dash);
  const std::string rest = dash == std::string::npos ? std::string() : name.substr(dash + 1);
  // This also turns away an empty name, so a blank item in a LANGUAGE list is skipped.
  if (language.size() < 2 || language.size() > 3) return -1;
  if (language == "pt") return byTag("pt-BR");
  if (language == "zh") {
    // Taiwan, Hong Kong and Macao write traditional characters, which the
    // simplified table would not serve.
    const bool traditional = rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" ||
                             rest == "mo";
    return traditional ? -1 : byTag("zh-CN");
  }
  // Indonesian's old code still shows up in some systems' settings.
  if (language == "in") return byTag("id");
  // The region is dropped here: de_AT.UTF-8 became de-at above, and de is looked up.
  return byTag(language);
}

int fromEnvironment(const Environment& env) {
  auto value = [&env](const char* name) -> std::string_view {
    const char* v = env(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale;
  // A variable set to an empty string counts as unset, so the next one is tried.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  if (!locale.empty() && isCLocale(locale)) return lang::kEnglish;
  std::string_view list = value("LANGUAGE");
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const int found = fromLocale(list.substr(0, colon));
    if (found >= 0) return found;
    // The last item has no colon; npos + 1 would wrap to 0, remove nothing and repeat this item
    // forever.
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  const int found = locale.empty() ? -1 : fromLocale(locale);
  return found >= 0 ? found : lang::kEnglish;
}

int choose(const std::string& requested, const Environment& env) {
  if (requested.empty()) return fromEnvironment(env);
  const int found = fromLocale(requested);
  if (found >= 0) return found;
  eng::log("language %s is not one the game speaks; showing English", requested.c_str());
  return lang::kEnglish;
}

const char* processEnvironment(const char* name) { return std::getenv(name); }

namespace {
std::string& requestedTag() {
  static std::string tag;
  return tag;
}
}  // namespace

void setRequested(std::string tag) { requestedTag() = std::move(tag); }

int chooseForRun() { return choose(requestedTag(), processEnvironment); }

}  // namespace language_choice
