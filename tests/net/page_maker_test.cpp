// The page maker of the content server with a stand-in for the generator:
// one generation per page however many ask, the wait limit, failures and
// cut-off generations retried later, the queue bound, prefetching, and the
// partial files a killed run leaves.
#include "page_maker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "page_name.h"
#include "server_options.h"
#include "scratch.h"

namespace {

using namespace net_test;
namespace ps = pebbleway_server;
using Outcome = ps::PageMaker::Outcome;
using namespace std::chrono_literals;

// A playable page of its own for every page number, as a cached page must be.
std::string pageText(int page) { return fixturePage(page); }

// A generator stand-in that counts its calls and, while held, waits to be
// let go (or cancelled).
struct FakeGenerator {
  std::mutex mutex;
  std::condition_variable released;
  bool held = false;
  int failuresLeft = 0;
  bool hangUntilCancelled = false;
  std::map<int, int> calls;
  std::function<void()> afterMaking;  // run as a page is handed over

  ps::PageMaker::MakeFn fn() {
    return [this](int page, const std::atomic<bool>& cancel, std::string& why) -> std::optional<std::string> {
      std::unique_lock<std::mutex> lock(mutex);
      ++calls[page];
      // The real generator looks at cancel between levels; so does this.
      while (held && !cancel) released.wait_for(lock, 5ms);
      while (hangUntilCancelled && !cancel) {
        lock.unlock();
        std::this_thread::sleep_for(5ms);
        lock.lock();
      }
      if (cancel) return std::nullopt;
      if (failuresLeft > 0) {
        --failuresLeft;
        why = "no level found";
        return std::nullopt;
      }
      if (afterMaking) afterMaking();
      return pageText(page);
    };
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      held = false;
    }
    released.notify_all();
  }
  int callsOf(int page) {
    std::lock_guard<std::mutex> lock(mutex);
    return calls[page];
  }
};

class PageMakerTest : public testing::Test {
 protected:
  // Returns a maker that has been started. Any cacheDir in the options is replaced by the scratch
  // folder, so a test that needs another folder has to build its maker itself.
  std::unique_ptr<ps::PageMaker> make(ps::GenerationOptions o = {}) {
    o.cacheDir = dir / "cache";
    auto maker = std::make_unique<ps::PageMaker>(o, fake.fn(), [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex);
      log += line + "\n";
    });
    std::string error;
    EXPECT_TRUE(maker->start(error)) << error;
    return maker;
  }
  // Reads the file itself and does not ask the maker, since a request could start a generation.
  // The tests take an empty result to mean that nothing is stored.
  std::string cached(int page) { return readFile(dir / ("cache/" + ps::pageFileName(page))); }
  std::string logText() {
    std::lock_guard<std::mutex> lock(logMutex);
    return log;
  }

  TempDir dir{"maker"};
  FakeGenerator fake;
  std::mutex logMutex;
  std::string log;
};

TEST_F(PageMakerTest, ManyClientsAtOnceGetOneGeneration) {
  fake.held = true;
  auto maker = make();
  // Filled with a value the test does not accept, so a client that never wrote its result would
  // show. Each thread writes its own element and is joined before the read, so no lock is needed.
  std::vector<Outcome> outcomes(12, Outcome::Refused);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < outcomes.size(); ++i) clients.emplace_back([&, i] { outcomes[i] = maker->request(70); });
  // Gives the clients time to pile up on the held generation. One that comes later finds the page
  // cached and the count is still 1, so a slow machine cannot fail the test.
  std::this_thread::sleep_for(50ms);
  fake.release();
  for (std::thread& t : clients) t.join();
  for (Outcome o : outcomes) EXPECT_EQ(o, Outcome::Ready);
  EXPECT_EQ(fake.callsOf(70), 1);
  EXPECT_EQ(cached(70), pageText(70));
  // Once there it is served from the cache, never made again.
  EXPECT_EQ(maker->request(70), Outcome::Ready);
  EXPECT_EQ(fake.callsOf(70), 1);
}

TEST_F(PageMakerTest, AClientWaitsNoLongerThanTheWaitLimit) {
  fake.held = true;
  ps::GenerationOptions o;
  o.wait = 100ms;
  auto maker = make(o);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(maker->request(80), Outcome::Pending);
  // The bound is far above the 100 ms wait to allow for a loaded machine, yet a request that
  // waited for the held generator would never return in time.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  EXPECT_EQ(cached(80), "");
  fake.release();
  // The generation went on; a later request finds the page.
  for (int i = 0; i < 500 && maker->request(80) != Outcome::Ready; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(cached(80), pageText(80));
  EXPECT_EQ(fake.callsOf(80), 1);
}

TEST_F(PageMakerTest, FailedAndCutOffGenerationsAreTriedAgainLater) {
  struct Case {
    const char* name;
    bool fail, hang;
    const char* logged;
  };
  const Case cases[] = {
      {"the generator finds no page", true, false, "no level found"},
      {"the generation runs past its limit", false, true, "cut off"},
  };
  int page = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one cache folder and one generator, so each takes a new page, 91 and then
    // 92. A repeated number would be found in the cache, with its calls already counted.
    ++page;
    fake.failuresLeft = c.fail ? 1 : 0;
    fake.hangUntilCancelled = c.hang;
    ps::GenerationOptions o;
    // The default wait must outlast this limit, or the hanging case would return Pending before
    // the generation is cut off and Failed can be told.
    o.timeLimit = 150ms;
    auto maker = make(o);
    EXPECT_EQ(maker->request(page), Outcome::Failed);
    EXPECT_EQ(cached(page), "");
    EXPECT_NE(logText().find("page " + std::to_string(page) + " not generated (" + c.logged), std::string::npos)
        << logText();
    fake.hangUntilCancelled = false;
    EXPECT_EQ(maker->request(page), Outcome::Ready);
    EXPECT_EQ(cached(page), pageText(page));
    EXPECT_EQ(fake.callsOf(page), 2);
  }
}

TEST_F(PageMakerTest, OutOfRangeAndOverfullQueueAreRefused) {
  fake.held = true;
  ps::GenerationOptions o;
  o.pageLimit = 500;
  o.workers = 1;
  o.queueLimit = 2;
  // With no wait, request() returns as soon as the page is queued, so this one thread can fill the
  // queue while the generator is held.
  o.wait = 0ms;
  auto maker = make(o);
  for (int page : {-1, 0, o.firstPage - 1, 501}) EXPECT_EQ(maker->request(page), Outcome::Refused) << page;
  // One page runs and two wait; a fourth has no room.
  EXPECT_EQ(maker->request(100), Outcome::Pending);
  // Page 100 must have left the queue for the worker first. If it still held one of the two
  // places, 102 would be refused in place of 103.
  for (int i = 0; i < 200 && fake.callsOf(100) == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(maker->request(101), Outcome::Pending);
  EXPECT_EQ(maker->request(102), Outcome::Pending);
  EXPECT_EQ(maker->request(103), Outcome::Refused);
  fake.release();
}

TEST_F(PageMakerTest, PrefetchMakesThePageWithoutAClient) {
  auto maker = make();
  maker->prefetch(120);
  // prefetch() gives no result to wait for, so the file is polled, for about 5 seconds at most.
  for (int i = 0; i < 500 && cached(120).empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(cached(120), pageText(120));
  maker->prefetch(120);
  EXPECT_EQ(maker->request(120), Outcome::Ready);
  EXPECT_EQ(fake.callsOf(120), 1);
  const int pastLimit = ps::GenerationOptions{}.pageLimit + 1;
  maker->prefetch(pastLimit);
  EXPECT_EQ(maker->request(pastLimit), Outcome::Refused);
  EXPECT_EQ(fake.callsOf(pastLimit), 0);
}

// A partial file older than the generation limit is a killed run's; a
// younger one may be another server's, writing into the same folder now.
TEST_F(PageMakerTest, StartRemovesOnlyStalePartialFilesAndKeepsPages) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "cache");
  const std::string stale = dir / "cache/.page_77.txt.partial-4242";
  const std::string young = dir / "cache/.page_79.txt.partial-1-abcdef";
  writeFile(stale, "{\"list\":[{\"id\":1,");
  writeFile(young, "{\"list\":[{\"id\":1,");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(10));
  writeFile(dir / "cache/page_78.txt", pageText(78));
  ps::GenerationOptions o;
  o.timeLimit = 60s;
  auto maker = make(o);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_EQ(cached(78), pageText(78));
  EXPECT_EQ(maker->request(78), Outcome::Ready);
  EXPECT_EQ(fake.callsOf(78), 0);
}

// A cached page cut short or emptied (a full disk, a hand edit) is moved
// aside and made again, never served; a sound one is read once.
TEST_F(PageMakerTest, ADamagedCachedPageIsMovedAsideAndMadeAgain) {
  namespace fs = std::filesystem;
  fs::create_directories(dir / "cache");
  writeFile(dir / "cache/page_81.txt", "");
  writeFile(dir / "cache/page_82.txt", pageText(82).substr(0, 100));
  writeFile(dir / "cache/page_83.txt", pageText(83));
  auto maker = make();
  for (int page : {81, 82}) {
    EXPECT_EQ(maker->request(page), Outcome::Ready) << page;
    EXPECT_EQ(cached(page), pageText(page)) << page;
    EXPECT_EQ(fake.callsOf(page), 1) << page;
  }
  EXPECT_EQ(maker->request(83), Outcome::Ready);
  EXPECT_EQ(fake.callsOf(83), 0);
  int movedAside = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(dir / "cache"))
    movedAside += e.path().filename().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(movedAside, 2);
  // Damaged again after it was found sound: the new size is read again.
  writeFile(dir / "cache/page_83.txt", "{}");
  EXPECT_EQ(maker->request(83), Outcome::Ready);
  EXPECT_EQ(cached(83), pageText(83));
}

// A page that cannot be written (a full or read-only disk) is not made
// again on every request: its generation costs a core each time.
TEST_F(PageMakerTest, AFailedWriteBacksOffThatPage) {
  namespace fs = std::filesystem;
  auto maker = make();
  fake.afterMaking = [this] { fs::remove_all(dir / "cache"); };
  EXPECT_EQ(maker->request(90), Outcome::Failed);
  EXPECT_EQ(maker->request(90), Outcome::BackingOff);
  EXPECT_EQ(maker->request(90), Outcome::BackingOff);
  maker->prefetch(90);
  EXPECT_EQ(fake.callsOf(90), 1);
  // Another page is not held back by it.
  fake.afterMaking = nullptr;
  fs::create_directories(dir / "cache");
  EXPECT_EQ(maker->request(91), Outcome::Ready);
}

TEST_F(PageMakerTest, AnUnusableCacheFolderIsRefusedAtStart) {
  writeFile(dir / "file", "x");
  ps::GenerationOptions o;
  o.cacheDir = dir / "file";
  // Built here and not with make(), which would put its own cacheDir in and expect the start to
  // succeed. A regular file stands where the folder should go.
  ps::PageMaker maker(o, fake.fn(), nullptr);
  std::string error;
  EXPECT_FALSE(maker.start(error));
  EXPECT_NE(error.find("cannot be made"), std::string::npos) << error;
}

TEST_F(PageMakerTest, StopLetsWaitingClientsGo) {
  fake.held = true;
  ps::GenerationOptions o;
  // Far longer than the 5 seconds allowed below, so a quick return can only come from stop() and
  // not from the wait running out.
  o.wait = 30s;
  auto maker = make(o);
  // Starts as the one value the test rejects, so a client that left without storing a result would
  // be noticed.
  Outcome outcome = Outcome::Ready;
  std::thread client([&] { outcome = maker->request(130); });
  for (int i = 0; i < 200 && fake.callsOf(130) == 0; ++i) std::this_thread::sleep_for(5ms);
  const auto t0 = std::chrono::steady_clock::now();
  maker->stop();
  client.join();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
  EXPECT_NE(outcome, Outcome::Ready);
  EXPECT_EQ(cached(130), "");
}

TEST(GenerationOptions, CommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    const char* error;  // part of the message when refused
  };
  // Several cases sit on the edge of a range: 4294967296 is 2 to the power 32, one more than 32
  // unsigned bits hold. "nan" needs its own case because each ordered comparison with it is false,
  // so a test for too small or too large lets it through.
  const Case cases[] = {
      {{"--cache", "/tmp/c", "--content-seed", "7", "--page-limit", "500", "--generators", "3", "--generate-wait",
        "0.5", "--generate-limit", "30"},
       true, ""},
      {{"--content-seed", "-1"}, false, "bad content seed"},
      {{"--content-seed", "4294967296"}, false, "bad content seed"},
      {{"--page-limit", "60"}, false, "bad page limit"},
      {{"--page-limit", "12x"}, false, "bad page limit"},
      {{"--generators", "0"}, false, "bad generator count"},
      {{"--generate-wait", "abc"}, false, "bad generation wait"},
      {{"--generate-wait", "nan"}, false, "bad generation wait"},
      {{"--generate-wait", "61"}, false, "bad generation wait"},
      {{"--generate-limit", "0"}, false, "bad generation limit"},
      {{"--cache"}, false, "needs a value"},
  };
  for (const Case& c : cases) {
    // The program name and --pages are given in each case, so a refusal can only come from the
    // arguments under test.
    std::vector<const char*> argv{"pebbleway-server", "--pages", "/tmp/p"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ps::ServerOptions options;
    std::string error;
    const ps::OptionsResult r = ps::parseServerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    EXPECT_EQ(r == ps::OptionsResult::Run, c.ok) << c.args[0] << " " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
    if (c.ok) {
      EXPECT_EQ(options.generation.cacheDir, "/tmp/c");
      EXPECT_EQ(options.generation.contentSeed, 7u);
      EXPECT_EQ(options.generation.pageLimit, 500);
      EXPECT_EQ(options.generation.workers, 3);
      // The option is in seconds and may have a fraction: "0.5" has to arrive as 500 ms and not be
      // cut to 0.
      EXPECT_EQ(options.generation.wait, 500ms);
      EXPECT_EQ(options.generation.timeLimit, 30s);
    }
  }
}

}  // namespace
