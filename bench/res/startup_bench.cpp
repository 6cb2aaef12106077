// How long Res::initRes keeps the main thread (the resource share of the
// time to the first frame), with a full sound pack to extract and with none. The extraction runs on the worker, so the two
// should differ by no more than noise. Each iteration starts from an empty
// writable directory, the first start of a fresh install.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "shared/run_folder.h"
#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "pack/packer.h"
#include "res/res.h"
#include "res/res_default.h"

namespace {

namespace fs = std::filesystem;

pack::Bytes noise(std::size_t n, unsigned seed) {
  pack::Bytes b(n);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& c : b) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<unsigned char>(x);
  }
  return b;
}

// The game's own plan over stand-in sources: 31 sounds of 40 KB, texts, and
// pictures that are plain files (decoding is not part of initRes).
std::string makeAssets(const fs::path& root, bool withSounds) {
  const std::string dir = (root / "assets").string();
  pack::Plan plan;
  std::string error;
  std::string text;
  for (int i = 0; i < ResDefault::kStringCount; ++i) text += "text " + std::to_string(i) + "\n";
  std::string planText = "text default t.txt\ntext vn t.txt\n";
  for (int i = 0; i < ResDefault::kImageCount; ++i) planText += std::string("image ") + ResDefault::R_Img[i] + " plain\n";
  if (withSounds) {
    for (int i = 0; i < ResDefault::kSoundCount; ++i)
      planText += std::string("sound ") + ResDefault::R_Sound[i] +
                  (i % 5 == 0 ? " sliced datar/a" + std::to_string(i) + ".dat datar/b" + std::to_string(i) + ".dat\n"
                              : " shared datar/shared.dat\n");
  }
  pack::parsePlan(planText, plan, error);
  auto reader = [&](const std::string& p) -> std::optional<pack::Bytes> {
    if (p == "t.txt") return pack::Bytes(text.begin(), text.end());
    return noise(40 * 1024, unsigned(p.size()));
  };
  pack::PackOutput out;
  if (!pack::buildPack(plan, reader, {}, out, error)) return "";
  for (const auto& [name, bytes] : out.files) {
    fs::create_directories((fs::path(dir) / name).parent_path());
    std::ofstream(fs::path(dir) / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return dir;
}

void BM_InitRes(benchmark::State& state) {
  bool withSounds = state.range(0) != 0;
  const RunFolder folder("pebbleway-res-bench");
  const std::string assets = makeAssets(folder.path(), withSounds);
  const std::string writable = (folder.path() / "writable").string();
  eng::setLogQuiet(true);
  eng::Files::instance().setAssetRoots({assets + "/"});
  eng::Files::instance().setWritablePath(writable);
  for (auto _ : state) {
    Res::initRes(0);
    state.PauseTiming();
    Res::getInstance()->joinSoundThread();
    fs::remove_all(fs::path(writable) / "sound");
    // Lets the disk settle after the synced writes and removals of the
    // extraction, which would otherwise slow the next iteration's reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    state.ResumeTiming();
  }
  state.SetLabel(withSounds ? "sound pack" : "no sound pack");
  eng::Files::instance().setAssetRoots({});
}
// A fixed count: every iteration also waits, untimed, for a full extraction.
BENCHMARK(BM_InitRes)->Arg(0)->Arg(1)->Iterations(40)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
