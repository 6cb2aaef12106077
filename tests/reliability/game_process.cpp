/*
 * Launches the game as a child process, follows it until it exits or is killed, and turns what it
 * left behind into values a test can compare. Control goes from startGame to waitGame, which needs
 * the same pid and output path, reaps the child and reads its output back; runGame chains the two.
 * The scene-tree functions further down are independent of that: each parses the JSON text anew
 * and collects its result through the shared walk.
 */
#include "game_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <thread>

#include <rapidjson/document.h>

#include "shared/scratch_cleanup.h"

namespace reliability {

namespace fs = std::filesystem;

std::string gameExe() { return PEBBLEWAY_GAME_EXE; }

pid_t startGame(const std::vector<std::string>& args, const std::string& outputFile,
                const std::vector<std::string>& env, long long fileSizeLimit) {
  std::vector<std::string> all{gameExe()};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of all, so all must not change between here and execv,
  // which also needs the closing null.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Both descriptors share one open file and so one offset; stdout and stderr interleave instead
    // of overwriting each other.
    int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Applied after the SDL defaults, so a caller can override them. The split is at the first
    // '=': "A=b=c" sets A to "b=c", and an entry without '=' is skipped.
    for (const std::string& e : env) {
      const size_t eq = e.find('=');
      if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // By default SIGXFSZ would end the process; ignored, the write fails with EFBIG instead. Only
    // the soft limit changes, and it covers the redirected output file too.
    if (fileSizeLimit >= 0) {
      signal(SIGXFSZ, SIG_IGN);  // kept across exec
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails, and seen by waitGame as a normal exit with status 127. _exit
    // leaves the stdio buffers copied from the parent unflushed.
    _exit(127);
  }
  return pid;
}

GameRun waitGame(pid_t pid, const std::string& outputFile, double limitSeconds) {
  return waitGame(pid, outputFile, limitSeconds, nullptr, 0.005);
}

GameRun waitGame(pid_t pid, const std::string& outputFile, double limitSeconds,
                 const std::function<bool()>& killNow, double pollSeconds) {
  GameRun run;
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs. Asking this before killNow means a child already
    // finished is reported with its own status.
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (r < 0 || took > limitSeconds || (killNow && killNow())) {
      kill(pid, SIGKILL);
      // Blocks until the child is gone, so the output read next is final. exited stays false and
      // status -1.
      waitpid(pid, &status, 0);
      run.output = readFile(outputFile);
      run.seconds = took;
      run.signal = SIGKILL;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exited = WIFEXITED(status);
  if (run.exited) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = readFile(outputFile);
  return run;
}

GameRun runGame(const std::vector<std::string>& args, const std::string& scratch, double limitSeconds,
                const std::vector<std::string>& env, long long fileSizeLimit) {
  const std::string out = scratch + "/output.txt";
  return waitGame(startGame(args, out, env, fileSizeLimit), out, limitSeconds);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string freshDir(const std::string& name) {
  // The pid keeps test processes running at the same time apart; within one process, reusing a
  // name empties the earlier folder.
  const fs::path root = fs::temp_directory_path() / ("pebbleway-reliability-" + std::to_string(getpid()));
  fs::path dir = root / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  test_scratch::removeAtEnd(root.string());
  return dir.string();
}

namespace {

// Visits a parent before its children, which gives the callers tree order. Anything that is not an
// object is skipped with all below it.
void walk(const rapidjson::Value& node, const std::function<void(const rapidjson::Value&)>& visit) {
  if (!node.IsObject()) return;
  visit(node);
  auto children = node.FindMember("children");
  if (children != node.MemberEnd() && children->value.IsArray())
    for (const auto& child : children->value.GetArray()) walk(child, visit);
}

}  // namespace

int countKind(const std::string& treeJson, const std::string& kind) {
  rapidjson::Document doc;
  doc.Parse(treeJson.c_str());
  // -1 keeps unreadable JSON distinct from a tree with 0 matches.
  if (doc.HasParseError()) return -1;
  int count = 0;
  walk(doc, [&](const rapidjson::Value& n) {
    auto k = n.FindMember("kind");
    if (k != n.MemberEnd() && k->value.IsString() && kind == k->value.GetString()) ++count;
  });
  return count;
}

std::vector<std::string> labelTexts(const std::string& treeJson) {
  rapidjson::Document doc;
  doc.Parse(treeJson.c_str());
  std::vector<std::string> texts;
  if (doc.HasParseError()) return texts;
  walk(doc, [&](const rapidjson::Value& n) {
    auto t = n.FindMember("text");
    if (t != n.MemberEnd() && t->value.IsString()) texts.emplace_back(t->value.GetString());
  });
  return texts;
}

std::vector<TreeNode> treeNodes(const std::string& treeJson) {
  rapidjson::Document doc;
  doc.Parse(treeJson.c_str());
  std::vector<TreeNode> nodes;
  if (doc.HasParseError()) return nodes;
  auto text = [](const rapidjson::Value& n, const char* key) {
    auto m = n.FindMember(key);
    return m != n.MemberEnd() && m->value.IsString() ? std::string(m->value.GetString()) : std::string();
  };
  // Missing or mistyped fields don't drop a node: strings become empty, coordinates stay 0 and
  // shown is false.
  walk(doc, [&](const rapidjson::Value& n) {
    TreeNode node{text(n, "kind"), text(n, "name"), text(n, "text")};
    auto world = n.FindMember("world");
    if (world != n.MemberEnd() && world->value.IsObject()) {
      auto x = world->value.FindMember("x"), y = world->value.FindMember("y");
      if (x != world->value.MemberEnd() && x->value.IsNumber()) node.x = x->value.GetDouble();
      if (y != world->value.MemberEnd() && y->value.IsNumber()) node.y = y->value.GetDouble();
    }
    auto shown = n.FindMember("shown");
    node.shown = shown != n.MemberEnd() && shown->value.IsBool() && shown->value.GetBool();
    nodes.push_back(node);
  });
  return nodes;
}

}  // namespace reliability
