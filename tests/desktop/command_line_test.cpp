// The game's command line as a shell sees it: what goes to which stream and
// the exit status, for the options that end the run before any window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome run(const std::string& args) {
  const std::string base = testing::TempDir() + "pw_cli_" + std::to_string(getpid());
  const std::string cmd = std::string(PEBBLEWAY_EXE) + " " + args + " >" + base + ".out 2>" + base + ".err </dev/null";
  Outcome o;
  int raw = std::system(cmd.c_str());
  if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
  o.out = slurp(base + ".out");
  o.err = slurp(base + ".err");
  std::remove((base + ".out").c_str());
  std::remove((base + ".err").c_str());
  return o;
}

TEST(CommandLine, EndsBeforeTheGameWithTheRightStreamAndStatus) {
  struct Case {
    const char* args;
    int status;
    const char* outHas;  // "" : stdout stays empty
    const char* errHas;  // "" : stderr stays empty
  };
  const std::string version = std::string("pebbleway ") + PEBBLEWAY_VERSION + "\n";
  const Case cases[] = {
      {"--help", 0, "usage: pebbleway", ""},
      {"-h", 0, "--version", ""},
      {"--unknown-thing", 2, "", "unknown option --unknown-thing"},
      {"-x", 2, "", "unknown option -x"},
      {"stray-word", 2, "", "unexpected argument 'stray-word'"},
      {"--seed", 2, "", "--seed needs a value"},
      {"--seed many", 2, "", "--seed takes a number"},
      {"--content-port 0", 2, "", "--content-port takes a port"},
      // A bad option anywhere wins over --version: the line is wrong as a whole.
      {"--version --bogus", 2, "", "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Outcome o = run(c.args);
    EXPECT_EQ(o.status, c.status);
    if (*c.outHas) EXPECT_NE(o.out.find(c.outHas), std::string::npos) << o.out;
    else EXPECT_EQ(o.out, "");
    if (*c.errHas) {
      EXPECT_EQ(o.err.rfind("pebbleway: ", 0), 0u) << o.err;
      EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
      // The usage follows, so the reader sees what would have been right.
      EXPECT_NE(o.err.find("usage: pebbleway"), std::string::npos) << o.err;
    } else {
      EXPECT_EQ(o.err, "");
    }
  }
  Outcome v = run("--version");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, version);
  EXPECT_EQ(v.err, "");
}

// --version answers without opening a store or making the writable folder:
// a package check runs it as any user, in any folder.
TEST(CommandLine, VersionTouchesNoWritableFolder) {
  const std::string dir = testing::TempDir() + "pw_cli_writable_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  for (const char* args : {"--version", "--help"}) {
    SCOPED_TRACE(args);
    Outcome o = run(std::string(args) + " --writable " + dir);
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir));
  }
}

}  // namespace
