#pragma once
// Which of the game's languages (common/lang/languages.h) to show: the one
// asked for on the command line or the web page, else the first the
// system's locale settings name that the game speaks, else English.
#include <functional>
#include <string>
#include <string_view>

namespace language_choice {

// Reads an environment variable; null when it is not set.
using Environment = std::function<const char*(const char*)>;

// The language a locale name or tag means ("de_DE.UTF-8", "pt-BR",
// "zh_CN", "ja"); -1 when the game does not speak it. Portuguese of any
// country reads as the Brazilian table; Chinese only when written in
// simplified characters (China, Singapore, "Hans", or no country given).
int fromLocale(std::string_view locale);

// The order gettext uses: LANGUAGE, a colon list tried in turn, then the
// first of LC_ALL, LC_MESSAGES and LANG that is set. A locale of C or
// POSIX means English, and then LANGUAGE is not looked at, as gettext
// does. English when nothing names a language the game speaks.
int fromEnvironment(const Environment& env);

// `requested` (the --language value) when it is given and known; an
// unknown one falls back to English with a log line; empty: the
// environment decides.
int choose(const std::string& requested, const Environment& env);

// The process environment.
const char* processEnvironment(const char* name);

// The --language value of the run (empty: none), set before the game
// starts; the game's start chooses with it and the process environment.
void setRequested(std::string tag);
int chooseForRun();

}  // namespace language_choice
