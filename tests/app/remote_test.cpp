// The update check, the update prompt, video sources from the answer, and
// the once-a-day rating prompt.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "app/prompt_hook.h"
#include "net/settings.h"
#include "bridge/adv_helper.h"
#include "dialogs/common_dialog2.h"
#include "dialogs/prompt_dialog.h"
#include "eng/platform/store.h"
#include "eng/time/clock.h"
#include "net/data_loader.h"
#include "res/language_choice.h"
#include "res/res.h"
#include "shell_fixture.h"
#include "shared/scratch_cleanup.h"

namespace {

class RemoteTest : public ::testing::Test {
 protected:
  // The store folder is named after the test and the process id, for example
  // pw_remote_RatedPlayersAreNeverAskedAgain_812/, and is wiped first so that a leftover store.db
  // cannot leak into the run. The store is open before the application is fetched and run as the
  // scene.
  void SetUp() override {
    eng::Director::instance().reset();
    // A store of its own for every test, whatever runs beside it.
    std::string dir = testing::TempDir() + "pw_remote_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
                      "_" + std::to_string(getpid()) + "/";
    std::filesystem::remove_all(dir);
    eng::Files::instance().createDirectories(dir);
    test_scratch::removeAtEnd(dir);
    eng::Files::instance().setWritablePath(dir);
    eng::Files::instance().setAssetRoots({PEBBLEWAY_BINARY_DIR "/assets", PEBBLEWAY_SOURCE_DIR "/assets"});
    eng::Store::instance().open(dir + "store.db");
    app = MyApp::getInstance();
    eng::Director::instance().runWithScene(app);
    // The application object comes from getInstance and can carry this flag over from an earlier
    // test. The rating test needs it false at the start.
    app->remoteChecked = false;
    // What the app delegate installs at launch.
    prompt_hook::install(dialogs::openPrompt);
  }
  // The hook and the sender are shared by the whole process, and a sender may hold references to
  // locals of the finished test, so both are cleared here. Dialogs go while the application is
  // still the running scene, and the store closes last.
  void TearDown() override {
    prompt_hook::install(nullptr);
    DataLoader::setSender(nullptr);
    while (!app->getDialogs().empty()) app->removeDialog(app->getDialogs().back());
    eng::Director::instance().reset();
    eng::Store::instance().close();
  }
  // Picks the CommonDialog2 entries out of the open dialogs, in their order. The pointers are
  // borrowed, so call this again after removing a dialog instead of keeping the old list.
  std::vector<CommonDialog2*> prompts() {
    std::vector<CommonDialog2*> out;
    for (BaseDialog* d : app->getDialogs())
      if (auto* c = dynamic_cast<CommonDialog2*>(d)) out.push_back(c);
    return out;
  }
  MyApp* app = nullptr;
};

TEST_F(RemoteTest, UpdateCheckGoesToThePrimaryHostWithTheGameQuery) {
  std::vector<std::string> urls;
  // The sender notes the address and drops the callback, so no answer arrives and nothing leaves
  // the process.
  DataLoader::setSender([&](eng::HttpRequest request, eng::HttpClient::Callback) { urls.push_back(request.url); });
  app->requestUpdatePrm();
  ASSERT_EQ(urls.size(), 1u);
  // The flag is set by sending alone, as this sender never answers.
  EXPECT_TRUE(app->remoteChecked);
  EXPECT_NE(urls[0].find("/paymentgame/naptien/getverupdate?platform=ANDROID&lang="), std::string::npos) << urls[0];
  EXPECT_NE(urls[0].find("&version=102"), std::string::npos) << urls[0];
  // rfind with start position 0 can match only at the very front, which makes this a prefix test.
  EXPECT_EQ(urls[0].rfind("http://127.0.0.1:7982/", 0), 0u) << urls[0];
  // The content server knows games by a short decimal number.
  const size_t at = urls[0].find("&gameid=");
  ASSERT_NE(at, std::string::npos) << urls[0];
  // "&gameid=" is 8 characters long, so the value starts at at + 8 and runs to the next '&'. If
  // the id is the last parameter, find gives npos and substr stops at the end of the string.
  const std::string id = urls[0].substr(at + 8, urls[0].find('&', at + 8) - (at + 8));
  EXPECT_FALSE(id.empty());
  EXPECT_LE(id.size(), 4u) << id;
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  EXPECT_EQ(id, std::to_string(buildSettings().gameId));
}

// A host without the update check (a plain static host serving the page)
// answers 404: the other host is asked once, and where both names are the
// same host (the page asks the host that served it) nothing is asked again.
TEST_F(RemoteTest, AFailedUpdateCheckAsksTheOtherHostOnly) {
  BuildSettings& settings = buildSettings();
  const BuildSettings saved = settings;
  struct Case {
    const char* primary;
    const char* fallback;
    std::vector<std::string> hosts;
  };
  const Case cases[] = {
      {"127.0.0.1", "localhost", {"127.0.0.1", "localhost"}},
      {"192.168.1.20", "192.168.1.20", {"192.168.1.20"}},
  };
  for (const Case& c : cases) {
    settings.primaryHost = c.primary;
    settings.fallbackHost = c.fallback;
    DataLoader::mDomainCorrect.clear();
    std::vector<std::string> urls;
    DataLoader::setSender([&](eng::HttpRequest request, eng::HttpClient::Callback done) {
      urls.push_back(request.url);
      eng::HttpResponse notFound;
      notFound.ok = true;
      notFound.status = 404;
      const std::string body = R"({"error":"not found"})";
      notFound.body.assign(body.begin(), body.end());
      done(notFound);
    });
    app->requestUpdatePrm();
    ASSERT_EQ(urls.size(), c.hosts.size()) << c.primary;
    for (size_t i = 0; i < urls.size(); ++i)
      EXPECT_EQ(urls[i].rfind("http://" + c.hosts[i] + ":", 0), 0u) << urls[i];
    EXPECT_TRUE(prompts().empty());
  }
  settings = saved;
  DataLoader::mDomainCorrect.clear();
}

// The locale settings decide the language shown, and the update check
// names that language, never the environment's own code.
TEST_F(RemoteTest, TheUpdateCheckSendsTheLanguageTheGameShows) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* tag;
    const char* yes;  // text 0 as that language's table has it
  } cases[] = {
      {{{"LANG", "C"}}, "en", "Yes"},
      {{{"LANG", "de_DE.UTF-8"}}, "de", "Ja"},
      {{{"LANG", "vi_VN.UTF-8"}}, "vi", "Có"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "ja_JP:de"}}, "ja", "はい"},
      {{{"LANG", "pt_PT.UTF-8"}}, "pt-BR", "Sim"},
      {{{"LANG", "eo.UTF-8"}}, "en", "Yes"},  // a language the game does not speak
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    Res::initRes(language_choice::choose("", env));
    Res::getInstance()->joinSoundThread();
    EXPECT_EQ(Res::getString(0), c.yes);
    std::vector<std::string> urls;
    DataLoader::setSender([&](eng::HttpRequest request, eng::HttpClient::Callback) { urls.push_back(request.url); });
    app->requestUpdatePrm();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find(std::string("&lang=") + c.tag + "&"), std::string::npos) << urls[0];
  }
  Res::initRes(0);
  Res::getInstance()->joinSoundThread();
}

TEST_F(RemoteTest, AnswerWithALinkOpensTheUpdatePrompt) {
  app->parseUpdatePrm(R"({"link":"https://example.org/new","text":"A new version","img":"","linkpr":"","imgpr":"","setting":""})");
  ASSERT_EQ(prompts().size(), 1u);
  ASSERT_NE(prompts()[0]->messageLabel, nullptr);
  EXPECT_EQ(prompts()[0]->messageLabel->getString(), "A new version");
}

TEST_F(RemoteTest, EmptyOrBrokenAnswersChangeNothing) {
  // Sets a known list of {0}. With false nothing is written to the store, which the last check of
  // this test relies on.
  AdvHelper::setStepShowGift("0", false);
  // "4" has no second field, "4--9" has an empty one, and the last body is valid JSON with the
  // wrong types.
  for (const char* body : {R"({"link":"","text":"","img":"","linkpr":"","imgpr":"","setting":""})", "not json",
                           R"({"setting":"4"})", R"({"setting":"4--9"})", R"({"link":7,"setting":["1"]})"}) {
    app->parseUpdatePrm(body);
    EXPECT_TRUE(prompts().empty()) << body;
    EXPECT_EQ(AdvHelper::giftIds, std::vector<int>{0}) << body;
  }
  EXPECT_EQ(eng::Store::instance().getString("idxshowgift", "unset"), "unset");
}

TEST_F(RemoteTest, SecondSettingFieldInstallsVideoSources) {
  // The dashes split the setting into 3, 5 and 2. The second field, 5, becomes the list and is
  // also saved.
  app->parseUpdatePrm(R"({"link":"","text":"","setting":"3-5-2"})");
  EXPECT_EQ(AdvHelper::giftIds, std::vector<int>{5});
  EXPECT_EQ(eng::Store::instance().getString("idxshowgift"), "5");
  // The list is static and outlives this test, so it is put back to {0}.
  AdvHelper::setStepShowGift("0", false);
}

TEST_F(RemoteTest, RatingPromptOnTheSixthPressOfADayAndOnlyOnce) {
  // Noon on 15 June 2026 (UTC): the same mid-year day in every time zone. On
  // day 0 the stored counter's default day is today's, so 1 January counts
  // the day's first press; the rule is for any other day.
  eng::setEngineClockStart(1781524800000);
  // A destructor restores the real clock even when the ASSERT below leaves the test early.
  struct Restore {
    ~Restore() { eng::setEngineClockStart(std::nullopt); }
  } restore;
  eng::Store& store = eng::Store::instance();
  app->showConfirmDialog(1);
  EXPECT_FALSE(store.has("key_save_number_rate_x"));  // no check sent: no counting
  app->remoteChecked = true;
  // Press 1 only starts the day, and presses 2 to 5 bring the counter to 4. The sixth press makes
  // it 5 and opens the prompt.
  for (int press = 1; press <= 5; ++press) {
    app->showConfirmDialog(1);
    EXPECT_TRUE(prompts().empty()) << press;
  }
  EXPECT_EQ(store.getInt("key_save_number_rate_x"), 4);  // the day's first press is not counted
  app->showConfirmDialog(1);
  ASSERT_EQ(prompts().size(), 1u);
  // Counted from 0, 15 June is day 165 of the year. The margin of 1 allows for the local time
  // zone, and the default of -1 makes a missing key fail.
  EXPECT_NEAR(store.getInt("key_save_day_rate_x", -1), 165, 1);
  app->removeDialog(prompts()[0]);
  for (int press = 0; press < 10; ++press) app->showConfirmDialog(1);
  EXPECT_TRUE(prompts().empty());
  // The counter stays at 5: once the prompt has been shown, further presses that day are not
  // counted.
  EXPECT_EQ(store.getInt("key_save_number_rate_x"), 5);
}

TEST_F(RemoteTest, RatedPlayersAreNeverAskedAgain) {
  eng::Store::instance().setBool("key_check_rate_x", true);
  app->remoteChecked = true;
  // Ten presses are more than the six that would otherwise bring up the prompt.
  for (int press = 0; press < 10; ++press) app->showConfirmDialog(1);
  EXPECT_TRUE(prompts().empty());
}

TEST_F(RemoteTest, ReportedVersionOnlyGoesUp) {
  app->onLoadVerFromFirebase(104);
  app->onLoadVerFromFirebase(101);
  EXPECT_EQ(eng::Store::instance().getInt("key_max_ver_fb_"), 104);
}

}  // namespace
