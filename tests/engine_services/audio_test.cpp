/*
 * Checks the audio singleton's three kinds of playback, effects, music and 2d sounds, against
 * tones written as WAV files into a temporary folder. The fixture opens the device before each
 * test and shuts it down afterwards, so playing sounds do not carry over. Volumes do outlive a
 * shutdown, which is why the tests that change them set them back to 1. Effect and 2d ids use 0
 * for "nothing was played", and playback is judged through the is...Playing queries, since nothing
 * here listens to the output.
 */
#include "eng/audio/audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>

#include "support.h"

using eng::Audio;
using svc_test::LogCapture;
using svc_test::TempDir;

namespace {

// WAV fields are little-endian, so the low byte goes first whatever the host's order: 22050 is
// 0x5622 and is written as 22 56. put32 builds on this by writing its low half first.
void put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}

// A mono 16-bit PCM sine tone.
void writeTone(const std::string& path, double seconds, double hz) {
  const uint32_t rate = 22050;
  // The fraction is dropped: 0.05 s gives 1102.5 and so 1102 frames, while 3 s gives 66150.
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  // The RIFF size counts what follows this field: 36 more header bytes plus two bytes per frame,
  // so 1102 frames give 2240. It must agree with the data size written further down.
  put32(out, 36 + frames * 2);
  out << "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, rate);
  // Bytes per second, then bytes per frame, then bits per sample. With one 16-bit channel a frame
  // is 2 bytes, so the byte rate is 44100.
  put32(out, rate * 2);
  put16(out, 2);
  put16(out, 16);
  out << "data";
  put32(out, frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double s = std::sin(2 * M_PI * hz * i / rate) * 8000;
    // The sample goes through int16_t first because converting a negative double straight to an
    // unsigned type is undefined; the second cast only keeps the bit pattern.
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
}

// Gives each test three tones: a 50 ms one that can be waited out, and two of 3 s that are still
// sounding when a test checks them right after starting them.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 leaves a driver already chosen in the environment alone; otherwise SDL's
    // dummy driver lets the tests run without sound hardware. It has to be set before available()
    // opens the device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    writeTone(shortTone, 0.05, 440);
    writeTone(longTone, 3.0, 330);
    writeTone(otherTone, 3.0, 550);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a device
    // that did not open.
    ASSERT_TRUE(audio.available());
  }
  void TearDown() override { audio.shutdown(); }

  // Waits (in real time: the dummy device plays at the real pace) until
  // `done` holds or the limit passes.
  template <typename Pred>
  static bool waitFor(Pred done, std::chrono::seconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      // The limit is looked at only after the condition has failed, so a condition that already
      // holds succeeds at once. The steady clock keeps changes of the system time from shortening
      // or stretching the wait.
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Must stay declared before the tone paths: members are initialised in declaration order, and
  // the paths are built from it.
  TempDir tmp;
  std::string shortTone = tmp / "short.wav";
  std::string longTone = tmp / "long.wav";
  std::string otherTone = tmp / "other.wav";
  Audio& audio = Audio::instance();
};

}  // namespace

TEST_F(AudioTest, EffectsGetDistinctIdsAndStopById) {
  unsigned a = audio.playEffect(longTone);
  unsigned b = audio.playEffect(longTone, true);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio.isEffectPlaying(a));
  EXPECT_TRUE(audio.isEffectPlaying(b));

  audio.stopEffect(a);
  EXPECT_FALSE(audio.isEffectPlaying(a));
  EXPECT_TRUE(audio.isEffectPlaying(b));
  audio.stopEffect(a);  // twice is harmless
  audio.stopEffect(0);
  // An id that was not handed out here; like 0 and an id already stopped, it must be ignored.
  audio.stopEffect(987654);

  unsigned c = audio.playEffect(otherTone, false, 1, -0.5f, 0.5f);
  ASSERT_NE(c, 0u);
  audio.stopAllEffects();
  EXPECT_FALSE(audio.isEffectPlaying(b));
  EXPECT_FALSE(audio.isEffectPlaying(c));
}

TEST_F(AudioTest, StaleIdDoesNotStopTheSoundThatReusedItsVoice) {
  unsigned once = audio.playEffect(shortTone);
  unsigned loop = audio.playEffect(shortTone, true);
  ASSERT_NE(once, 0u);
  ASSERT_NE(loop, 0u);
  ASSERT_TRUE(waitFor([&] { return !audio.isEffectPlaying(once); })) << "a 50 ms sound never ended";
  EXPECT_TRUE(audio.isEffectPlaying(loop));  // looping keeps going past its length

  // The long tone is used so that it cannot end by itself before the checks below; if it is silent
  // there, the stale id stopped it.
  unsigned next = audio.playEffect(longTone);  // likely on the voice `once` had
  ASSERT_NE(next, 0u);
  audio.stopEffect(once);
  EXPECT_TRUE(audio.isEffectPlaying(next));
  EXPECT_TRUE(audio.isEffectPlaying(loop));
}

TEST_F(AudioTest, MissingOrUndecodableFilesPlayNothing) {
  { std::ofstream(tmp / "garbage.mp3", std::ios::binary) << std::string(3000, '\x55'); }
  { std::ofstream(tmp / "empty.wav", std::ios::binary); }
  { std::ofstream(tmp / "truncated.wav", std::ios::binary) << "RIFF\x24\x00\x00\x00WAVEfmt "; }
  const std::string cases[] = {tmp / "sound/not_there.mp3", tmp / "garbage.mp3", tmp / "empty.wav",
                               tmp / "truncated.wav", ""};
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    // A new capture for each file, so a message about an earlier file cannot satisfy the checks
    // for this one.
    LogCapture logs;
    EXPECT_EQ(audio.playEffect(file), 0u);
    EXPECT_EQ(audio.play2d(file, false, 1), 0);
    audio.preloadEffect(file);
    audio.playMusic(file);
    EXPECT_FALSE(audio.isMusicPlaying());
    EXPECT_FALSE(logs.lines().empty());
    // The log line has to name the file; with an empty name there is nothing to look for, so any
    // line will do.
    if (!file.empty()) EXPECT_TRUE(logs.contains(file));
  }
  // A good file still plays afterwards.
  EXPECT_NE(audio.playEffect(shortTone), 0u);
}

TEST_F(AudioTest, PreloadAndUnload) {
  audio.preloadEffect(longTone);
  unsigned id = audio.playEffect(longTone, true);
  ASSERT_NE(id, 0u);
  audio.unloadEffect(longTone);  // stops what plays from it
  EXPECT_FALSE(audio.isEffectPlaying(id));
  EXPECT_NE(audio.playEffect(longTone), 0u);  // loads again on demand
}

// One call has to reach both players. A paused sound reports as not playing but keeps its id, and
// the same id reports playing again after the resume.
TEST_F(AudioTest, PauseAndResumeAll) {
  unsigned id = audio.playEffect(longTone, true);
  int other = audio.play2d(otherTone, true, 1);
  ASSERT_NE(id, 0u);
  ASSERT_NE(other, 0);
  audio.pauseAll();
  EXPECT_FALSE(audio.isEffectPlaying(id));
  EXPECT_FALSE(audio.is2dPlaying(other));
  audio.resumeAll();
  EXPECT_TRUE(audio.isEffectPlaying(id));
  EXPECT_TRUE(audio.is2dPlaying(other));
}

TEST_F(AudioTest, MusicPlaysPausesResumesAndStopsKeepingData) {
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.playMusic(longTone, true);
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  // Paused and stopped music look the same through this query; only the successful resume below
  // shows that the track was still held.
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.playMusic(longTone, true);  // the kept track plays again
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.playMusic(otherTone, true);  // another file replaces it
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic(true);
  EXPECT_FALSE(audio.isMusicPlaying());

  audio.playMusic(shortTone, false);  // once: ends by itself
  EXPECT_TRUE(waitFor([&] { return !audio.isMusicPlaying(); }));
}

// Both volumes are limited to the range 0 to 1: 1.5 is read back as 1 and -0.5 as 0, while values
// within the range come back unchanged.
TEST_F(AudioTest, VolumesAreClampedAndKept) {
  struct Case {
    float set, expected;
  } cases[] = {{0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.6f, 0.6f}};
  for (const Case& c : cases) {
    audio.setMusicVolume(c.set);
    EXPECT_FLOAT_EQ(audio.musicVolume(), c.expected) << c.set;
    audio.setEffectsVolume(c.set);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), c.expected) << c.set;
  }
  // The saved volume survives the device being reopened.
  audio.setMusicVolume(0.4f);
  audio.shutdown();
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
  // The singleton is shared with the other tests, so both volumes go back to full.
  audio.setMusicVolume(1);
  audio.setEffectsVolume(1);
}

TEST_F(AudioTest, NewerPlayerStopsItsOwnSoundsBeforePlaying) {
  int a = audio.play2d(longTone, true, 1.0f);
  int b = audio.play2d(otherTone, false, 0.5f);
  unsigned effect = audio.playEffect(longTone, true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_TRUE(audio.is2dPlaying(a));
  EXPECT_TRUE(audio.is2dPlaying(b));

  // Silences the two 2d sounds before starting its own, although one of them plays the very same
  // file.
  int c = audio.playOnly2d(otherTone, false, 1.0f);
  ASSERT_GT(c, 0);
  EXPECT_FALSE(audio.is2dPlaying(a));
  EXPECT_FALSE(audio.is2dPlaying(b));
  EXPECT_TRUE(audio.is2dPlaying(c));
  EXPECT_TRUE(audio.isEffectPlaying(effect));  // the effects player is left alone

  audio.stopAllEffects();  // and the newer player is left alone by effects
  EXPECT_TRUE(audio.is2dPlaying(c));
  audio.stopAll2d();
  EXPECT_FALSE(audio.is2dPlaying(c));
}

TEST_F(AudioTest, WithoutADeviceEveryCallIsAHarmlessNoOp) {
  // The device SetUp opened must be closed first, because the driver name only matters when a
  // device is opened.
  audio.shutdown();
  const char* old = getenv("SDL_AUDIODRIVER");
  // Copied because the pointer from getenv may stop being valid once setenv changes the variable.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    LogCapture logs;
    EXPECT_FALSE(audio.available());
    EXPECT_TRUE(logs.contains("no sound device"));
    EXPECT_EQ(audio.playEffect(longTone), 0u);
    EXPECT_EQ(audio.play2d(longTone, false, 1), 0);
    EXPECT_EQ(audio.playOnly2d(longTone, false, 1), 0);
    audio.playMusic(longTone);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic(true);
    audio.stopEffect(1);
    audio.stopAllEffects();
    audio.stopAll2d();
    audio.pauseAll();
    audio.resumeAll();
    audio.preloadEffect(longTone);
    audio.unloadEffect(longTone);
    audio.setMusicVolume(0.5f);
    // The volume is remembered with no device open, so it does not depend on the mixer.
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.5f);
    EXPECT_TRUE(logs.contains(longTone));
  }
  // Closes again before the driver name is put back, so that the playEffect below has to open the
  // device anew with the working driver.
  audio.shutdown();
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  EXPECT_NE(audio.playEffect(shortTone), 0u);  // a later open works again
  audio.setMusicVolume(1);
}
