// The host-method registry and the calling convention every bridge uses.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "bridge/adv_helper.h"
#include "bridge/fir_helper.h"
#include "bridge/game_helper.h"
#include "bridge/host_call.h"
#include "bridge/host_methods.h"
#include "bridge_fixture.h"

namespace {

using bridge::HostArgs;
using bridge::HostValue;
using bridge_test::BridgeTest;

// One signature text and what parsing it should give. Types are single letters as in the text
// itself, except that a Java string is written 'S'. For refused texts the params and result are
// placeholders.
struct SignatureCase {
  const char* text;
  bool valid;
  std::vector<char> params;
  char result;
};

TEST(HostSignature, ParsesTheTypesTheBridgesUseAndRefusesTheRest) {
  // For example, "(IZF)Ljava/lang/String;" gives I, Z, F and the result S. Among the refused are a
  // void parameter, a long, a class other than String, a class name without its semicolon and text
  // after the result.
  const SignatureCase cases[] = {
      {"()V", true, {}, 'V'},
      {"(I)V", true, {'I'}, 'V'},
      {"(I)Z", true, {'I'}, 'Z'},
      {"()I", true, {}, 'I'},
      {"(Ljava/lang/String;)V", true, {'S'}, 'V'},
      {"(Ljava/lang/String;Ljava/lang/String;)V", true, {'S', 'S'}, 'V'},
      {"(IZF)Ljava/lang/String;", true, {'I', 'Z', 'F'}, 'S'},
      {"", false, {}, 'V'},
      {"I)V", false, {}, 'V'},
      {"(I", false, {}, 'V'},
      {"(I)", false, {}, 'V'},
      {"(V)V", false, {}, 'V'},
      {"(J)V", false, {}, 'V'},
      {"(Ljava/lang/Object;)V", false, {}, 'V'},
      {"(Ljava/lang/String)V", false, {}, 'V'},
      {"()VV", false, {}, 'V'},
  };
  for (const SignatureCase& c : cases) {
    bridge::HostSignature sig = bridge::parseHostSignature(c.text);
    EXPECT_EQ(sig.valid, c.valid) << c.text;
    // For a refused text the valid flag is the whole contract; the other fields are not looked at.
    if (c.valid) {
      EXPECT_EQ(sig.params, c.params) << c.text;
      EXPECT_EQ(sig.result, c.result) << c.text;
    }
  }
}

using HostRegistryTest = BridgeTest;

TEST_F(HostRegistryTest, LookupNeedsClassNameAndSignatureToMatch) {
  auto& r = bridge::HostRegistry::instance();
  ASSERT_TRUE(r.registerStatic("a/B", "m", "(I)V", [](const HostArgs&) { return HostValue(); }));
  EXPECT_TRUE(r.has("a/B", "m", "(I)V"));
  // Each of these three lookups changes one part of the key, so none of the parts can be ignored
  // in matching.
  EXPECT_FALSE(r.has("a/C", "m", "(I)V"));
  EXPECT_FALSE(r.has("a/B", "n", "(I)V"));
  EXPECT_FALSE(r.has("a/B", "m", "(I)Z"));
  r.unregisterStatic("a/B", "m", "(I)V");
  EXPECT_FALSE(r.has("a/B", "m", "(I)V"));
}

TEST_F(HostRegistryTest, RefusesAMalformedSignature) {
  // The signature has no closing parenthesis and no result type. Registration has to answer false,
  // leave no entry behind and log the reason.
  EXPECT_FALSE(bridge::HostRegistry::instance().registerStatic("a/B", "m", "(I",
                                                               [](const HostArgs&) { return HostValue(); }));
  EXPECT_FALSE(bridge::HostRegistry::instance().has("a/B", "m", "(I"));
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("unusable signature"), std::string::npos);
}

TEST_F(HostRegistryTest, UnregisterClassKeepsOtherClasses) {
  auto& r = bridge::HostRegistry::instance();
  auto none = [](const HostArgs&) { return HostValue(); };
  r.registerStatic("a/B", "m", "()V", none);
  r.registerStatic("a/B", "n", "()V", none);
  // Shares the method name "m" with the class being removed, so removal by name alone would be
  // caught.
  r.registerStatic("a/C", "m", "()V", none);
  r.unregisterClass("a/B");
  EXPECT_FALSE(r.has("a/B", "m", "()V"));
  EXPECT_FALSE(r.has("a/B", "n", "()V"));
  EXPECT_TRUE(r.has("a/C", "m", "()V"));
}

// A phone build answers lookups lazily; the table still wins where it has an entry.
TEST_F(HostRegistryTest, ResolverAnswersWhatTheTableLacks) {
  auto& r = bridge::HostRegistry::instance();
  std::vector<std::string> asked;
  r.setResolver([&](const bridge::HostMethodKey& key) -> bridge::HostMethod {
    asked.push_back(key.classPath + "." + key.name + key.signature);
    // A null method tells the registry that the resolver has no answer either, and the call then
    // ends as a missing method.
    if (key.name != "getHeightNavigation") return nullptr;
    return [](const HostArgs&) { return HostValue(48); };
  });
  EXPECT_EQ(GameHelper::getHeightNavigation(), 48);
  r.registerStatic(bridge::kGameClass, "getHeightNavigation", "()I", [](const HostArgs&) { return HostValue(7); });
  // The table entry now answers, so the resolver isn't asked again: the list below has one entry
  // for the height and one for rate.
  EXPECT_EQ(GameHelper::getHeightNavigation(), 7);
  GameHelper::rate();
  // The failure line names linkToStore although the method looked up is rate. The logged name is
  // separate from the lookup key, so changing one doesn't change the other.
  EXPECT_TRUE(logged("Can't find find static method linkToStore"));
  EXPECT_EQ(asked, (std::vector<std::string>{"com/games/helper/game/GameHelper.getHeightNavigation()I",
                                             "com/games/helper/game/GameHelper.rate()V"}));
}

// Every operation with no host behind it: its failure line, as the host
// interface has always printed it, and the neutral answer.
TEST_F(HostRegistryTest, MissingMethodsLogTheirFailureLineAndAnswerNeutrally) {
  struct Case {
    std::function<void()> call;
    const char* line;
  };
  // Both start at values that differ from the neutral answers, so false and 0 at the end must have
  // come from the calls.
  bool shown = true;
  int height = -1;
  const Case cases[] = {
      {[] { AdvHelper::setStepShowGift("4", false); }, "Can't not find static method initAds"},
      {[] { AdvHelper::requestAdsGift(4); }, "Can't not find static method requestAdsGift"},
      {[&] { shown = AdvHelper::showGiftWithType(4); }, "Can't not find static method showAdsGift"},
      {[] { FIRHelper::getIdxShowAds(); }, "Can't not find static method getIdxShowAds"},
      {[] { GameHelper::openWeb("https://pebbleway.example/"); }, "Can't find find static method openWeb"},
      {[] { GameHelper::rate(); }, "Can't find find static method linkToStore"},
      {[&] { height = GameHelper::getHeightNavigation(); }, "Can't find find static method getHeightNavigation"},
      {[] { GameHelper::logFIREventSelectContent("Level", "3"); },
       "Can't find find static method logFIREventSelectContent"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a line left by an earlier call can't satisfy the check.
    logLines.clear();
    c.call();
    EXPECT_TRUE(logged(c.line)) << c.line;
  }
  EXPECT_FALSE(shown);
  EXPECT_EQ(height, 0);
}

TEST_F(HostRegistryTest, ArgumentsThatDoNotFitTheSignatureAreNotPassed) {
  int calls = 0;
  bridge::HostRegistry::instance().registerStatic("a/B", "m", "(ILjava/lang/String;)Z", [&](const HostArgs&) {
    ++calls;
    return HostValue(true);
  });
  bridge::HostMethodRef ref{"a/B", "m", "(ILjava/lang/String;)Z", bridge::kMissingMethodLine, "m"};
  // The first call has too few arguments and the second has the right number in the wrong order.
  // Both answer false without running the method, which the counter confirms since it would have
  // returned true.
  EXPECT_FALSE(bridge::callHostBool(ref, {1}));
  EXPECT_FALSE(bridge::callHostBool(ref, {std::string("x"), 1}));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(bridge::callHostBool(ref, {1, std::string("x")}));
  EXPECT_EQ(calls, 1);
}

TEST_F(HostRegistryTest, AWrongResultTypeOrAThrowingMethodAnswersNeutrally) {
  auto& r = bridge::HostRegistry::instance();
  // The text "12" is not converted to the declared int; a result of another type gives 0.
  r.registerStatic("a/B", "wrong", "()I", [](const HostArgs&) { return HostValue(std::string("12")); });
  r.registerStatic("a/B", "throws", "()I", [](const HostArgs&) -> HostValue { throw std::runtime_error("boom"); });
  bridge::HostMethodRef wrong{"a/B", "wrong", "()I", bridge::kMissingMethodLine, "wrong"};
  bridge::HostMethodRef throws{"a/B", "throws", "()I", bridge::kMissingMethodLine, "throws"};
  EXPECT_EQ(bridge::callHostInt(wrong), 0);
  EXPECT_EQ(bridge::callHostInt(throws), 0);
  // The exception is caught inside the call, and its text is logged after the class path and
  // method name.
  EXPECT_TRUE(logged("Host call a/B.throws failed: boom"));
}

TEST_F(HostRegistryTest, ResultsComeBackUnchanged) {
  auto& r = bridge::HostRegistry::instance();
  r.registerStatic("a/B", "i", "()I", [](const HostArgs&) { return HostValue(-123456); });
  // Reading a[0] as a string relies on the call having checked the arguments against the signature
  // first.
  r.registerStatic("a/B", "t", "(Ljava/lang/String;)Ljava/lang/String;",
                   [](const HostArgs& a) { return HostValue(std::get<std::string>(a[0]) + "!"); });
  bridge::HostMethodRef i{"a/B", "i", "()I", bridge::kMissingMethodLine, "i"};
  bridge::HostMethodRef t{"a/B", "t", "(Ljava/lang/String;)Ljava/lang/String;", bridge::kMissingMethodLine, "t"};
  EXPECT_EQ(bridge::callHostInt(i), -123456);
  EXPECT_EQ(bridge::callHostText(t, {std::string("hi")}), "hi!");
  // The flag tells a method that was found from one that is missing, which the returned value
  // alone can't do when it equals the neutral answer.
  bool found = false;
  bridge::callHost(i, {}, &found);
  EXPECT_TRUE(found);
}

}  // namespace
