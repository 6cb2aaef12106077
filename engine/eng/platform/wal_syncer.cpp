/*
 * Moves fsync work onto one worker thread by counting requests. request() raises a counter and
 * wakes the worker, which copies the count, syncs with the mutex released and then publishes the
 * copy as done. wait() sleeps until the published number reaches the count it saw on entry.
 * Commits that arrive while a sync runs share the next one.
 */
#include "eng/platform/wal_syncer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "eng/base/log.h"

namespace eng {
namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool syncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // no log: nothing waits to be synced
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

WalSyncer::WalSyncer(std::string walPath, std::string mainFile)
    : wal_(std::move(walPath)), folder_(folderOf(wal_)), mainFile_(std::move(mainFile)) {
  // Started in the body, so the members that run() reads are already initialised.
  worker_ = std::thread([this] { run(); });
}

WalSyncer::~WalSyncer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void WalSyncer::request() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requested_;
  }
  wake_.notify_one();
}

void WalSyncer::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t target = requested_;
  done_.wait(lock, [&] { return synced_ >= target; });
}

uint64_t WalSyncer::syncs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return syncs_;
}

void WalSyncer::syncOnce() {
  struct stat st {};
  const bool exists = ::stat(wal_.c_str(), &st) == 0;
  if (!mainFile_.empty()) {
    if (!syncPath(mainFile_, O_RDONLY)) log("store: cannot sync %s (errno %d)", mainFile_.c_str(), errno);
    mainFile_.clear();
  }
  if (!syncPath(wal_, O_RDONLY)) log("store: cannot sync %s (errno %d)", wal_.c_str(), errno);
  // A log file created since the last sync needs its folder entry on disk too.
  if (exists && st.st_ino != lastInode_) {
    // The inode is remembered only after the folder sync succeeds, so a failed one is tried again
    // next round.
    if (syncPath(folder_, O_RDONLY | O_DIRECTORY)) lastInode_ = st.st_ino;
  }
}

void WalSyncer::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || requested_ > synced_; });
    if (requested_ == synced_ && stop_) break;
    // Copied before unlocking, because a commit requested during the fsync may have missed it. If
    // requested_ is 5 here and 7 afterwards, synced_ becomes 5 and the loop goes round again.
    const uint64_t target = requested_;
    lock.unlock();
    syncOnce();
    lock.lock();
    synced_ = target;
    ++syncs_;
    done_.notify_all();
  }
}

}  // namespace eng
