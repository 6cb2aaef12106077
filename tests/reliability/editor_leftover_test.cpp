// A level save killed inside its write leaves the file layer's temporary in
// the pack folder. The editor must not take it for a level: not in the level
// list (whose length also numbers the next new level), not in the export.
// A killed pack export leaves one in the export folder; the next start, of
// the game or the editor, removes both kinds once they are stale.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/level_pages.h"
#include "editor/editor_files.h"
#include "editor/level_file.h"
#include "editor_session.h"
#include "eng/platform/files.h"
#include "game_process.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> unfinishedFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (!reliability::isLevelFileName(e.path().filename().string())) names.push_back(e.path().filename().string());
  return names;
}

// Writes a large level 2 in a child and kills it the moment the write's
// temporary shows up. Returns the leftovers.
std::vector<std::string> killInsideWrite(const std::string& pack) {
  const pid_t pid = fork();
  if (pid == 0) {
    eng::Files::instance().writeText(pack + "/2.txt", std::string(64 << 20, ' '));
    _exit(0);
  }
  const auto start = std::chrono::steady_clock::now();
  while (unfinishedFiles(pack).empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return unfinishedFiles(pack);
}

TEST(EditorAfterKilledWrite, LevelListAndExportLeaveTheTemporaryOut) {
  const std::string pack = reliability::freshDir("editor-leftover") + "/map/1/1";
  fs::create_directories(pack);
  const std::string level1 = editor::levelFileText(1, 4, {68, 12, 12, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                   "0,1,2,3;2,5,5,0;68,12,12,72");
  ASSERT_TRUE(editor::writeLevelFile(pack + "/1.txt", level1));

  const std::vector<std::string> leftovers = killInsideWrite(pack);
  ASSERT_EQ(leftovers.size(), 1u) << "the write was not caught before its rename";
  ASSERT_FALSE(fs::exists(pack + "/2.txt"));

  EXPECT_EQ(editor::listLevelNames(pack), std::vector<std::string>{"1"}) << leftovers[0];
  EXPECT_EQ(editor::exportOrder(pack), std::vector<int>{1}) << leftovers[0];
  std::vector<core::PageEntry> entries;
  ASSERT_TRUE(core::readPageEntries(editor::buildPackExport(pack).text, entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ("{\"id\":1,\"data\":\"" + entries[0].data + "\"}", level1);
}

std::vector<std::string> hiddenFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

TEST(EditorAfterKilledExport, TheNextStartRemovesTheStaleTemporaries) {
  const std::string assets = std::string(PEBBLEWAY_BINARY_DIR) + "/assets";
  if (!fs::is_directory(assets + "/datar")) GTEST_SKIP() << "the build has not made " << assets;
  for (const bool editorStart : {true, false}) {
    SCOPED_TRACE(editorStart ? "the editor starts" : "the game starts");
    const std::string dir = reliability::freshDir(editorStart ? "export-leftover-editor" : "export-leftover-game");
    const std::string writable = dir + "/writable";
    const std::string exportDir = writable + "/export";
    const std::string pack = writable + "/map/1/1";
    fs::create_directories(exportDir);
    fs::create_directories(pack);
    eng::Files::instance().setWritablePath(writable);
    ASSERT_TRUE(editor::writePackExport("1", "{\"list\":[\n\n]}"));

    // An export of pack 2 killed the moment its temporary shows up.
    const pid_t pid = fork();
    if (pid == 0) {
      editor::writePackExport("2", std::string(64 << 20, ' '));
      _exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    while (hiddenFiles(exportDir).empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    const std::vector<std::string> killed = hiddenFiles(exportDir);
    ASSERT_EQ(killed.size(), 1u) << "the export was not caught before its rename";
    const std::vector<std::string> save = killInsideWrite(pack);
    ASSERT_EQ(save.size(), 1u);
    // Both from a run long gone; and one that a running editor writes now.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    fs::last_write_time(exportDir + "/" + killed[0], old);
    fs::last_write_time(pack + "/" + save[0], old);
    reliability::writeFile(exportDir + "/.pack_3.txt.tmp-Now123", "being written");

    reliability::writeFile(dir + "/script.txt", "wait 0.5\n");
    std::vector<std::string> args{"--headless", "--size", "216x384", "--assets", assets, "--writable", writable,
                                  "--store-set", "key_policy_x=true", "--script", dir + "/script.txt"};
    if (editorStart) args.push_back("--editor");
    reliability::GameRun run = reliability::runGame(args, dir, 60, reliability::editorEnvironment());
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(hiddenFiles(exportDir), std::vector<std::string>{".pack_3.txt.tmp-Now123"}) << run.output;
    EXPECT_TRUE(hiddenFiles(pack).empty()) << run.output;
    EXPECT_EQ(reliability::readFile(exportDir + "/pack_1.txt"), "{\"list\":[\n\n]}");
    EXPECT_NE(run.output.find("left by a write that never finished"), std::string::npos) << run.output;
  }
}

}  // namespace
