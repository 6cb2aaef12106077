#include "dialogs/prompt_dialog.h"

#include "dialogs/common_dialog2.h"
#include "res/util.h"

namespace dialogs {

namespace {
// An empty call stays empty: that button only closes the prompt.
CommonDialog2::Callback callback(const std::function<void()>& call) {
  if (!call) return nullptr;
  return [call](CommonDialog2*) { call(); };
}
}  // namespace

void openPrompt(const prompt_hook::Prompt& prompt) {
  CommonDialog2* dialog = CommonDialog2::create(prompt.title, prompt.message, prompt.first, callback(prompt.onFirst),
                                                prompt.second, callback(prompt.onSecond));
  if (!dialog) return;
  Util::reScaleSprite(dialog);
  dialog->setPosition(540, 960);
  dialog->show();
}

}  // namespace dialogs
