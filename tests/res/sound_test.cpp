// The sound functions against a recording output and a real store.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "eng/platform/store.h"
#include "res/sound.h"
#include "res/sound_output.h"
#include "shared/temp_dir.h"

using test_scratch::TempDir;

namespace {

// Runs the game's sound functions against a fake output that turns each call into a line of text,
// so a test can compare the whole sequence of calls, in order, with the one it expects. The
// fixture opens a store in a fresh folder and installs the fake before each test, then undoes both
// afterwards. The on/off switches travel through that store, while play ids and the music-playing
// state come back from the fake.
class RecordingOutput : public SoundOutput {
 public:
  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
    // std::to_string prints a float with six decimals, so pitch 1, pan 0 and gain 1 read "1.000000
    // 0.000000 1.000000".
    calls.push_back("effect " + file + (loop ? " loop" : "") + " " + std::to_string(pitch) + " " +
                    std::to_string(pan) + " " + std::to_string(gain));
    // Counts up before returning, so the first id is 1 and 0 stays free to mean that nothing was
    // played.
    return ++lastId;
  }
  void stopEffect(unsigned id) override { calls.push_back("stop " + std::to_string(id)); }
  void stopAllEffects() override { calls.push_back("stop all"); }
  void playMusic(const std::string& file, bool loop) override {
    calls.push_back("music " + file + (loop ? " loop" : ""));
    musicPlaying = true;
  }
  void pauseMusic() override { calls.push_back("pause"); }
  void resumeMusic() override { calls.push_back("resume"); }
  void stopMusic() override {
    calls.push_back("stop music");
    musicPlaying = false;
  }
  bool isMusicPlaying() override { return musicPlaying; }
  void stopAll2d() override { calls.push_back("stop 2d"); }
  void play2d(const std::string& file, bool loop, float volume) override {
    calls.push_back("2d " + file + (loop ? " loop" : "") + " " + std::to_string(volume));
  }
  void openDevice() override { calls.push_back("open"); }

  std::vector<std::string> calls;
  unsigned lastId = 0;
  bool musicPlaying = false;
};

class SoundFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(eng::Store::instance().open(dir / "store.db"));
    setSoundOutput(&out);
  }
  void TearDown() override {
    // The fake is a member of the fixture, so it is uninstalled before it is destroyed with it.
    setSoundOutput(nullptr);
    eng::Store::instance().close();
  }
  // Stores both switches; a test may call this again midway, as the next sound call sees the new
  // values.
  void switches(bool music, bool effects) {
    eng::Store::instance().setBool(kKeySoundBg, music);
    eng::Store::instance().setBool(kKeySoundEffect, effects);
  }
  TempDir dir;
  RecordingOutput out;
};

using Calls = std::vector<std::string>;

TEST_F(SoundFunctions, BothSwitchesDefaultToOn) {
  EXPECT_EQ(playSoundEffect("a.mp3"), 1u);
  playSoundBg("bg.mp3");
  EXPECT_EQ(out.calls, (Calls{"effect a.mp3 1.000000 0.000000 1.000000", "music bg.mp3 loop"}));
}

TEST_F(SoundFunctions, EffectsOffPlayNothingAndReturnZero) {
  switches(true, false);
  EXPECT_EQ(playSoundEffect("a.mp3"), 0u);
  EXPECT_EQ(playSoundEffect("a.mp3", true), 0u);
  EXPECT_TRUE(out.calls.empty());
}

TEST_F(SoundFunctions, ALoopingEffectIsStoppedByItsId) {
  unsigned id = playSoundEffect("ball.mp3", true);
  stopSoundEff(id);
  stopSoundEffect();
  EXPECT_EQ(out.calls,
            (Calls{"effect ball.mp3 loop 1.000000 0.000000 1.000000", "stop " + std::to_string(id), "stop all"}));
}

TEST_F(SoundFunctions, BackgroundMusicStartsOnce) {
  playSoundBg("bg.mp3");
  // The fake still reports music playing, so the second call must not reach it.
  playSoundBg("bg.mp3");
  EXPECT_EQ(out.calls, (Calls{"music bg.mp3 loop"}));
  EXPECT_TRUE(isPlayingBG());
  stopSoundBg();
  EXPECT_FALSE(isPlayingBG());
  playSoundBg("bg.mp3");
  EXPECT_EQ(out.calls.back(), "music bg.mp3 loop");
}

TEST_F(SoundFunctions, WithMusicOffPlayPauseAndResumeDoNothing) {
  switches(false, true);
  playSoundBg("bg.mp3");
  pauseSoundBG();
  resumeSoundBG();
  EXPECT_TRUE(out.calls.empty());
  // The same two calls now get through, though no music was ever started: only the switch held
  // them back.
  switches(true, true);
  pauseSoundBG();
  resumeSoundBG();
  EXPECT_EQ(out.calls, (Calls{"pause", "resume"}));
}

TEST_F(SoundFunctions, TheNewerPlayerIgnoresBothSwitches) {
  switches(false, false);
  playSoundNew("voice.mp3");
  EXPECT_EQ(out.calls, (Calls{"stop 2d", "2d voice.mp3 1.000000"}));
}

TEST_F(SoundFunctions, TheEngineAudioWithoutADeviceFileReturnsZero) {
  // The real output: a missing file plays nothing, whatever the switches.
  setSoundOutput(nullptr);
  EXPECT_EQ(playSoundEffect((dir / "missing.wav").c_str()), 0u);
}

}  // namespace

// The browser's sound packs arrive after the first frame: until then a sound
// not unpacked yet is skipped before it reaches the output (which would log
// it missing), though the device is opened as its play would have; one
// already there plays. Once they are in, every sound goes to the output
// again, there or not.
TEST_F(SoundFunctions, SoundsStillComingSkipOnlyTheOnesNotThereYet) {
  const std::string here = dir / "here.mp3";
  // The temporary stream closes at the end of this statement, so the file is on disk before any
  // sound call looks for it.
  std::ofstream(here) << "mp3";
  const std::string missing = dir / "missing.mp3";
  setSoundsStillComing(true);
  EXPECT_EQ(playSoundEffect(missing.c_str()), 0u);
  playSoundBg(missing.c_str());
  playSoundNew(missing.c_str());
  EXPECT_EQ(out.calls, (Calls{"open", "open", "open"}));
  out.calls.clear();
  // Id 1 shows that the skipped effect never reached the fake's counter; the missing file played
  // later gets 2.
  EXPECT_EQ(playSoundEffect(here.c_str()), 1u);
  // Also leaves the flag off for later tests, since TearDown does not reset it.
  setSoundsStillComing(false);
  EXPECT_EQ(playSoundEffect(missing.c_str()), 2u);
  EXPECT_EQ(out.calls, (Calls{"effect " + here + " 1.000000 0.000000 1.000000",
                              "effect " + missing + " 1.000000 0.000000 1.000000"}));
}
