/*
 * Puts a question on the prompt panel with two buttons: yes runs the watch callback and then
 * dismisses, no and the back key only dismiss. The callback is fixed at creation, the play
 * screen's video request when none is given. mInstance points to the dialog created last until
 * that one exits or is destroyed.
 */
#include "dialogs/dialog_show_video.h"

#include "res/text_ids.h"
#include "res/res.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/play_screen_calls.h"
#include "eng/render/label.h"
#include "eng/ui/menu.h"
#include "res/util.h"

using namespace dialog_kit;

DialogShowVideo* DialogShowVideo::mInstance = nullptr;

DialogShowVideo* DialogShowVideo::create(Watch watch) {
  auto* d = new DialogShowVideo();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->watch_ = watch ? std::move(watch) : play_screen_calls::requestVideo;
  d->build();
  d->autorelease();
  mInstance = d;
  return d;
}

DialogShowVideo::~DialogShowVideo() {
  // A newer dialog may have taken mInstance over by now, and its pointer must stay.
  if (mInstance == this) mInstance = nullptr;
}

void DialogShowVideo::build() {
  eng::Label* message = text(Res::getString(text_id::kWatchVideoForHint), kFontBody, 54);
  if (message) {
    message->setMaxLineWidth(700);
    message->setHorizontalAlignment(eng::TextHAlignment::Center);
  }
  const layout::Built parts = buildPromptPanel(this, message);
  yesButton = parts.get<eng::MenuItemLabel>("button_yes");
  noButton = parts.get<eng::MenuItemLabel>("button_no");
  setUpButton(yesButton, Res::getString(text_id::kYes), 60, 5, [this](eng::Ref*) { onYesClick(); });
  setUpButton(noButton, Res::getString(text_id::kNo), 60, 5, [this](eng::Ref*) { onNoClick(); });
  focus.setButtons(this, {yesButton, noButton});
}

void DialogShowVideo::onEnter() {
  BaseDialog::onEnter();
  popIn(this);
}

void DialogShowVideo::onExit() {
  BaseDialog::onExit();
  if (mInstance == this) mInstance = nullptr;
}

void DialogShowVideo::onYesClick() {
  playClick();
  // The callback may lead to the dialog being released, so this reference keeps it alive until
  // dismiss has run.
  eng::RefPtr<DialogShowVideo> keep(this);
  watch_();
  dismiss();
}

void DialogShowVideo::onNoClick() {
  playClick();
  dismiss();
}

void DialogShowVideo::onKeyReleased(eng::KeyCode key, eng::Event*) {
  if (key == eng::KeyCode::Back) dismiss();
}
