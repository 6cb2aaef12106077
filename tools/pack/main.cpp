// pebbleway-pack: builds the packed data files of the game from a pack plan.
//
//   pebbleway-pack --plan FILE --out DIR --source DIR [--source DIR ...]
//                  [--stage] [--exclude PATH ...] [--seed N] [--allow-missing]
//
// Sources are looked up in the order given. With --stage the output
// directory becomes a complete asset directory: every source file that is
// not packed is copied next to the packed files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "pack_io.h"
#include "pack_plan.h"
#include "packer.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: pebbleway-pack --plan FILE --out DIR --source DIR [--source DIR ...]\n"
               "                      [--stage] [--exclude PATH ...] [--seed N] [--allow-missing]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string planPath, outDir;
  std::vector<std::string> sources;
  std::set<std::string> excluded;
  bool stage = false;
  pack::PackSettings settings;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--plan" && (v = value())) planPath = v;
    else if (a == "--out" && (v = value())) outDir = v;
    else if (a == "--source" && (v = value())) sources.push_back(v);
    else if (a == "--exclude" && (v = value())) excluded.insert(v);
    else if (a == "--seed" && (v = value())) settings.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
    else if (a == "--stage") stage = true;
    else if (a == "--allow-missing") settings.allowMissing = true;
    else return usage();
  }
  if (planPath.empty() || outDir.empty() || sources.empty()) return usage();

  std::ifstream in(planPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "pebbleway-pack: cannot read %s\n", planPath.c_str());
    return 1;
  }
  std::string planText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  pack::Plan plan;
  std::string error;
  if (!pack::parsePlan(planText, plan, error)) {
    std::fprintf(stderr, "pebbleway-pack: %s: %s\n", planPath.c_str(), error.c_str());
    return 1;
  }
  pack::PackOutput out;
  if (!pack::buildPack(plan, pack::directoryReader(sources), settings, out, error)) {
    std::fprintf(stderr, "pebbleway-pack: %s\n", error.c_str());
    return 1;
  }
  // Until every source exists the same warnings come on each build; a few
  // lines and a count are enough.
  const std::size_t shown = 5;
  for (std::size_t i = 0; i < out.warnings.size() && i < shown; ++i)
    std::fprintf(stderr, "pebbleway-pack: warning: %s\n", out.warnings[i].c_str());
  if (out.warnings.size() > shown)
    std::fprintf(stderr, "pebbleway-pack: warning: ... and %zu more\n", out.warnings.size() - shown);
  std::set<std::string> skipped = out.consumed;
  skipped.insert(excluded.begin(), excluded.end());
  if (stage && !pack::stageCopies(sources, skipped, outDir, error)) {
    std::fprintf(stderr, "pebbleway-pack: %s\n", error.c_str());
    return 1;
  }
  if (!pack::writeOutputs(out, outDir, error)) {
    std::fprintf(stderr, "pebbleway-pack: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
