#include "eng/platform/store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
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

// The reasons a file is in use by someone else rather than broken; such a
// file must never be moved aside.
bool isBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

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
      out = text ? reinterpret_cast<const char*>(text) : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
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

bool parseLong(const char* text, long long& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = v;
  return true;
}

bool parseDouble(const char* text, double& out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0') return false;
  out = v;
  return true;
}

int clampToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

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

Store::~Store() { close(); }

void Store::openInBackground() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (db_ || opener_.joinable()) return;
  const std::string file = Files::instance().writablePath() + "store.db";
  opener_ = std::thread([this, file] {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!db_) openLocked(file);
  });
}

bool Store::open(const std::string& file) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return openLocked(file);
}

bool Store::tryOpen(const std::string& file, std::string& error, bool& busy) {
  busy = false;
  OpenError err;
  // A store that does not exist yet holds nothing to lose: it is set up
  // without waiting for the disk, and the syncer puts it there afterwards.
  struct stat before {};
  const bool fresh = file != ":memory:" && (::stat(file.c_str(), &before) != 0 || before.st_size == 0);
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    err.rc = rc;
    err.message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  } else {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    std::string mode, check;
    bool ok = queryText(db_, fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL", check, err) &&
              queryText(db_, "PRAGMA journal_mode=WAL", mode, err) &&
              queryText(db_, "PRAGMA quick_check", check, err);
    if (ok && check != "ok") {
      ok = false;
      err.rc = SQLITE_CORRUPT;
      err.message = "integrity check: " + check;
    }
    // An in-memory store (the last resort) has no journal file to speak of.
    if (ok && mode != "wal" && file != ":memory:") {
      ok = false;
      err.rc = SQLITE_CANTOPEN;
      err.message = "journal mode stays " + mode;
    }
    std::string none;
    ok = ok && queryText(db_, "CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY NOT NULL, v) WITHOUT ROWID",
                         none, err);
    const char* sqls[3] = {"SELECT v FROM kv WHERE k = ?1",
                           "INSERT INTO kv (k, v) VALUES (?1, ?2) ON CONFLICT (k) DO UPDATE SET v = excluded.v",
                           "DELETE FROM kv WHERE k = ?1"};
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
      if (ok) syncer_ = std::make_unique<WalSyncer>(file + "-wal", fresh ? file : "");
      if (ok && fresh) syncer_->request();
#endif
    }
    if (ok) return true;
  }
  closeLocked();
  error = err.message;
  busy = isBusy(err.rc);
  return false;
}

bool Store::openLocked(const std::string& file) {
  closeLocked();
  file_ = file;
  inMemory_ = false;

  std::error_code ec;
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::string error;
  bool busy = false;
  if (tryOpen(file, error, busy)) return true;

  if (!busy && (fs::exists(file, ec) || fs::is_symlink(file, ec))) {
    std::string aside = asideName(file);
    std::error_code mv;
    fs::rename(file, aside, mv);
    if (!mv) {
      for (const char* companion : {"-wal", "-shm"}) {
        std::error_code cec;
        if (fs::exists(file + companion, cec)) fs::rename(file + companion, aside + companion, cec);
      }
      log("store: %s is damaged or unreadable (%s); moved it to %s and started an empty store", file.c_str(),
          error.c_str(), aside.c_str());
      std::string again;
      if (tryOpen(file, again, busy)) return true;
      error = again;
    } else {
      log("store: %s is damaged or unreadable (%s) and can not be moved aside (%s)", file.c_str(), error.c_str(),
          mv.message().c_str());
    }
  }

  log("store: can not use %s (%s); keeping settings in memory for this run", file.c_str(), error.c_str());
  std::string memError;
  if (!tryOpen(":memory:", memError, busy)) log("store: can not open an in-memory store either (%s)", memError.c_str());
  inMemory_ = true;
  return false;
}

void Store::close() {
  if (opener_.joinable()) opener_.join();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  closeLocked();
  file_.clear();
}

void Store::closeLocked() {
  syncer_.reset();  // what is still pending gets synced first
  sqlite3_finalize(getStmt_);
  sqlite3_finalize(setStmt_);
  sqlite3_finalize(delStmt_);
  getStmt_ = setStmt_ = delStmt_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Store::isOpen() const { return db_ != nullptr; }

std::string Store::file() const { return file_; }

void Store::ensureOpen() {
  if (db_) return;
  openLocked(Files::instance().writablePath() + "store.db");
}

bool Store::step(sqlite3_stmt* stmt, const char* what, const std::string& key) {
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) log("store: %s %s failed: %s", what, key.c_str(), sqlite3_errmsg(db_));
  return ok;
}

bool Store::fetch(const std::string& key) {
  ensureOpen();
  if (!getStmt_) return false;
  sqlite3_bind_text(getStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(getStmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) log("store: get %s failed: %s", key.c_str(), sqlite3_errmsg(db_));
  sqlite3_reset(getStmt_);
  return false;
}

int Store::getInt(const std::string& key, int def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!fetch(key)) return def;
  int result = def;
  switch (sqlite3_column_type(getStmt_, 0)) {
    case SQLITE_INTEGER:
      result = clampToInt(sqlite3_column_int64(getStmt_, 0));
      break;
    case SQLITE_FLOAT: {
      double d = sqlite3_column_double(getStmt_, 0);
      if (std::isfinite(d)) result = clampToInt(static_cast<long long>(d));
      break;
    }
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
      long long v;
      if (parseLong(text, v)) result = clampToInt(v);
      else if (text && std::strcmp(text, "true") == 0) result = 1;
      else if (text && std::strcmp(text, "false") == 0) result = 0;
      break;
    }
    default:
      break;
  }
  sqlite3_reset(getStmt_);
  return result;
}

bool Store::getBool(const std::string& key, bool def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!fetch(key)) return def;
  bool result = def;
  switch (sqlite3_column_type(getStmt_, 0)) {
    case SQLITE_INTEGER:
      result = sqlite3_column_int64(getStmt_, 0) != 0;
      break;
    case SQLITE_FLOAT:
      result = sqlite3_column_double(getStmt_, 0) != 0;
      break;
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0));
      if (text && (std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0)) result = true;
      else if (text && (std::strcmp(text, "false") == 0 || std::strcmp(text, "0") == 0)) result = false;
      break;
    }
    default:
      break;
  }
  sqlite3_reset(getStmt_);
  return result;
}

double Store::getDouble(const std::string& key, double def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!fetch(key)) return def;
  double result = def;
  switch (sqlite3_column_type(getStmt_, 0)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      result = sqlite3_column_double(getStmt_, 0);
      break;
    case SQLITE_TEXT: {
      double v;
      if (parseDouble(reinterpret_cast<const char*>(sqlite3_column_text(getStmt_, 0)), v)) result = v;
      break;
    }
    default:
      break;
  }
  sqlite3_reset(getStmt_);
  return result;
}

float Store::getFloat(const std::string& key, float def) {
  return static_cast<float>(getDouble(key, def));
}

std::string Store::getString(const std::string& key, const std::string& def) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!fetch(key)) return def;
  std::string result = def;
  int type = sqlite3_column_type(getStmt_, 0);
  if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || type == SQLITE_TEXT || type == SQLITE_BLOB) {
    const unsigned char* text = sqlite3_column_text(getStmt_, 0);
    int n = sqlite3_column_bytes(getStmt_, 0);
    result.assign(text ? reinterpret_cast<const char*>(text) : "", text ? static_cast<size_t>(n) : 0);
  }
  sqlite3_reset(getStmt_);
  return result;
}

bool Store::holdsInt(const std::string& key, long long value) {
  if (!fetch(key)) return false;
  const bool same = sqlite3_column_type(getStmt_, 0) == SQLITE_INTEGER && sqlite3_column_int64(getStmt_, 0) == value;
  sqlite3_reset(getStmt_);
  return same;
}

bool Store::holdsDouble(const std::string& key, double value) {
  if (!fetch(key)) return false;
  // Compared bit for bit: 0.0 and -0.0 differ, and a NaN is always written.
  const double held = sqlite3_column_double(getStmt_, 0);
  const bool same = sqlite3_column_type(getStmt_, 0) == SQLITE_FLOAT && std::memcmp(&held, &value, sizeof held) == 0;
  sqlite3_reset(getStmt_);
  return same;
}

bool Store::holdsText(const std::string& key, const std::string& value) {
  if (!fetch(key)) return false;
  bool same = false;
  if (sqlite3_column_type(getStmt_, 0) == SQLITE_TEXT) {
    const unsigned char* text = sqlite3_column_text(getStmt_, 0);
    const size_t n = static_cast<size_t>(sqlite3_column_bytes(getStmt_, 0));
    same = n == value.size() && (n == 0 || std::memcmp(text, value.data(), n) == 0);
  }
  sqlite3_reset(getStmt_);
  return same;
}

// A value the store already holds is not written again.
#define ENG_STORE_SET(holds, bindCall)                                             \
  std::lock_guard<std::recursive_mutex> lock(mutex_);                              \
  ensureOpen();                                                                    \
  if (!setStmt_) return;                                                           \
  if (holds) return;                                                               \
  sqlite3_bind_text(setStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT); \
  bindCall;                                                                        \
  if (step(setStmt_, "set", key) && syncer_) syncer_->request();                   \
  sqlite3_reset(setStmt_);                                                         \
  sqlite3_clear_bindings(setStmt_);

void Store::setInt(const std::string& key, int value) {
  ENG_STORE_SET(holdsInt(key, value), sqlite3_bind_int(setStmt_, 2, value))
}

void Store::setBool(const std::string& key, bool value) {
  ENG_STORE_SET(holdsInt(key, value ? 1 : 0), sqlite3_bind_int(setStmt_, 2, value ? 1 : 0))
}

void Store::setFloat(const std::string& key, float value) {
  ENG_STORE_SET(holdsDouble(key, static_cast<double>(value)),
                sqlite3_bind_double(setStmt_, 2, static_cast<double>(value)))
}

void Store::setDouble(const std::string& key, double value) {
  ENG_STORE_SET(holdsDouble(key, value), sqlite3_bind_double(setStmt_, 2, value))
}

void Store::setString(const std::string& key, const std::string& value) {
  ENG_STORE_SET(holdsText(key, value),
                sqlite3_bind_text(setStmt_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT))
}

#undef ENG_STORE_SET

bool Store::has(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!fetch(key)) return false;
  sqlite3_reset(getStmt_);
  return true;
}

void Store::remove(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  ensureOpen();
  if (!delStmt_) return;
  sqlite3_bind_text(delStmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (step(delStmt_, "remove", key) && syncer_) syncer_->request();
  sqlite3_reset(delStmt_);
}

void Store::flush() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Sets are committed one by one and synced by the syncer; the passive
  // checkpoint only folds the WAL back into the main file so it does not
  // grow without bound.
  if (syncer_) syncer_->wait();
  if (db_ && !inMemory_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace eng
