#pragma once
// Runs the game executable as a child process, the way a player's machine
// does: its own writable and asset folders, a script, a wall-clock limit.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace reliability {

struct GameRun {
  bool exited = false;  // ended by itself (not killed, not past the limit)
  int status = -1;      // exit status when exited
  int signal = 0;       // the signal that ended it, if one did
  std::string output;   // stdout and stderr together
  double seconds = 0;   // wall time
};

// The game executable of this build.
std::string gameExe();

// Starts the game with args; returns at once with its pid. stdout and
// stderr go to outputFile.
// env: NAME=VALUE settings added to its environment.
// fileSizeLimit, when not negative, caps every file the game writes (as a
// full disk would, and for root too); a write past it fails with EFBIG.
pid_t startGame(const std::vector<std::string>& args, const std::string& outputFile,
                const std::vector<std::string>& env = {}, long long fileSizeLimit = -1);
// Waits for pid up to limitSeconds, then kills it with SIGKILL.
GameRun waitGame(pid_t pid, const std::string& outputFile, double limitSeconds);
// The same, and kills it as soon as killNow() says so; killNow is asked
// every pollSeconds, so it can catch a moment that lasts a millisecond.
GameRun waitGame(pid_t pid, const std::string& outputFile, double limitSeconds,
                 const std::function<bool()>& killNow, double pollSeconds);
// Both at once.
GameRun runGame(const std::vector<std::string>& args, const std::string& scratch, double limitSeconds = 120,
                const std::vector<std::string>& env = {}, long long fileSizeLimit = -1);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
// A fresh, empty folder under the test temp directory.
std::string freshDir(const std::string& name);
// How many nodes of a kind the scene-tree JSON holds.
int countKind(const std::string& treeJson, const std::string& kind);
// The label texts in the scene-tree JSON, in tree order.
std::vector<std::string> labelTexts(const std::string& treeJson);

// One node of a scene tree: what a script needs to touch it.
struct TreeNode {
  std::string kind, name, text;
  double x = 0, y = 0;  // world position in design units
  bool shown = false;
};
// Every node in tree order; empty when the JSON does not parse.
std::vector<TreeNode> treeNodes(const std::string& treeJson);

}  // namespace reliability
