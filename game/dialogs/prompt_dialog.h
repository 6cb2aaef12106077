#pragma once
// The application object's prompts opened as the two-button dialog in the
// middle of the design frame; the top of the game hands this to the app
// delegate as its prompt opener.
#include "app/prompt_hook.h"

namespace dialogs {

void openPrompt(const prompt_hook::Prompt& prompt);

}  // namespace dialogs
