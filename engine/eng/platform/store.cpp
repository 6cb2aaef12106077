/*
 * Keeps settings as key and value rows in one SQLite table. Getters go through fetch, which looks
 * at pending_ before the database; setters go through put, which writes at once or, when refused,
 * leaves the value in pending_. If the file can not be used, openLocked puts an in-memory copy in
 * its place, and writePending tries the file again at later puts and flushes. Commits reach the
 * log file only, and syncer_ brings them to disk. The helpers without a lock of their own rely on
 * the caller holding mutex_.
 */
#include "eng/platform/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "eng/base/log.h"
#include "eng/platform/files.h"
#include "eng/platform/wal_syncer.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Only what SQLite itself calls damage lets a file be moved aside. A file in
// use, a full disk, a read-only folder or a failing write say nothing about
// the file, and moving it would lose the player's progress.
bool isDamage(int rc) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A file name as a SQLite URI path.
std::string uriPath(const std::string& file) {
  std::string out;
  for (char ch : file) {
    // In a URI '?' starts the parameters, '#' ends the path and '%' starts an escape, so "a?b"
    // becomes "a%3Fb".
    if (ch == '%' || ch == '?' || ch == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(ch));
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// Describes the step that failed; the code decides whether the file may be moved aside.
struct OpenError {
  int rc = SQLITE_OK;
  std::string message;
};

// Runs a pragma or statement and returns the first column of its first row.
bool queryText(sqlite3* db, const char* sql, std::string& out, OpenError& err) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      // Copied at once, because the text belongs to the statement and goes with it.
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      // A statement that yields no row, such as CREATE TABLE, is a success with empty text.
      out.clear();
      rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) {
    err.rc = rc;
    err.message = std::string(sql) + ": " + sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_OK;
}

// The whole text must be a number: "12" passes, "12px" and "" do not, and neither does one too
// large for long long. On false, out is left alone. errno is cleared first because strtoll sets it
// only on failure.
bool parseLong(const char* text, long long& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = v;
  return true;
}

// The same rules as parseLong; "1e999" fails as out of range.
bool parseDouble(const char* text, double& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = v;
  return true;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int clampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Takes the first free number: with "store.db.broken-1" present the result ends in "-2". A log
// left under a name also rules it out, so that it is not overwritten.
std::string asideName(const std::string& file) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    std::string name = file + ".broken-" + std::to_string(n);
    if (!fs::exists(name, ec) && !fs::exists(name + "-wal", ec)) return name;
  }
}

}  // namespace

Store& Store::instance() {
  static Store store;
  return store;
}

// Closing also joins the opener thread; destroying a std::thread that was not joined would end the
// program.
Store::~Store() { close(); }

void Store::openInBackground() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // opener_ stays joinable until close joins it, so a second call starts nothing.
  if (db_ || opener_.joinable()) return;
  const std::string file = Files::instance().writablePath() + "store.db";
  opener_ = std::thread([this, file] {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Another call may have taken the lock first and opened the store itself; this thread then has
    // nothing to do.
    if (!db_) openLocked(file);
  });
}

// False still leaves a store to work with, normally the in-memory one.
bool Store::open(const std::string& file) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return openLocked(file);
}

// Expects db_ and the statements to be null. On true they are all ready for use; on false
// closeLocked has undone every step, and error and rcOut tell why.
bool Store::tryOpen(const std::string& file, std::string& error, int& rcOut) {
  rcOut = SQLITE_OK;
  OpenError err;
  // A store that does not exist yet holds nothing to lose: it is set up
  // without waiting for the disk, and the syncer puts it there afterwards.
  struct stat before {};
  // Has to be settled before the open below, which creates a missing file. An empty file counts as
  // fresh too.
  const bool fresh = file != ":memory:" && (::stat(file.c_str(), &before) != 0 || before.st_size == 0);
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    err.rc = rc;
    // SQLite usually hands out a connection even when opening fails, and it holds the fuller
    // message; without one only the code can be described.
    err.message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  } else {
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for another connection's lock before giving up as busy.
    sqlite3_busy_timeout(db_, 2000);
    std::string mode, check;
    // The synchronous level comes first so that the later steps run under it. The chain stops at
    // the first failure, which err then describes, and quick_check comes last so that check keeps
    // its answer.
    bool ok = queryText(db_, fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL", check, err) &&
              queryText(db_, "PRAGMA journal_mode=WAL", mode, err) &&
              queryText(db_, "PRAGMA quick_check", check, err);
    // quick_check reports damage as a row of text, not as an error code; the code set here lets
    // isDamage recognize it.
    if (ok && check != "ok") {
      ok = false;
      err.rc = SQLITE_CORRUPT;
      err.message = "integrity check: " + check;
    }
    // SQLite quietly opens a file it may not write read-only; such a
    // connection would refuse every set for the rest of the run, even once
    // the file may be written again.
    if (ok && sqlite3_db_readonly(db_, "main") == 1) {
      ok = false;
      err.rc = SQLITE_READONLY;
      err.message = "the file opens read-only";
    }
    // An in-memory store (the last resort) has no journal file to speak of.
    if (ok && mode != "wal" && file != ":memory:") {
      // The syncer works on the "-wal" file, so any other journal mode is refused. The code is not
      // one of damage, so the file stays where it is.
      ok = false;
      err.rc = SQLITE_CANTOPEN;
      err.message = "journal mode stays " + mode;
    }
    std::string none;
    // Column v has no declared type, so SQLite keeps each value in the type it was bound with; the
    // getters choose by that type.
    ok = ok && queryText(db_, "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY NOT NULL, v) WITHOUT ROWID",
                         none, err);
    const char* sqls[3] = {"SELECT v FROM kv WHERE k = ?1",
                           "INSERT INTO kv (k, v) VALUES (?1, ?2) ON CONFLICT (k) DO UPDATE SET v = excluded.v",
                           "DELETE FROM kv WHERE k = ?1"};
    // Same order as the SQL texts above.
    sqlite3_stmt** stmts[3] = {&getStmt_, &setStmt_, &delStmt_};
    for (int i = 0; ok && i < 3; ++i) {
      rc = sqlite3_prepare_v3(db_, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, stmts[i], nullptr);
      if (rc != SQLITE_OK) {
        ok = false;
        err.rc = rc;
        err.message = sqlite3_errmsg(db_);
      }
    }
    // An existing file and its log are set up under synchronous=FULL; from
    // here on a commit only writes the log, and the syncer flushes it to disk.
    if (ok && file != ":memory:") {
#if defined(__EMSCRIPTEN__)
      (void)0;  // the browser keeps files in memory and persists them itself
#else
      ok = queryText(db_, "PRAGMA synchronous=NORMAL", check, err);
      // An in-memory store gets no syncer, which is why syncer_ is tested before each use. A fresh
      // store passes its main file as well, since nothing of it was synced during setup.
      if (ok) syncer_ = std::make_unique<WalSyncer>(file + "-wal", fresh ? file : "");
      if (ok && fresh) syncer_->request();
#endif
    }
    if (ok) return true;
  }
  // The reason is already copied into err, so the connection can go.
  closeLocked();
  error = err.message;
  rcOut = err.rc;
  return false;
}

// Needs the in-memory store open already: the rows go into it through setStmt_.
void Store::loadReadOnly(const std::string& file) {
  // Read-only first; when even that needs a write (a WAL file wants its
  // shared-memory file), the main file alone, leaving any log for later.
  const std::string uris[2] = {"file:" + uriPath(file) + "?mode=ro", "file:" + uriPath(file) + "?immutable=1"};
  for (const std::string& uri : uris) {
    sqlite3* ro = nullptr;
    bool ok = sqlite3_open_v2(uri.c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    sqlite3_stmt* rows = nullptr;
    ok = ok && sqlite3_prepare_v2(ro, "SELECT k, v FROM kv", -1, &rows, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE, copied = 0;
    while (ok && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
      // Binding the column value directly carries its type over, so an integer stays an integer.
      sqlite3_bind_value(setStmt_, 1, sqlite3_column_value(rows, 0));
      sqlite3_bind_value(setStmt_, 2, sqlite3_column_value(rows, 1));
      sqlite3_step(setStmt_);
      sqlite3_reset(setStmt_);
      ++copied;
    }
    sqlite3_clear_bindings(setStmt_);
    // Only a scan that reached the last row counts; an error midway makes the attempt fail.
    ok = ok && rc == SQLITE_DONE;
    const std::string why = ro ? sqlite3_errmsg(ro) : "out of memory";
    sqlite3_finalize(rows);
    sqlite3_close_v2(ro);
    if (ok) {
      log("store: read %d values from %s as it is%s", copied, file.c_str(),
          &uri == &uris[0] ? "" : " (without its log)");
      return;
    }
    // Rows from a broken-off attempt are dropped, so the second one starts from an empty table.
    sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr);
    if (&uri == &uris[1]) log("store: can not read %s either (%s)", file.c_str(), why.c_str());
  }
}

// Tries up to three stores in turn: the file, an empty file after a damaged one was moved aside,
// and a copy in memory. Only the first two return true.
bool Store::openLocked(const std::string& file) {
  closeLocked();
  file_ = file;
  inMemory_ = false;
  readCopy_ = false;
  pending_.clear();
  troubleLogged_ = false;

  std::error_code ec;
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string error;
  int rc = SQLITE_OK;
  if (tryOpen(file, error, rc)) return true;

  if (isDamage(rc) && (fs::exists(file, ec) || fs::is_symlink(file, ec))) {
    std::string aside = asideName(file);
    std::error_code mv;
    fs::rename(file, aside, mv);
    if (!mv) {
      // The log and shared-memory files move along under matching names, such as
      // "store.db.broken-1-wal". The old log stays with its own database and does not meet the new
      // one.
      for (const char* companion : {"-wal", "-shm"}) {
        std::error_code cec;
        if (fs::exists(file + companion, cec)) fs::rename(file + companion, aside + companion, cec);
      }
      log("store: %s is damaged (%s); moved it to %s and started an empty store", file.c_str(),
          error.c_str(), aside.c_str());
      std::string again;
      if (tryOpen(file, again, rc)) return true;
      error = again;
    } else {
      log("store: %s is damaged (%s) and can not be moved aside (%s)", file.c_str(), error.c_str(),
          mv.message().c_str());
    }
  }

  log("store: can not use %s (%s); keeping the file and holding settings in memory until it takes writes",
      file.c_str(), error.c_str());
  std::string memError;
  if (!tryOpen(":memory:", memError, rc)) log("store: can not open an in-memory store either (%s)", memError.c_str());
  // inMemory_ keeps flush from checkpointing, and readCopy_ makes writePending try the file again.
  inMemory_ = true;
  readCopy_ = true;
  if (setStmt_) loadReadOnly(file);
  // The trouble was just logged, so noteTrouble stays quiet; the other flag still lets
  // takeSaveTrouble report it.
  troubleLogged_ = true;
  troubleUnseen_ = true;
  return false;
}

void Store::close() {
  // Joined before the lock is taken: the opener thread needs the same mutex, and waiting for it
  // while holding the lock would never end.
  if (opener_.joinable()) opener_.join();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The last attempt to save what waits, which includes reopening the file.
  if (!writePending() && !pending_.empty())
    log("store: %zu values could not be saved to %s and are lost", pending_.size(), file_.c_str());
  pending_.clear();
  readCopy_ = false;
  closeLocked();
  file_.clear();
}

// Also works on a half-opened store, since SQLite accepts null statements. They are finalized
// before the connection they belong to.
void Store::closeLocked() {
  syncer_.reset();  // what is still pending gets synced first
  sqlite3_finalize(getStmt_);
  sqlite3_finalize(setStmt_);
  sqlite3_finalize(delStmt_);
  getStmt_ = setStmt_ = delStmt_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// True for the in-memory store as well.
bool Store::isOpen() const { return db_ != nullptr; }

std::string Store::file() const { return file_; }

// The first access opens the default file, and so does one that comes after close.
void Store::ensureOpen() {
  if (db_) return;
  openLocked(Files::instance().writablePath() + "store.db");
}

// True means the key exists. A stored null counts, with type SQLITE_NULL, so has says yes while
// the getters return their default.
bool Store::fetch(const std::string& key, Value& out, bool numbersAsText) {
  ensureOpen();
  auto held = pending_.find(key);
  if (held != pending_.end()) {
    out = held->second;
    // Type 0 is a removal still waiting: the key reads as absent although the file may still hold
    // it.
    return out.type != 0;
  }
  if (!getStmt_) return false;
  sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(getStmt_);
  const bool found = rc == SQLITE_ROW && sqlite3_column_type(getStmt_, 0) != SQLITE_NULL;
  if (found) {
    out.type = sqlite3_column_type(getStmt_, 0);
    out.i = sqlite3_column_int64(getStmt_, 0);
    out.d = sqlite3_column_double(getStmt_, 0);
    // Numbers are turned into text only for getString. The type is read before, because SQLite
    // leaves it undefined after a conversion.
    if (numbersAsText || (out.type != SQLITE_INTEGER && out.type != SQLITE_FLOAT)) {
      const unsigned char* text = sqlite3_column_text(getStmt_, 0);
      out.text.assign(text ? reinterpret_cast<const char*>(text) : "",
                      text ? static_cast<size_t>(sqlite3_column_bytes(getStmt_, 0)) : 0);
    }
  } else if (rc == SQLITE_ROW) {
    out = Value{SQLITE_NULL};
  } else if (rc != SQLITE_DONE) {
    log("store: get %s failed: %s", key.c_str(), sqlite3_errmsg(db_));
  }
  // Ends the read; a statement left on its row would keep a read transaction open.
  sqlite3_reset(getStmt_);
  return found || rc == SQLITE_ROW;
}

int Store::getInt(const std::string& key, int def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Value v;
  if (!fetch(key, v)) return def;
  switch (v.type) {
    case SQLITE_INTEGER:
      return clampToInt(v.i);
    case SQLITE_FLOAT:
      // Cuts toward zero, 2.9 giving 2; infinities give the default.
      return std::isfinite(v.d) ? clampToInt(static_cast<long long>(v.d)) : def;
    case SQLITE_TEXT: {
      long long n;
      // "42" gives 42, while "4.5" is not a whole number and gives the default.
      if (parseLong(v.text.c_str(), n)) return clampToInt(n);
      if (v.text == "true") return 1;
      if (v.text == "false") return 0;
      return def;
    }
    default:
      return def;
  }
}

bool Store::getBool(const std::string& key, bool def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Value v;
  if (!fetch(key, v)) return def;
  switch (v.type) {
    case SQLITE_INTEGER:
      return v.i != 0;
    case SQLITE_FLOAT:
      return v.d != 0;
    case SQLITE_TEXT:
      // Text is taken more strictly than numbers: an integer 2 is true, the text "2" gives the
      // default.
      if (v.text == "true" || v.text == "1") return true;
      if (v.text == "false" || v.text == "0") return false;
      return def;
    default:
      return def;
  }
}

double Store::getDouble(const std::string& key, double def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Value v;
  if (!fetch(key, v)) return def;
  switch (v.type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      // SQLite reads an integer as a double too, and setInt fills d for held values.
      return v.d;
    case SQLITE_TEXT: {
      double d;
      return parseDouble(v.text.c_str(), d) ? d : def;
    }
    default:
      return def;
  }
}

// A float widens to double without loss, so a finite value from setFloat comes back unchanged.
float Store::getFloat(const std::string& key, float def) {
  return static_cast<float>(getDouble(key, def));
}

std::string Store::getString(const std::string& key, const std::string& def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Value v;
  if (!fetch(key, v, true) || v.type == SQLITE_NULL) return def;
  return v.text;
}

// The one way in for sets and removals; type 0 stands for a removal.
void Store::put(const std::string& key, const Value& value) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureOpen();
  if (!setStmt_) return;
  // A value the store already holds is not written again.
  Value held;
  const bool has = fetch(key, held);
  // Removing an absent key is skipped. The types must match too, so an integer 1 replaces the text
  // "1". Doubles are compared bit by bit, which makes 0.0 and -0.0 different.
  if (value.type == 0 ? !has
                      : has && held.type == value.type &&
                            (value.type == SQLITE_INTEGER  ? held.i == value.i
                             : value.type == SQLITE_FLOAT ? std::memcmp(&held.d, &value.d, sizeof held.d) == 0
                                                          : held.text == value.text))
    return;
  // Earlier refused values go first, so the file never holds a newer value
  // under an older one.
  if (writePending() && write(key, value)) {
    if (syncer_) syncer_->request();
    return;
  }
  // One entry per key, so repeated sets of a waiting key keep just the newest value.
  pending_[key] = value;
  noteTrouble(key, readCopy_ ? "the file does not open for writing" : sqlite3_errmsg(db_));
}

// Commits on its own, except when writePending calls it inside a transaction.
bool Store::write(const std::string& key, const Value& value) {
  sqlite3_stmt* stmt = value.type == 0 ? delStmt_ : setStmt_;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (value.type == SQLITE_INTEGER) sqlite3_bind_int64(stmt, 2, value.i);
  else if (value.type == SQLITE_FLOAT) sqlite3_bind_double(stmt, 2, value.d);
  else if (value.type != 0)
    sqlite3_bind_text(stmt, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// True means that nothing waits and the real file is in use, so the caller may write directly.
bool Store::writePending() {
  if (pending_.empty() && !readCopy_) return true;
  if (readCopy_ && !reopenFile()) return false;
  if (!pending_.empty()) {
    // Takes the write lock at once, so a busy file refuses before any value is written. All values
    // go in together: if the third of five fails, the first two are rolled back and all five stay
    // in pending_.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = write(it->first, it->second);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (syncer_) syncer_->request();
  }
  if (troubleLogged_) log("store: %s takes writes again; saved %zu waiting values", file_.c_str(), pending_.size());
  pending_.clear();
  troubleLogged_ = false;
  return true;
}

// The copy's contents need no transfer: they came from the file, and what was set since is in
// pending_, which writePending writes next.
bool Store::reopenFile() {
  // The in-memory copy stays in use until the file is open for writing.
  sqlite3* copy = db_;
  sqlite3_stmt* stmts[3] = {getStmt_, setStmt_, delStmt_};
  std::unique_ptr<WalSyncer> noSyncer = std::move(syncer_);
  // Emptied first, because a failing tryOpen closes whatever these members hold, and that would be
  // the copy.
  db_ = nullptr;
  getStmt_ = setStmt_ = delStmt_ = nullptr;
  std::string error;
  int rc = SQLITE_OK;
  if (!tryOpen(file_, error, rc)) {
    db_ = copy;
    getStmt_ = stmts[0];
    setStmt_ = stmts[1];
    delStmt_ = stmts[2];
    return false;
  }
  for (sqlite3_stmt* stmt : stmts) sqlite3_finalize(stmt);
  sqlite3_close_v2(copy);
  readCopy_ = false;
  inMemory_ = false;
  return true;
}

void Store::noteTrouble(const std::string& what, const std::string& why) {
  // Once a spell of refused writes: the player is told when it begins, not
  // at every value that waits.
  if (troubleLogged_) return;
  troubleLogged_ = true;
  troubleUnseen_ = true;
  log("store: can not save %s to %s (%s); holding it in memory until the disk takes writes again", what.c_str(),
      file_.c_str(), why.c_str());
}

// Reads and clears in one step, so each spell is reported once.
bool Store::takeSaveTrouble() { return troubleUnseen_.exchange(false); }

// Waiting removals are counted too.
size_t Store::unsavedCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return pending_.size();
}

// A held value carries every reading SQLite would give it back, so it reads
// the same before and after it reaches the file.
void Store::setInt(const std::string& key, int value) {
  put(key, Value{SQLITE_INTEGER, value, static_cast<double>(value), std::to_string(value)});
}

void Store::setBool(const std::string& key, bool value) { setInt(key, value ? 1 : 0); }

void Store::setFloat(const std::string& key, float value) { setDouble(key, static_cast<double>(value)); }

void Store::setDouble(const std::string& key, double value) {
  // The '!' keeps a decimal point, so 2 becomes "2.0", the way SQLite shows a stored double. The
  // text comes from SQLite's allocator and goes back to it.
  char* text = sqlite3_mprintf("%!.15g", value);
  put(key, Value{SQLITE_FLOAT, 0, value, text ? text : ""});
  sqlite3_free(text);
}

void Store::setString(const std::string& key, const std::string& value) {
  // The number fields stay 0; the numeric getters parse the text instead.
  put(key, Value{SQLITE_TEXT, 0, 0, value});
}

bool Store::has(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  Value v;
  return fetch(key, v);
}

void Store::remove(const std::string& key) { put(key, Value{}); }

void Store::flush() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Sets are committed one by one and synced by the syncer; the passive
  // checkpoint only folds the WAL back into the main file so it does not
  // grow without bound.
  if (!writePending() && !pending_.empty())
    log("store: %zu values still wait for %s to take writes", pending_.size(), file_.c_str());
  // The log is on disk before the checkpoint starts to copy it into the main file.
  if (syncer_) syncer_->wait();
  if (db_ && !inMemory_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace eng
