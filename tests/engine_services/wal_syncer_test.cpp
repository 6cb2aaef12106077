// The worker that makes the store's log power-safe: every request is synced,
// wait returns only after the requests before it, a missing log is no error.
#include "eng/platform/wal_syncer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support.h"

namespace {

using eng::WalSyncer;
using svc_test::TempDir;

TEST(WalSyncer, WaitReturnsAfterEveryEarlierRequestIsSynced) {
  TempDir tmp;
  const std::string wal = tmp / "store.db-wal";
  std::ofstream(wal) << "log";
  WalSyncer syncer(wal);
  syncer.wait();  // nothing pending: returns at once
  EXPECT_EQ(syncer.syncs(), 0u);
  for (int i = 0; i < 50; ++i) syncer.request();
  syncer.wait();
  // Requests that pile up while a sync runs share the next one.
  EXPECT_GE(syncer.syncs(), 1u);
  EXPECT_LE(syncer.syncs(), 50u);
  const uint64_t done = syncer.syncs();
  syncer.request();
  syncer.wait();
  EXPECT_EQ(syncer.syncs(), done + 1);
}

TEST(WalSyncer, AMissingLogIsNothingToSync) {
  TempDir tmp;
  WalSyncer syncer(tmp / "nothing-wal");
  syncer.request();
  syncer.wait();
  EXPECT_EQ(syncer.syncs(), 1u);
}

}  // namespace
