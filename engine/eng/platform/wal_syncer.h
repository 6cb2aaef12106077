#pragma once
// Makes a SQLite write-ahead log power-safe off the calling thread. The
// store commits with synchronous=NORMAL, so a commit is in the log (and
// survives the process being killed) as soon as it returns; this worker then
// fsyncs the log, and the folder when the log file is new, so the commit also
// survives a power cut a moment later. `wait` blocks until every commit
// requested before it is on disk.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace eng {

class WalSyncer {
 public:
  // `mainFile`, when given, is synced too with the first request: a store
  // created without synced writes has its main file on disk that way.
  explicit WalSyncer(std::string walPath, std::string mainFile = "");
  ~WalSyncer();  // syncs what is still pending, then stops
  WalSyncer(const WalSyncer&) = delete;
  WalSyncer& operator=(const WalSyncer&) = delete;

  // A commit has just gone into the log.
  void request();
  // Returns once every earlier request has been synced.
  void wait();
  // Syncs done so far (for tests).
  uint64_t syncs() const;

 private:
  void run();
  void syncOnce();

  const std::string wal_, folder_;
  std::string mainFile_;  // synced once, then cleared
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t requested_ = 0, synced_ = 0, syncs_ = 0;
  bool stop_ = false;
  ino_t lastInode_ = 0;  // the log file whose folder entry is already synced
  std::thread worker_;
};

}  // namespace eng
