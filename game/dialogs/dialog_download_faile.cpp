#include "dialogs/dialog_download_faile.h"

#include "dialogs/dialog_kit.h"
#include "dialogs/play_screen_calls.h"
#include "eng/ui/menu.h"
#include "res/util.h"

using namespace dialog_kit;

DialogDownloadFaile* DialogDownloadFaile::mInstance = nullptr;

namespace {
constexpr float kW = kSmallPanelW, kH = kSmallPanelH;
}

DialogDownloadFaile* DialogDownloadFaile::create(const std::string& message, int mode, Action retry, Action replay) {
  auto* d = new DialogDownloadFaile();
  if (!d->init()) {
    delete d;
    return nullptr;
  }
  d->message = message;
  d->mode = mode;
  d->retry_ = retry ? std::move(retry) : play_screen_calls::retryDownload;
  d->replay_ = replay ? std::move(replay) : play_screen_calls::replayLevel;
  d->build();
  d->autorelease();
  mInstance = d;
  return d;
}

DialogDownloadFaile::~DialogDownloadFaile() {
  if (mInstance == this) mInstance = nullptr;
}

void DialogDownloadFaile::build() {
  auto [panel, menu] = buildSmallPanel(this);

  messageLabel = text(message, kFontBody, 54);
  if (messageLabel) {
    messageLabel->setMaxLineWidth(750);
    messageLabel->setHorizontalAlignment(eng::TextHAlignment::Center);
    messageLabel->setPosition(kW / 2, kH / 2 + 100);
    panel->addChild(messageLabel);
  }

  yesButton = button(Img::Buttons, kYesRect, "Yes", 60, 5, [this](eng::Ref*) { onYesClick(); });
  yesButton->setPosition(kW / 2 + 180, kH / 2 - 120);
  noButton = button(Img::Buttons, kNoRect, "No", 60, 5, [this](eng::Ref*) { onNoClick(); });
  noButton->setPosition(kW / 2 - 180, kH / 2 - 120);
  menu->addChild(yesButton);
  menu->addChild(noButton);

  if (mode == 1) {
    if (eng::Label* caption = buttonCaption(noButton)) caption->setString("OK");
    noButton->setPosition(kW / 2, kH / 2 - 120);
    yesButton->setVisible(false);
  }
}

void DialogDownloadFaile::onExit() {
  BaseDialog::onExit();
  if (mInstance == this) mInstance = nullptr;
}

void DialogDownloadFaile::onYesClick() {
  playClick();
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
