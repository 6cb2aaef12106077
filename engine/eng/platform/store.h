#pragma once
// The persistent key/value store (progress, switches, remote settings) on
// SQLite in WAL mode. Every set is its own committed transaction: when the
// call returns the value is in the log and survives the process being killed.
// The fsync that makes it survive a power cut too runs right after on a
// worker (WalSyncer), so a set costs the frame no disk flush; flush() waits
// for it. A value the store already holds is not written again. A damaged or
// unreadable file never stops the game: it is logged, moved aside and
// replaced by an empty store.
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class WalSyncer;

class Store {
 public:
  static Store& instance();  // opens <writable>/store.db on first use

  // Opens (or creates) the store in `file`. A damaged or unreadable file is
  // logged and renamed to file + ".broken-<n>" (with its -wal/-shm companions),
  // and an empty store takes its place. Returns false only when no file could
  // be used at all; the store then lives in memory for this run.
  bool open(const std::string& file);
  // Starts opening <writable>/store.db on a worker, so that creating or
  // recovering the file overlaps the rest of the start-up; every use waits
  // for it. Does nothing when the store is open already.
  void openInBackground();
  // After close the next use opens <writable>/store.db again.
  void close();
  bool isOpen() const;
  std::string file() const;

  int getInt(const std::string& key, int def = 0);
  bool getBool(const std::string& key, bool def = false);
  float getFloat(const std::string& key, float def = 0);
  double getDouble(const std::string& key, double def = 0);
  std::string getString(const std::string& key, const std::string& def = "");

  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  void setFloat(const std::string& key, float value);
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);

  bool has(const std::string& key);
  void remove(const std::string& key);

  // Returns once every earlier set is on disk (synced), and folds the log
  // back into the main file.
  void flush();

  ~Store();

 private:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  bool openLocked(const std::string& file);
  bool tryOpen(const std::string& file, std::string& error, bool& busy);
  void closeLocked();
  void ensureOpen();
  // Fetches the value of `key`; false when absent. The caller reads the
  // column of getStmt_ and must reset it.
  bool fetch(const std::string& key);
  // True when `key` already holds exactly this value: setting it again would
  // only cost a synced commit (the game re-stores settings at every start).
  bool holdsInt(const std::string& key, long long value);
  bool holdsDouble(const std::string& key, double value);
  bool holdsText(const std::string& key, const std::string& value);
  bool step(sqlite3_stmt* stmt, const char* what, const std::string& key);

  std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* getStmt_ = nullptr;
  sqlite3_stmt* setStmt_ = nullptr;
  sqlite3_stmt* delStmt_ = nullptr;
  std::string file_;
  bool inMemory_ = false;
  std::unique_ptr<WalSyncer> syncer_;  // file stores only
  std::thread opener_;                 // openInBackground's worker
};

}  // namespace eng
