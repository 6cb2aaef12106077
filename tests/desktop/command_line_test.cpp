// The game's command line as a shell sees it: what goes to which stream and
// the exit status, for the options that end the run before any window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

Outcome run(const std::string& args, const char* program = PEBBLEWAY_EXE) {
  const std::string base = testing::TempDir() + "pw_cli_" + std::to_string(getpid());
  const std::string cmd = std::string(program) + " " + args + " >" + base + ".out 2>" + base + ".err </dev/null";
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
      // Values as --opt=VALUE too, and unique abbreviations.
      {"--seed=5 --content-port=8080 --size=100x200 --version", 0, "pebbleway ", ""},
      {"--seed=many", 2, "", "--seed takes a number"},
      {"--content-scheme=ftp", 2, "", "--content-scheme takes http or https"},
      {"--headless=yes", 2, "", "--headless takes no value"},
      {"--vers", 0, "pebbleway ", ""},
      {"-- stray-word", 2, "", "unexpected argument 'stray-word'"},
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

// Every option the help names has a line of its own that says what it does.
TEST(CommandLine, TheHelpDescribesEachOption) {
  for (const char* program : {PEBBLEWAY_EXE, PEBBLEWAY_LEVELS_EXE}) {
    SCOPED_TRACE(program);
    const Outcome o = run("--help", program);
    ASSERT_EQ(o.status, 0);
    std::istringstream lines(o.out);
    int described = 0;
    for (std::string line; std::getline(lines, line);) {
      // "  --seed N             seed of the shared random engine, ..."
      if (line.rfind("  -", 0) != 0) continue;
      const size_t gap = line.find("  ", 2);
      ASSERT_NE(gap, std::string::npos) << "no description: " << line;
      const std::string what = line.substr(line.find_first_not_of(' ', gap));
      EXPECT_GE(std::count(what.begin(), what.end(), ' '), 2) << "too short a description: " << line;
      ++described;
    }
    EXPECT_GE(described, 5) << o.out;
    EXPECT_NE(o.out.find("--version"), std::string::npos);
  }
}

TEST(CommandLine, TheLevelToolReadsOptionsAsPeopleTypeThem) {
  struct Case {
    const char* args;
    int status;
    const char* outHas;
    const char* errHas;
  };
  const std::string pages = std::string(PEBBLEWAY_SOURCE_DIR) + "/assets/particle";
  const Case cases[] = {
      {"--version", 0, "pebbleway-levels " PEBBLEWAY_VERSION "\n", ""},
      {"-h", 0, "usage:", ""},
      {"verify --jobs=2 DIR", 0, "21 pages, 420 levels solved, 0 failures", ""},
      {"--jobs 2 verify DIR", 0, "21 pages, 420 levels solved, 0 failures", ""},
      {"verify --jobs=x DIR", 2, "", "--jobs wants a number"},
      {"verify --jobs", 2, "", "--jobs needs a value"},
      {"verify --bogus DIR", 2, "", "unknown option --bogus"},
      {"verify --version=2", 2, "", "--version takes no value"},
  };
  for (const Case& c : cases) {
    std::string args = c.args;
    if (const size_t at = args.find("DIR"); at != std::string::npos) args.replace(at, 3, pages);
    SCOPED_TRACE(args);
    const Outcome o = run(args, PEBBLEWAY_LEVELS_EXE);
    EXPECT_EQ(o.status, c.status) << o.err;
    if (*c.outHas) EXPECT_NE(o.out.find(c.outHas), std::string::npos) << o.out;
    if (*c.errHas) EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
    else EXPECT_EQ(o.err, "");
  }
}

// --store-set with --store-get on one line: the sets are applied first and
// the get reads them.
TEST(CommandLine, StoreSetsAreAppliedBeforeAStoreGet) {
  const std::string dir = testing::TempDir() + "pw_cli_store_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  const Outcome both = run("--writable " + dir + " --store-get level_max --store-set level_max=12");
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "12\n");
  const Outcome later = run("--writable=" + dir + " --store-get=level_max");
  EXPECT_EQ(later.out, "12\n") << "the set was stored";
  std::filesystem::remove_all(dir);
}

}  // namespace
