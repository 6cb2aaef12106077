/*
 * Shows a message with one or two buttons and runs the action behind the one pressed. create
 * settles the actions, builds the panel and records the dialog in mInstance, which points to the
 * latest one made. Each button runs its action and then closes the dialog, while the back key
 * closes it without running either.
 */
#include "dialogs/dialog_download_faile.h"

#include "res/text_ids.h"
#include "res/res.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/play_screen_calls.h"
#include "eng/ui/menu.h"
#include "res/layouts.h"

using namespace dialog_kit;

DialogDownloadFaile* DialogDownloadFaile::mInstance = nullptr;

DialogDownloadFaile* DialogDownloadFaile::create(const std::string& message, int mode, Action retry, Action replay) {
  auto* d = new DialogDownloadFaile();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->message = message;
  d->mode = mode;
  // An empty std::function throws when called, so a default fills the gap here and the click
  // handlers can call without a test.
  d->retry_ = retry ? std::move(retry) : play_screen_calls::retryDownload;
  d->replay_ = replay ? std::move(replay) : play_screen_calls::replayLevel;
  d->build();
  d->autorelease();
  mInstance = d;
  return d;
}

DialogDownloadFaile::~DialogDownloadFaile() {
  // A newer dialog may have taken over mInstance by now, so only the dialog it still points to may
  // clear it. Doing this here as well as in onExit covers a dialog that was never shown.
  if (mInstance == this) mInstance = nullptr;
}

void DialogDownloadFaile::build() {
  messageLabel = text(message, kFontBody, 54);
  if (messageLabel) {
    messageLabel->setMaxLineWidth(750);
    messageLabel->setHorizontalAlignment(eng::TextHAlignment::Center);
  }
  const layout::Built parts = buildPromptPanel(this, messageLabel);
  yesButton = parts.get<eng::MenuItemLabel>("button_yes");
  noButton = parts.get<eng::MenuItemLabel>("button_no");
  setUpButton(yesButton, Res::getString(text_id::kYes), 60, 5, [this](eng::Ref*) { onYesClick(); });
  setUpButton(noButton, Res::getString(text_id::kNo), 60, 5, [this](eng::Ref*) { onNoClick(); });
  focus.setButtons(this, {yesButton, noButton});

  if (mode == 1) {
    // One button, in the middle of the panel.
    if (eng::Label* caption = buttonCaption(noButton)) caption->setString(Res::getString(text_id::kOk));
    noButton->setPositionX(layouts::kPromptPanel.frame.width / 2);
    yesButton->setVisible(false);
  }
}

void DialogDownloadFaile::onExit() {
  BaseDialog::onExit();
  if (mInstance == this) mInstance = nullptr;
}

void DialogDownloadFaile::onYesClick() {
  playClick();
  // The action may remove the dialog from the screen; this reference keeps it alive until dismiss
  // has run.
  eng::RefPtr<DialogDownloadFaile> keep(this);
  retry_();
  dismiss();
}

void DialogDownloadFaile::onNoClick() {
  playClick();
  eng::RefPtr<DialogDownloadFaile> keep(this);
  replay_();
  dismiss();
}

void DialogDownloadFaile::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Back) dismiss();
}
