#include "eng/platform/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "support.h"

namespace fs = std::filesystem;
using eng::Files;
using svc_test::LogCapture;
using svc_test::TempDir;

namespace {

void put(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    const char* v = getenv(name);
    had_ = v != nullptr;
    if (had_) old_ = v;
  }
  ~EnvGuard() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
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
    files.setWritablePath(c.given);
    EXPECT_EQ(files.writablePath(), c.expected) << c.given;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.given;
  }
}

TEST(FilesWritable, DefaultFollowsXdgThenHome) {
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
  EXPECT_TRUE(files.isDirectory("sub"));
  files.setAssetRoots({});
}

TEST(FilesAssets, RelativePathFallsBackToCurrentDirectory) {
  TempDir tmp;
  put(tmp / "cwd/script.txt", "wait 1");
  fs::path old = fs::current_path();
  fs::current_path(tmp / "cwd");
  Files& files = Files::instance();
  files.setAssetRoots({tmp / "assets"});
  EXPECT_EQ(files.fullPath("script.txt"), tmp / "cwd/script.txt");
  EXPECT_EQ(files.readText("script.txt"), "wait 1");
  EXPECT_TRUE(files.writeText("out.json", "{}"));
  EXPECT_EQ(files.readText(tmp / "cwd/out.json"), "{}");
  fs::current_path(old);
  files.setAssetRoots({});
}

TEST(FilesRead, MissingFilesAreEmptyAndLogged) {
  TempDir tmp;
  Files& files = Files::instance();
  LogCapture logs;
  EXPECT_EQ(files.readText(tmp / "missing.txt"), "");
  EXPECT_TRUE(files.readBytes(tmp / "missing.bin").empty());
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
  ASSERT_TRUE(files.writeText(target, "new"));
  EXPECT_EQ(files.readText(target), "new");
  EXPECT_EQ(files.size(target), 3);
  EXPECT_EQ(files.list(tmp.path()), std::vector<std::string>{"page_21.txt"});
}

TEST(FilesWrite, BytesKeepZeros) {
  TempDir tmp;
  Files& files = Files::instance();
  const unsigned char data[] = {0, 1, 0, 255, 0};
  ASSERT_TRUE(files.writeBytes(tmp / "z.bin", data, sizeof data));
  EXPECT_EQ(files.readBytes(tmp / "z.bin"), std::vector<unsigned char>(data, data + sizeof data));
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
  EXPECT_FALSE(files.writeText(tmp / "no/such/dir/file.txt", "x"));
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

  std::vector<std::string> expected = {".hidden", "10", "9", "C.txt", "a.txt", "b.txt", "map"};
  EXPECT_EQ(files.list(tmp.path()), expected);
  EXPECT_EQ(files.list(tmp / "map"), std::vector<std::string>{"sub"});
  EXPECT_TRUE(files.list(tmp / "missing").empty());

  EXPECT_TRUE(files.remove(tmp / "a.txt"));
  EXPECT_FALSE(files.exists(tmp / "a.txt"));
  EXPECT_FALSE(files.remove(tmp / "a.txt"));
  EXPECT_TRUE(files.remove(tmp / "map/sub"));
  EXPECT_FALSE(files.isDirectory(tmp / "map/sub"));

  put(tmp / "x/file", "x");
  EXPECT_FALSE(files.createDirectories(tmp / "x/file"));  // a file is in the way
}
