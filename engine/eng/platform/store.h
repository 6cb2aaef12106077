#pragma once
// The persistent key/value store (progress, switches, remote settings) on
// SQLite in WAL mode. Every set is its own committed transaction: when the
// call returns the value is in the log and survives the process being killed.
// The fsync that makes it survive a power cut too runs right after on a
// worker (WalSyncer), so a set costs the frame no disk flush; flush() waits
// for it. A value the store already holds is not written again. A damaged
// file never stops the game: it is logged, moved aside and replaced by an
// empty store. A disk that takes no writes (full, read-only, failing) is no
// damage: the file stays, is read as it is, and what is set meanwhile is held
// in memory and written as soon as the disk takes writes again.
#include <atomic>
#include <map>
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

  // Opens (or creates) the store in `file`. A file SQLite reports as not a
  // database or that fails its integrity check is logged and renamed to
  // file + ".broken-<n>" (with its -wal/-shm companions), and an empty store
  // takes its place. A file that can not be opened for writing is kept and
  // read as it is; returns false then, and the store holds what is set in
  // memory until the file takes writes.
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
  // Values held in memory too: also a try to write those the disk refused.
  void flush();

  // True once after saving began to fail (the game tells the player).
  bool takeSaveTrouble();
  // Sets and removes the disk has not taken yet.
  size_t unsavedCount();

  ~Store();

 private:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // One stored value with its SQLite type; type 0 marks a removal.
  struct Value {
    int type = 0;
    long long i = 0;
    double d = 0;
    std::string text;
  };

  bool openLocked(const std::string& file);
  // On failure `rc` is SQLite's code for why.
  bool tryOpen(const std::string& file, std::string& error, int& rc);
  // Fills the open in-memory store with what `file` holds, read without
  // writing anything.
  void loadReadOnly(const std::string& file);
  void closeLocked();
  void ensureOpen();
  // Fetches the value of `key`, the unsaved ones first; false when absent.
  // A number's text is only made when asked for.
  bool fetch(const std::string& key, Value& out, bool numbersAsText = false);
  void put(const std::string& key, const Value& value);
  bool write(const std::string& key, const Value& value);
  // Writes what waits in pending_; true when nothing waits any more.
  bool writePending();
  // Switches from the in-memory copy to the file once it opens for writing.
  bool reopenFile();
  void noteTrouble(const std::string& what, const std::string& why);

  std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* getStmt_ = nullptr;
  sqlite3_stmt* setStmt_ = nullptr;
  sqlite3_stmt* delStmt_ = nullptr;
  std::string file_;
  bool inMemory_ = false;
  bool readCopy_ = false;  // db_ is an in-memory copy of file_, which refused writes
  std::map<std::string, Value> pending_;  // what the disk has not taken yet
  bool troubleLogged_ = false;
  std::atomic<bool> troubleUnseen_{false};
  std::unique_ptr<WalSyncer> syncer_;  // file stores only
  std::thread opener_;                 // openInBackground's worker
};

}  // namespace eng
