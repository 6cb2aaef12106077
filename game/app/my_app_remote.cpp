// The remote configuration check after the splash, the update prompt it may
// open, and the once-a-day rating prompt counted by next-level presses.
#include <ctime>
#include <functional>
#include <string>

#include "app/confirm_hook.h"
#include "app/my_app.h"
#include "app/prompt_hook.h"
#include "net/settings.h"
#include "bridge/adv_helper.h"
#include "bridge/game_helper.h"
#include "eng/base/view.h"
#include "eng/platform/store.h"
#include "net/content_paths.h"
#include "net/data_loader.h"
#include "net/update_config.h"
#include "res/res.h"
#include "res/util.h"

namespace {

// Today's day of the year in local time, 0 to 365.
int dayOfYear() {
  // The clock counts milliseconds and time_t seconds, hence the division by 1000.
  std::time_t now = static_cast<std::time_t>(Util::systemCurrentMilisecond() / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_yday;
}

void showPrompt(const std::string& title, const std::string& message, const std::string& first,
                std::function<void()> onFirst, const std::string& second, std::function<void()> onSecond = nullptr) {
  // Without onSecond the function stays empty, and the second button then only closes the prompt.
  prompt_hook::open({title, message, first, std::move(onFirst), second, std::move(onSecond)});
}

// Sets the flag that showConfirmDialog reads first, so the rating prompt does not open again.
void markRated() {
  eng::Store& store = eng::Store::instance();
  store.setBool("key_check_rate_x", true);
  store.flush();
}

}  // namespace

void MyApp::requestUpdatePrm() {
  // Installed ahead of the gate, so presses reach showConfirmDialog even when no check is made.
  // The lambda looks mInstance up at each call because destroyInstance may have dropped the
  // object.
  confirm_hook::setShowConfirmDialog([](int n) {
    if (mInstance) mInstance->showConfirmDialog(n);
  });
  eng::Store& store = eng::Store::instance();
  // Up to the gate moment the check runs only if the stored announced version is at least
  // kAppVersion; an unset key reads as 0 and stops here.
  if (!(Util::systemCurrentMilisecond() > kReleaseGateMs || store.getInt("key_max_ver_fb_", 0) >= kAppVersion)) return;
  // Set when the request starts, not when an answer arrives, so a failed load does not hold back
  // the rating prompt.
  remoteChecked = true;
  const BuildSettings& settings = buildSettings();
  std::string path = net::updateCheckPath(net::kUpdatePlatform, Res::languageTag(), settings.gameId, kAppVersion);
  DataLoader::loadData(
      net::contentUrl(settings.primaryHost, settings.contentPort, path), nullptr, nullptr,
      [](const char* body, int32_t) {
        if (mInstance) mInstance->parseUpdatePrm(body);
      },
      // The retry goes to the other host; with one host (the browser's page
      // asks the host that served it) it would only ask the same again.
      settings.primaryHost != settings.fallbackHost);
}

// Link and setting are handled independently: one answer may open the update prompt, replace the
// video sources, do both or do neither. A null body is parsed as empty text.
void MyApp::parseUpdatePrm(const char* body) {
  std::optional<net::UpdateConfig> config = net::parseUpdateConfig(body ? body : "");
  if (!config) return;
  if (!config->link.empty()) {
    // The button may be pressed after config is gone, so the lambda keeps its own copy.
    std::string link = config->link;
    showPrompt(Res::getString(2), config->text, Res::getString(0), [link] { GameHelper::openWeb(link); },
               Res::getString(1));
  }
  if (!config->setting.empty()) {
    std::string sources = net::giftSourcesFromSetting(config->setting);
    // Saving lets AdvHelper::init install the same list at the next start.
    if (!sources.empty()) AdvHelper::setStepShowGift(sources, true);
  }
}

void MyApp::showConfirmDialog(int n) {
  eng::Store& store = eng::Store::instance();
  if (!remoteChecked || store.getBool("key_check_rate_x", false)) return;
  int d = dayOfYear();
  // The prompt has already opened today, so the press is not even counted.
  if (d == store.getInt("key_save_day_rate_x", -1)) return;
  int c = store.getInt("key_save_number_rate_x", 0);
  if (d == store.getInt("key_save_number_date_rate_x", 0)) {
    c += n;
  } else {
    // The press that opens a new day starts the count at zero.
    store.setInt("key_save_number_date_rate_x", d);
    // With n = 1 the first press of a day stores 0 and the next five store 1 to 5, so the sixth
    // opens the prompt.
    c = 0;
  }
  store.setInt("key_save_number_rate_x", c);
  if (c < 5) return;
  showPrompt(Res::getString(3), Res::getString(4), Res::getString(0),
             [] {
               if (mInstance) mInstance->onYesConfirm();
             },
             Res::getString(1),
             [] {
               if (mInstance) mInstance->onNoConfirm();
             });
  // Recorded whichever button is pressed later, which limits the prompt to one a day.
  store.setInt("key_save_day_rate_x", d);
  store.flush();
}

void MyApp::onYesConfirm() {
  // Only the first button marks the game as rated; the second leaves the prompt free to return on
  // another day.
  showPrompt(Res::getString(3), Res::getString(5), Res::getString(3),
             [] {
               GameHelper::rate();
               markRated();
             },
             Res::getString(1));
}

void MyApp::onNoConfirm() {
  showPrompt(Res::getString(3), Res::getString(6), Res::getString(0),
             [] {
               GameHelper::openWeb(buildSettings().storePageUrl());
               markRated();
             },
             Res::getString(1));
}
