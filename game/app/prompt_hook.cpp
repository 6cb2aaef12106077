/*
 * Holds the one installed opener in a function-local static and hands it each prompt while it is
 * non-empty.
 */
#include "app/prompt_hook.h"

#include "eng/base/log.h"

namespace prompt_hook {

namespace {
Opener& opener() {
  static Opener installed;
  return installed;
}
}  // namespace

void install(Opener o) { opener() = std::move(o); }

void open(const Prompt& prompt) {
  if (opener()) opener()(prompt);
  else eng::log("prompt \"%s\": nothing opens prompts", prompt.title.c_str());
}

}  // namespace prompt_hook
