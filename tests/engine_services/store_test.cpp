/*
 * Checks the persistent key-value store against real files in temporary directories: typed reads
 * and writes, conversions, crash survival, damaged files, opening on a worker and disks that
 * refuse writes. The store is one process-wide instance, so tests close it to let go of a file
 * before pointing it at the next. Closing and opening again is how they tell a value that reached
 * the file from one held only in memory. Cases that need a killed process, a size limit or another
 * user run in a forked child, which opens its own connection and reports through its exit status.
 */
#include "eng/platform/store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "eng/platform/files.h"
#include "support.h"

namespace fs = std::filesystem;
using eng::Store;
using svc_test::LogCapture;
using svc_test::TempDir;

namespace {

// Gives each test an open store on a fresh file. The members rely on their order: file is built
// from tmp, so tmp has to be declared first. TearDown closes the shared instance while the
// directory object still exists.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.open(file)); }
  void TearDown() override { store.close(); }
  void reopen() {
    store.close();
    ASSERT_TRUE(store.open(file));
  }

  TempDir tmp;
  std::string file = tmp / "store.db";
  Store& store = Store::instance();
};

// Binary mode keeps the bytes as they are, so damaged files can be compared exactly.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(StoreTest, MissingKeysGiveTheDefault) {
  EXPECT_EQ(store.getInt("level_max", 1), 1);
  EXPECT_EQ(store.getInt("level_3"), 0);
  EXPECT_EQ(store.getInt("key_save_day_rate_x", -1), -1);
  EXPECT_TRUE(store.getBool("key_sound_eff_x_", true));
  EXPECT_FALSE(store.getBool("key_policy_x"));
  EXPECT_FLOAT_EQ(store.getFloat("f", 2.5f), 2.5f);
  EXPECT_DOUBLE_EQ(store.getDouble("d", -7.25), -7.25);
  EXPECT_EQ(store.getString("idxshowgift", "0"), "0");
  EXPECT_EQ(store.getString("LEVEL_INSTANCE_PLAY"), "");
  // Reading with a default does not store it: the key is still absent after getInt returned 1 for
  // it above.
  EXPECT_FALSE(store.has("level_max"));
}

TEST_F(StoreTest, TypedValuesRoundTripAndSurviveReopen) {
  store.setInt("level_max", 421);
  // The smallest int, written as a subtraction because 2147483648 does not fit an int as a
  // literal.
  store.setInt("neg", -2147483647 - 1);
  store.setBool("key_policy_x", true);
  store.setBool("key_sound_bg_x_", false);
  store.setFloat("vol", 0.35f);
  store.setDouble("pi", 3.141592653589793);
  store.setString("idxshowgift", "3,1,2");
  store.setString("with zero", std::string("a\0b", 3));
  store.setString("empty", "");

  // The first pass reads in the session that wrote; the reopen at its end makes the second pass
  // read what the file kept.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same session" : "after reopen");
    EXPECT_EQ(store.getInt("level_max", 1), 421);
    EXPECT_EQ(store.getInt("neg"), -2147483647 - 1);
    EXPECT_TRUE(store.getBool("key_policy_x"));
    // The default is the opposite of the stored value, so a lost key would show up as true.
    EXPECT_FALSE(store.getBool("key_sound_bg_x_", true));
    EXPECT_FLOAT_EQ(store.getFloat("vol"), 0.35f);
    EXPECT_DOUBLE_EQ(store.getDouble("pi"), 3.141592653589793);
    EXPECT_EQ(store.getString("idxshowgift", "0"), "3,1,2");
    EXPECT_EQ(store.getString("with zero"), std::string("a\0b", 3));
    // An empty string is a stored value and not a missing key, so the default must not replace it.
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_TRUE(store.has("empty"));
    reopen();
  }
}

TEST_F(StoreTest, OverwriteAndRemove) {
  store.setInt("level_7", 2);
  store.setInt("level_7", 3);
  EXPECT_EQ(store.getInt("level_7"), 3);
  // A key has no fixed type: writing text replaces the number under the same key.
  store.setString("level_7", "text now");
  EXPECT_EQ(store.getString("level_7"), "text now");
  store.remove("level_7");
  EXPECT_FALSE(store.has("level_7"));
  EXPECT_EQ(store.getInt("level_7", 9), 9);
  store.remove("never_there");  // harmless
  store.flush();
  EXPECT_FALSE(store.has("never_there"));
}

TEST_F(StoreTest, ValuesReadAcrossTypes) {
  // Values written from the command line arrive as text; numbers read as text
  // print as the number.
  struct Case {
    const char* text;
    int asInt;
    bool asBool;
    double asDouble;
  } cases[] = {
      {"12", 12, false /*not a bool word: default*/, 12.0},
      {"-3", -3, false, -3.0},
      {"true", 1, true, -1.0},
      {"false", 0, false, -1.0},
      {"1", 1, true, 1.0},
      {"0.5", -1, false, 0.5},
      {"abc", -1, false, -1.0},
      {"12abc", -1, false, -1.0},
      {"", -1, false, -1.0},
  };
  // The defaults passed here are -1, false and -1.0, so those values in the table mostly mean "not
  // convertible". Text has to convert as a whole: "12abc" gives the default and not 12, and "0.5"
  // read as int gives -1, not a truncated 0. The words "true" and "false" work for int as 1 and 0,
  // but not for double.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    store.setString("k", c.text);
    EXPECT_EQ(store.getInt("k", -1), c.asInt);
    EXPECT_EQ(store.getBool("k", false), c.asBool);
    EXPECT_DOUBLE_EQ(store.getDouble("k", -1.0), c.asDouble);
  }
  store.setInt("n", 5);
  EXPECT_EQ(store.getString("n"), "5");
  // A stored number is true when it is not zero, unlike the text "12" above, which is no bool
  // word.
  EXPECT_TRUE(store.getBool("n"));
  EXPECT_DOUBLE_EQ(store.getDouble("n"), 5.0);
  store.setBool("b", true);
  EXPECT_EQ(store.getInt("b"), 1);
  store.setDouble("big", 1e12);
  EXPECT_EQ(store.getInt("big"), 2147483647);  // clamped, not wrapped
}

TEST_F(StoreTest, SetSurvivesKillRightAfter) {
  store.close();  // the child must not share the parent's connection
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The kill leaves no chance for destructors, a flush or a close, so whatever the parent finds
  // afterwards was written by the set calls themselves. This covers the death of the process, not
  // a loss of power.
  if (child == 0) {
    Store& s = Store::instance();
    s.open(file);
    for (int i = 1; i <= 20; ++i) s.setInt("level_" + std::to_string(i), i % 4);
    s.setInt("level_max", 77);
    s.setString("LEVEL_INSTANCE_PLAY", "4;0,1,2");
    raise(SIGKILL);
    _exit(0);  // never reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Proves that the child got as far as raise; a crash or early exit would give a different
  // status.
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  ASSERT_TRUE(store.open(file));
  EXPECT_EQ(store.getInt("level_max", 1), 77);
  EXPECT_EQ(store.getString("LEVEL_INSTANCE_PLAY"), "4;0,1,2");
  // Every fourth level is stored as 0, so the default of -1 tells a stored zero from a missing
  // key.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(store.getInt("level_" + std::to_string(i), -1), i % 4) << i;
}

TEST(StoreDefault, FirstUseOpensStoreInWritableDirectory) {
  TempDir tmp;
  eng::Files::instance().setWritablePath(tmp / "data");
  Store& store = Store::instance();
  store.close();
  // No open comes before this: the first access after close opens the store at the default place
  // under the writable path, and the getInt after the next close does so again.
  store.setInt("level_max", 12);
  EXPECT_EQ(store.file(), tmp / "data/store.db");
  store.close();
  EXPECT_TRUE(fs::exists(tmp / "data/store.db"));
  EXPECT_EQ(store.getInt("level_max", 1), 12);
  store.close();
}

TEST(StoreDamage, BrokenFilesAreMovedAsideAndReplaced) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text garbage", std::string(4096, 'x')},
      {"database header then garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\x7f')},
      {"binary noise", [] {
         std::string s;
         // A fixed formula instead of random data, so that each run sees the same bytes: 7, 138,
         // 18 and so on.
         for (int i = 0; i < 8192; ++i) s += static_cast<char>((i * 131 + 7) % 251);
         return s;
       }()},
  };
  Store& store = Store::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string file = tmp / "store.db";
    {
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    // Created before open, because the log line it looks for is written during that call.
    LogCapture logs;
    // Opening counts as successful although the old contents are gone, since a new, empty store
    // has taken their place.
    EXPECT_TRUE(store.open(file));
    EXPECT_TRUE(logs.contains("damaged")) << "no log line";
    EXPECT_EQ(store.getInt("level_max", 1), 1);
    EXPECT_TRUE(store.getBool("key_sound_eff_x_", true));
    // The bad file is kept for inspection, untouched.
    EXPECT_EQ(slurp(file + ".broken-1"), c.bytes);

    store.setInt("level_max", 5);
    store.close();
    // Opening again shows that the replacement is a real file and not a store kept in memory.
    EXPECT_TRUE(store.open(file));
    EXPECT_EQ(store.getInt("level_max", 1), 5);
    store.close();
  }
}

TEST(StoreDamage, EachBreakGetsItsOwnAsideName) {
  TempDir tmp;
  const std::string file = tmp / "store.db";
  Store& store = Store::instance();
  for (int n = 1; n <= 3; ++n) {
    { std::ofstream(file, std::ios::binary) << "broken #" << n << std::string(2000, '!'); }
    EXPECT_TRUE(store.open(file));
    store.close();
    EXPECT_TRUE(fs::exists(file + ".broken-" + std::to_string(n))) << n;
  }
  // The second copy still has its own text, so the third break did not overwrite it.
  EXPECT_EQ(slurp(file + ".broken-2").substr(0, 9), "broken #2");
}

TEST(StoreDamage, UnusableLocationFallsBackToMemory) {
  TempDir tmp;
  // A path under a regular file can never hold a database.
  { std::ofstream(tmp / "plainfile") << "x"; }
  Store& store = Store::instance();
  LogCapture logs;
  // False says that nothing will be kept on disk, yet the store remains usable for this session,
  // as the reads and writes below show.
  EXPECT_FALSE(store.open(tmp / "plainfile/store.db"));
  EXPECT_TRUE(logs.contains("in memory"));
  EXPECT_EQ(store.getInt("level_max", 1), 1);
  store.setInt("level_max", 3);
  EXPECT_EQ(store.getInt("level_max", 1), 3);
  store.close();
}

namespace {

// Setting what the store already holds writes nothing: the log does not grow.
// A different value, or the same value of another type, is written.
TEST_F(StoreTest, SettingTheHeldValueAgainWritesNothing) {
  store.setInt("level_max", 5);
  store.setString("idxshowgift", "1,2");
  store.setDouble("volume", 0.5);
  store.setBool("key_policy_x", true);
  // In SQLite's write-ahead mode commits are appended to the "-wal" file, so its size shows
  // whether a set wrote anything. The sets above make sure the file exists; file_size throws if it
  // does not.
  const auto walSize = [&] { return fs::file_size(file + "-wal"); };
  const auto before = walSize();
  store.setInt("level_max", 5);
  store.setString("idxshowgift", "1,2");
  store.setDouble("volume", 0.5);
  store.setBool("key_policy_x", true);
  EXPECT_EQ(walSize(), before);

  struct Change {
    std::function<void()> set;
    std::function<bool()> check;
  };
  // The order matters: the first entry makes level_max the number 6, so that the third changes
  // only the type, to the text "6".
  const Change changes[] = {
      {[&] { store.setInt("level_max", 6); }, [&] { return store.getInt("level_max") == 6; }},
      {[&] { store.setString("idxshowgift", "1,2,3"); }, [&] { return store.getString("idxshowgift") == "1,2,3"; }},
      {[&] { store.setString("level_max", "6"); }, [&] { return store.getString("level_max") == "6"; }},
      {[&] { store.setDouble("volume", -0.0); }, [&] { return store.getDouble("volume") == 0.0; }},
      {[&] { store.setBool("key_policy_x", false); }, [&] { return !store.getBool("key_policy_x", true); }},
  };
  for (const Change& c : changes) {
    const auto size = walSize();
    c.set();
    EXPECT_GT(walSize(), size);
    EXPECT_TRUE(c.check());
  }
  reopen();
  EXPECT_EQ(store.getString("level_max"), "6");
  EXPECT_FALSE(store.getBool("key_policy_x", true));
}

}  // namespace

// Opening on a worker: the first use waits for it and sees the stored values;
// a damaged file is still moved aside and replaced; closing right away is safe.
TEST(StoreBackground, FirstUseWaitsForTheWorker) {
  Store& store = Store::instance();
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged file" : "intact file");
    TempDir tmp;
    eng::Files::instance().setWritablePath(tmp / "data");
    const std::string file = tmp / "data/store.db";
    store.close();
    if (damaged) {
      std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    } else {
      store.setInt("level_max", 33);
      store.close();
    }
    LogCapture logs;
    store.openInBackground();
    store.openInBackground();  // a second call while the first runs does nothing
    // No explicit wait is needed: this read must block until the worker has finished, or it would
    // return 1 for the intact file too.
    EXPECT_EQ(store.getInt("level_max", 1), damaged ? 1 : 33);
    EXPECT_EQ(store.file(), file);
    EXPECT_EQ(logs.contains("damaged"), damaged);
    EXPECT_EQ(fs::exists(file + ".broken-1"), damaged);
    store.openInBackground();  // open already: nothing to do
    store.close();
    store.openInBackground();
    store.close();  // waits for the worker before closing
    // If close did not wait, the worker could finish afterwards and leave the store open.
    EXPECT_FALSE(store.isOpen());
  }
}

namespace {

// What a child process saw while its writes failed; each bit is one fault.
enum ChildFault {
  kLostHeldValue = 1,
  kMovedAside = 2,
  kLostNewValue = 4,
  kNoTrouble = 8,
  kRemovedStillThere = 16,
  kTroubleNotCleared = 32,
  kToldAgain = 64,
};

std::string describeFaults(int bits) {
  std::string out;
  const std::pair<int, const char*> names[] = {
      {kLostHeldValue, "a stored value was gone"},     {kMovedAside, "the intact file was moved aside"},
      {kLostNewValue, "a value set meanwhile was gone"}, {kNoTrouble, "the trouble was not reported"},
      {kRemovedStillThere, "a removed key came back"},   {kTroubleNotCleared, "values still wait after the disk recovered"},
      {kToldAgain, "the trouble was reported again for the same spell"},
  };
  // A status of 5, for example, is 1 + 4 and names the lost stored value and the lost new one.
  for (const auto& [bit, name] : names)
    if (bits & bit) out += std::string(name) + "; ";
  return out;
}

// Changes only the soft limit; the hard one stays as it was, so that the process may raise its
// limit again later. It applies to the whole process, which is why only the child calls it.
void limitFileSize(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

// A disk that takes no writes (full, or a file-size limit, which stops root
// too) is no damage: the intact store keeps its file and its values, what is
// set meanwhile is held in memory and reported, and it reaches the file once
// writes work again.
TEST(StoreFullDisk, IntactStoreKeepsItsValuesAndCatchesUpLater) {
  enum class Refusal { FullAtStart, FillsDuringRun, ReadOnlyForThisUser };
  struct Case {
    const char* what;
    Refusal refusal;
  } cases[] = {
      {"disk full at start-up", Refusal::FullAtStart},
      {"disk fills during the run", Refusal::FillsDuringRun},
      // The folder and file are read-only for the user the child becomes
      // (root writes anything); that user never gets to write in this run.
      {"read-only folder and file", Refusal::ReadOnlyForThisUser},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string file = tmp / "store.db";
    Store& store = Store::instance();
    ASSERT_TRUE(store.open(file));
    store.setInt("level_max", 77);
    store.setInt("level_3", 2);
    // Closed before the fork, because an SQLite connection must not be carried into a child
    // process.
    store.close();
    const bool readOnly = c.refusal == Refusal::ReadOnlyForThisUser;
    if (readOnly) {
      // Others may list and enter the folder but not create files in it, while the owner keeps
      // full access.
      fs::permissions(tmp.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
      fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
      int faults = 0;
      Store& s = Store::instance();
      // The group has to change first, as after setuid the process no longer has the right to do
      // it. A run that did not start as root skips this and keeps its user.
      if (readOnly && getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kNoTrouble);
      // The two full-disk cases differ only in whether the limit comes before or after the open; 1
      // byte is too little for any database write.
      if (c.refusal == Refusal::FullAtStart) limitFileSize(1);
      s.open(file);
      if (c.refusal == Refusal::FillsDuringRun) limitFileSize(1);
      if (s.getInt("level_max", 1) != 77) faults |= kLostHeldValue;
      if (fs::exists(file + ".broken-1")) faults |= kMovedAside;
      s.setInt("level_max", 78);
      s.remove("level_3");
      if (s.getInt("level_max", 1) != 78) faults |= kLostNewValue;
      // The file still contains level_3, so the removal has to be remembered in memory and hide
      // the old value.
      if (s.has("level_3")) faults |= kRemovedStillThere;
      // Taking the report also clears it. The failed write of level_4 below belongs to the same
      // spell and must not raise it again.
      if (!s.takeSaveTrouble()) faults |= kNoTrouble;
      s.setInt("level_4", 1);
      if (s.takeSaveTrouble()) faults |= kToldAgain;
      // This user cannot regain write access, so the recovery steps are skipped and its changes
      // end with the process.
      if (readOnly) _exit(faults);
      limitFileSize(RLIM_INFINITY);
      s.setInt("stars", 3);
      // With the limit lifted, the values held back must now reach the file along with the new
      // one, leaving none waiting.
      s.flush();
      if (s.unsavedCount() != 0) faults |= kTroubleNotCleared;
      s.close();
      // _exit skips destructors and exit handlers, so the child's copy of tmp is not destroyed and
      // the test framework does not finish a second time.
      _exit(faults);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this must hold before the fault bits are
    // read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << describeFaults(WEXITSTATUS(status));

    EXPECT_FALSE(fs::exists(file + ".broken-1"));
    ASSERT_TRUE(store.open(file));
    // What the read-only run set never reached the file; nothing older was lost.
    EXPECT_EQ(store.getInt("level_max", 1), readOnly ? 77 : 78);
    // In the read-only case the removal stayed in the child's memory, so the key is still in the
    // file.
    EXPECT_EQ(store.has("level_3"), readOnly);
    EXPECT_EQ(store.getInt("stars"), readOnly ? 0 : 3);
    EXPECT_EQ(store.getInt("level_4"), readOnly ? 0 : 1);
    store.close();
  }
}
