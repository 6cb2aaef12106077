/*
 * Checks the file layer on real temporary folders: where the writable folder lies, how relative
 * names are looked up, and what reads, writes, listings and removals do when they succeed or are
 * refused. Files is one shared instance, so the asset roots set by a test are cleared at its end,
 * and environment variables and the current directory are restored. Two ways of writing are told
 * apart. writeText replaces a file and refuses anything else at its place, while writeOutput
 * writes into devices and FIFOs too. Log lines are captured to show that refusals are reported.
 */
#include "eng/platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "support.h"

namespace fs = std::filesystem;
using eng::Files;
using svc_test::LogCapture;
using svc_test::TempDir;

namespace {

// Creates the parent folders itself, so a test can lay out a nested tree without preparing it, and
// goes around Files so that the setup does not rely on the code being tested.
void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Reads with a plain stream instead of Files, so the result is independent of its lookup and
// checks. A file that cannot be opened gives an empty string.
std::string slurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts an environment variable back when the scope ends, also when a failed assertion leaves the
// test early. It keeps "unset" apart from "set but empty", because the first needs unsetenv and
// the second setenv.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = getenv(name);
    had_ = v != nullptr;
    // The value is copied since the pointer from getenv may not survive a later setenv.
    if (had_) old_ = v;
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the callers pass string
  // literals.
  const char* name_;
  bool had_;
  std::string old_;
};

}  // namespace

TEST(FilesWritable, StoredWithTrailingSlashAndCreated) {
  TempDir tmp;
  struct Case {
    std::string given, expected;
  } cases[] = {
      {tmp / "plain", tmp / "plain/"},
      {tmp / "slashed/", tmp / "slashed/"},
      {tmp / "deep/er/still", tmp / "deep/er/still/"},
  };
  Files& files = Files::instance();
  for (const Case& c : cases) {
    // Setting the path also creates the folder with its missing parents, as the three-level case
    // shows, and adds a slash only where there is none.
    files.setWritablePath(c.given);
    EXPECT_EQ(files.writablePath(), c.expected) << c.given;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.given;
  }
}

TEST(FilesWritable, DefaultFollowsXdgThenHome) {
  // Both guards must exist before the first setenv, or they would save the test's values instead
  // of the real ones.
  EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
  setenv("HOME", "/home/player", 1);
  struct Case {
    const char* xdg;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg/pebbleway/"},
      {"/data/xdg/", "/data/xdg/pebbleway/"},
      {nullptr, "/home/player/.local/share/pebbleway/"},
      {"", "/home/player/.local/share/pebbleway/"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {"relative/dir", "/home/player/.local/share/pebbleway/"},
  };
  // An absolute XDG_DATA_HOME wins. Unset, empty and relative values all fall back to .local/share
  // under HOME, and a trailing slash must not be doubled.
  for (const Case& c : cases) {
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Files::defaultWritablePath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(FilesAssets, LookupFollowsRootOrder) {
  TempDir tmp;
  put(tmp / "first/both.txt", "first");
  put(tmp / "second/both.txt", "second");
  put(tmp / "second/only2.txt", "two");
  put(tmp / "first/sub/deep.txt", "deep");
  Files& files = Files::instance();
  // One root is given with a trailing slash and one without; the joined paths below must have a
  // single slash either way. The order matters, since both.txt exists in both roots and the first
  // has to win.
  files.setAssetRoots({tmp / "first", tmp / "second/"});

  EXPECT_EQ(files.fullPath("both.txt"), tmp / "first/both.txt");
  EXPECT_EQ(files.fullPath("only2.txt"), tmp / "second/only2.txt");
  EXPECT_EQ(files.fullPath("sub/deep.txt"), tmp / "first/sub/deep.txt");
  EXPECT_EQ(files.fullPath("nowhere.txt"), "");
  EXPECT_EQ(files.fullPath(""), "");
  // Absolute paths are taken as they are, existing or not.
  EXPECT_EQ(files.fullPath("/no/such/file"), "/no/such/file");

  EXPECT_EQ(files.readText("both.txt"), "first");
  EXPECT_EQ(files.readText("only2.txt"), "two");
  EXPECT_TRUE(files.exists("only2.txt"));
  EXPECT_EQ(files.size("only2.txt"), 3);
  // Directories are looked up through the roots as well: sub exists only below the first one.
  EXPECT_TRUE(files.isDirectory("sub"));
  files.setAssetRoots({});
}

TEST(FilesAssets, RelativePathFallsBackToCurrentDirectory) {
  TempDir tmp;
  put(tmp / "cwd/script.txt", "wait 1");
  fs::path old = fs::current_path();
  fs::current_path(tmp / "cwd");
  Files& files = Files::instance();
  // This root was never created, so the lookup finds nothing there and goes on to the current
  // directory, returning an absolute path.
  files.setAssetRoots({tmp / "assets"});
  EXPECT_EQ(files.fullPath("script.txt"), tmp / "cwd/script.txt");
  EXPECT_EQ(files.readText("script.txt"), "wait 1");
  // A relative name is written to the current directory and not to an asset root, which the
  // absolute read on the next line confirms.
  EXPECT_TRUE(files.writeText("out.json", "{}"));
  EXPECT_EQ(files.readText(tmp / "cwd/out.json"), "{}");
  // Leaves the folder before the temporary directory is removed at the end of the scope; otherwise
  // later tests would run in a directory that is gone.
  fs::current_path(old);
  files.setAssetRoots({});
}

TEST(FilesRead, MissingFilesAreEmptyAndLogged) {
  TempDir tmp;
  Files& files = Files::instance();
  LogCapture logs;
  EXPECT_EQ(files.readText(tmp / "missing.txt"), "");
  EXPECT_TRUE(files.readBytes(tmp / "missing.bin").empty());
  // A missing file has size -1, so it can be told from an empty one, whose size is 0.
  EXPECT_EQ(files.size(tmp / "missing.txt"), -1);
  EXPECT_FALSE(files.exists(tmp / "missing.txt"));
  EXPECT_TRUE(logs.contains("missing.txt"));
  EXPECT_TRUE(logs.contains("missing.bin"));
  // A directory is not a readable file either.
  EXPECT_EQ(files.readText(tmp.path()), "");
}

TEST(FilesWrite, AtomicWriteLeavesOnlyTheTarget) {
  TempDir tmp;
  Files& files = Files::instance();
  const std::string target = tmp / "page_21.txt";
  ASSERT_TRUE(files.writeText(target, "old content"));
  // The second text is shorter on purpose: were the file overwritten in place without truncation,
  // part of the 11 old bytes would remain and the size would not be 3.
  ASSERT_TRUE(files.writeText(target, "new"));
  EXPECT_EQ(files.readText(target), "new");
  EXPECT_EQ(files.size(target), 3);
  // A temporary file left beside the target would appear in this list as a second entry.
  EXPECT_EQ(files.list(tmp.path()), std::vector<std::string>{"page_21.txt"});
}

TEST(FilesWrite, BytesKeepZeros) {
  TempDir tmp;
  Files& files = Files::instance();
  const unsigned char data[] = {0, 1, 0, 255, 0};
  ASSERT_TRUE(files.writeBytes(tmp / "z.bin", data, sizeof data));
  EXPECT_EQ(files.readBytes(tmp / "z.bin"), std::vector<unsigned char>(data, data + sizeof data));
  // The length is given because a plain literal would end at the zero byte and the text would be
  // just "a".
  std::string text("a\0b", 3);
  ASSERT_TRUE(files.writeText(tmp / "z.txt", text));
  EXPECT_EQ(files.readText(tmp / "z.txt"), text);
  ASSERT_TRUE(files.writeText(tmp / "empty.txt", ""));
  EXPECT_TRUE(files.exists(tmp / "empty.txt"));
  EXPECT_EQ(files.size(tmp / "empty.txt"), 0);
}

TEST(FilesWrite, FailedWriteKeepsOldStateAndNoTemporaries) {
  TempDir tmp;
  Files& files = Files::instance();
  fs::create_directories(tmp / "occupied");  // a directory where the file should go
  LogCapture logs;
  EXPECT_FALSE(files.writeText(tmp / "occupied", "x"));
  EXPECT_TRUE(fs::is_directory(tmp / "occupied"));
  // Writing does not create missing parent folders, so the call has to fail here and the listing
  // below must not show "no".
  EXPECT_FALSE(files.writeText(tmp / "no/such/dir/file.txt", "x"));
  // A name ending in a slash names no file and is refused.
  EXPECT_FALSE(files.writeText(tmp / "dir/", "x"));
  EXPECT_EQ(files.list(tmp.path()), std::vector<std::string>{"occupied"});
  EXPECT_TRUE(logs.contains("occupied"));
  EXPECT_TRUE(logs.contains("file.txt"));
}

TEST(FilesDirectories, ListIsSortedAndRemoveWorks) {
  TempDir tmp;
  Files& files = Files::instance();
  for (const char* name : {"b.txt", "a.txt", "C.txt", "10", "9", ".hidden"}) put(tmp / name, "x");
  ASSERT_TRUE(files.createDirectories(tmp / "map/sub"));
  EXPECT_TRUE(files.isDirectory(tmp / "map/sub"));
  EXPECT_TRUE(files.createDirectories(tmp / "map/sub"));  // existing is fine

  // Order is by byte value and not by number or alphabet: the dot comes before digits, digits
  // before capitals and capitals before small letters, so "10" precedes "9" and "C.txt" precedes
  // "a.txt". Hidden entries and folders are listed too.
  std::vector<std::string> expected = {".hidden", "10", "9", "C.txt", "a.txt", "b.txt", "map"};
  EXPECT_EQ(files.list(tmp.path()), expected);
  EXPECT_EQ(files.list(tmp / "map"), std::vector<std::string>{"sub"});
  EXPECT_TRUE(files.list(tmp / "missing").empty());

  EXPECT_TRUE(files.remove(tmp / "a.txt"));
  EXPECT_FALSE(files.exists(tmp / "a.txt"));
  // Removing what is already gone counts as a failure.
  EXPECT_FALSE(files.remove(tmp / "a.txt"));
  // An empty folder can be removed with the same call as a file.
  EXPECT_TRUE(files.remove(tmp / "map/sub"));
  EXPECT_FALSE(files.isDirectory(tmp / "map/sub"));

  put(tmp / "x/file", "x");
  EXPECT_FALSE(files.createDirectories(tmp / "x/file"));  // a file is in the way
}

namespace {

enum class Kind { Missing, Regular, Directory, Fifo, CharDevice, Symlink };

Kind kindOf(const std::string& path) {
  struct stat st {};
  // lstat looks at the entry itself; stat would follow a link and report its target, and the tests
  // could not see whether a link had been replaced by a file.
  if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
  if (S_ISLNK(st.st_mode)) return Kind::Symlink;
  if (S_ISDIR(st.st_mode)) return Kind::Directory;
  if (S_ISFIFO(st.st_mode)) return Kind::Fifo;
  if (S_ISCHR(st.st_mode)) return Kind::CharDevice;
  // Types without a kind of their own, such as sockets, are reported as Missing too.
  return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Missing;
}

// The special files a test stands at the target. Device nodes need root (or
// CAP_MKNOD); without it those cases are left out.
bool makeNode(const std::string& path, Kind kind, unsigned minor = 0) {
  switch (kind) {
    case Kind::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case Kind::CharDevice:
      // Major number 1 is the group of memory devices on Linux; the minor number picks the one
      // wanted.
      return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, minor)) == 0;
    case Kind::Directory:
      return ::mkdir(path.c_str(), 0700) == 0;
    default:
      return false;
  }
}

// Reads what a FIFO receives, so writing into it does not wait for a reader.
class FifoReader {
 public:
  // Opening without O_NONBLOCK would wait until a writer appears, and the writer only comes later
  // in the same thread.
  explicit FifoReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK)) {}
  ~FifoReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Returns what is in the pipe now. The loop ends at 0, when no writer is left, and at -1, when a
  // writer is open but nothing is waiting or the open had failed, so it does not block.
  std::string take() {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }

 private:
  int fd_;
};

}  // namespace

// Output the command line names (a script's shot, tree, stats) goes where the
// name leads: through a link, into a device or a FIFO that is read; what
// stands there keeps its kind. A directory, or a FIFO nobody reads, refuses
// at once.
TEST(FilesOutput, WritesThroughWhatStandsAtTheTarget) {
  struct Case {
    const char* what;
    Kind node;
    unsigned minor;    // device number for CharDevice: 3 null, 7 full
    bool reader;       // a FIFO with someone reading
    bool written;
  } cases[] = {
      {"device that takes everything", Kind::CharDevice, 3, false, true},
      {"device that is always full", Kind::CharDevice, 7, false, false},
      {"FIFO with a reader", Kind::Fifo, 0, true, true},
      {"FIFO without a reader", Kind::Fifo, 0, false, false},
      {"directory", Kind::Directory, 0, false, false},
  };
  Files& files = Files::instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so the final listing can contain nothing but this case's target.
    TempDir tmp;
    const std::string target = tmp / "out.json";
    if (!makeNode(target, c.node, c.minor)) {
      std::printf("skipping %s: %s\n", c.what, std::strerror(errno));
      continue;
    }
    // The reader has to be open before the write, since a FIFO nobody reads is refused. The 12
    // bytes written fit in the pipe's buffer, so they can be collected afterwards in the same
    // thread.
    std::unique_ptr<FifoReader> reader = c.reader ? std::make_unique<FifoReader>(target) : nullptr;
    LogCapture logs;
    EXPECT_EQ(files.writeOutput(target, "{\"kind\": 1}\n"), c.written);
    // Replacing the target by renaming a new file over it would turn the device or FIFO into a
    // regular file, which this comparison would show.
    EXPECT_EQ(kindOf(target), c.node) << "the target was replaced";
    if (reader) {
      EXPECT_EQ(reader->take(), "{\"kind\": 1}\n");
    }
    if (!c.written) {
      EXPECT_TRUE(logs.contains(target)) << "no log line";
    }
    EXPECT_EQ(files.list(tmp.path()), std::vector<std::string>{"out.json"}) << "a temporary was left";
  }
}

TEST(FilesOutput, ALinkStaysALinkAndItsFileIsReplaced) {
  TempDir tmp;
  Files& files = Files::instance();
  put(tmp / "real/tree.json", "old");
  fs::create_symlink(tmp / "real/tree.json", tmp / "tree.json");
  ASSERT_TRUE(files.writeOutput(tmp / "tree.json", "new"));
  EXPECT_EQ(kindOf(tmp / "tree.json"), Kind::Symlink);
  EXPECT_EQ(files.readText(tmp / "real/tree.json"), "new");
  LogCapture logs;
  // The link points into a folder that does not exist, so the write fails, and the link must
  // neither be removed nor become a file.
  fs::create_symlink(tmp / "nowhere/x.json", tmp / "dangling.json");
  EXPECT_FALSE(files.writeOutput(tmp / "dangling.json", "x"));
  EXPECT_EQ(kindOf(tmp / "dangling.json"), Kind::Symlink);
}

// The game's own data files are replaced atomically, so anything but a
// regular file at their place is refused and left as it is, and a link may
// only lead to a place inside the writable folder.
TEST(FilesWrite, DataFilesRefuseWhatIsNoFileAndLinksOutOfTheWritableFolder) {
  TempDir tmp;
  Files& files = Files::instance();
  const std::string writable = tmp / "data";
  // Has to come before the writes, because whether a link leads outside is judged against this
  // folder. The "outside" folder lies beside it under the same temporary root.
  files.setWritablePath(writable);
  put(tmp / "outside/secret.txt", "keep me");
  put(writable + "/pages/page_3.txt", "old page");
  fs::create_directories(writable + "/cache");

  struct Case {
    const char* what;
    // Left empty for the last case, where the target itself is an ordinary file and only the
    // folder leading to it is a link.
    std::function<bool(const std::string&)> make;  // stands something at the path
    bool written;
  } cases[] = {
      {"FIFO", [](const std::string& p) { return makeNode(p, Kind::Fifo); }, false},
      {"device", [](const std::string& p) { return makeNode(p, Kind::CharDevice, 3); }, false},
      {"link out of the folder",
       [&](const std::string& p) { return ::symlink((tmp / "outside/secret.txt").c_str(), p.c_str()) == 0; }, false},
      {"link within the folder",
       [&](const std::string& p) { return ::symlink((writable + "/pages/page_3.txt").c_str(), p.c_str()) == 0; },
       true},
      {"folder that is a link out", nullptr, false},
  };
  fs::create_directory_symlink(tmp / "outside", writable + "/linked");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases that build something get a name of their own in cache, file_0, file_1 and so on, so
    // they do not meet each other's leftovers. The last case goes through the linked folder to the
    // existing secret.txt.
    const std::string target =
        c.make ? writable + "/cache/file_" + std::to_string(n++) : writable + "/linked/secret.txt";
    if (c.make && !c.make(target)) {
      std::printf("skipping %s: %s\n", c.what, std::strerror(errno));
      continue;
    }
    // The kind is taken before the write and compared after it. For the last case it is Regular,
    // since lstat leaves only the final part of a path unfollowed.
    const Kind before = kindOf(target);
    LogCapture logs;
    EXPECT_EQ(files.writeText(target, "new data"), c.written);
    EXPECT_EQ(kindOf(target), before) << "what stood there was replaced";
    if (!c.written) {
      EXPECT_TRUE(logs.contains(target)) << "no log line";
    }
  }
  // This file is the target of both the link and the linked folder that lead out, so its old text
  // shows that neither write got through.
  EXPECT_EQ(slurpFile(tmp / "outside/secret.txt"), "keep me");
  // The one permitted link was followed: the page it leads to has the new text, while the link
  // itself was checked in the loop to be still a link.
  EXPECT_EQ(files.readText(writable + "/pages/page_3.txt"), "new data");
  EXPECT_EQ(files.list(tmp / "outside"), std::vector<std::string>{"secret.txt"}) << "a temporary was left";
}
