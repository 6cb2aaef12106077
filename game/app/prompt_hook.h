#pragma once
// The application object's own prompts (a newer version, the rating) are
// dialogs, and the dialogs are a layer above it. The opener comes from above
// (the app delegate installs the one it is handed at launch); until one is
// installed, a prompt is logged and dropped.
#include <functional>
#include <string>

namespace prompt_hook {

// Two buttons; either closes the prompt after its call.
struct Prompt {
  std::string title;
  std::string message;
  std::string first;
  std::function<void()> onFirst;
  std::string second;
  std::function<void()> onSecond;  // empty: the button only closes
};

using Opener = std::function<void(const Prompt&)>;

// Replaces the opener (an empty one removes it).
void install(Opener opener);
void open(const Prompt& prompt);

}  // namespace prompt_hook
