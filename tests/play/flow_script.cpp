/*
 * Turns solver moves into script lines, runs the game executable and reads back its scene trees
 * and stored values. A test takes a level's record and board, aims the moves through cellCentre,
 * writes the script and calls runGame; loadTree and storeGet come after, since the run produces
 * what they read. The functions keep no state between calls: results pass through files on disk.
 */
#include "flow_script.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/level_pages.h"
#include "core/level_record.h"

namespace play_flow {

void cellCentre(const BoardPlace& place, int n, int index, float& x, float& y) {
  // Cells count row by row: with n = 4, index 6 is row 1, column 2.
  core::PointF p = core::convertIdxToPos(n, {index / n, index % n});
  x = place.left + p.x * place.scale;
  y = place.bottom + p.y * place.scale;
}

std::string moveLines(const BoardPlace& place, int n, const solver::Move& move) {
  float x1, y1, x2, y2;
  cellCentre(place, n, move.from, x1, y1);
  std::ostringstream out;
  if (move.kind == solver::Move::Tap) {
    out << "tap " << x1 << " " << y1 << "\n";
  } else {
    cellCentre(place, n, move.to, x2, y2);
    out << "drag " << x1 << " " << y1 << " " << x2 << " " << y2 << " 0.3\n";
  }
  out << "wait 0.2\n";
  return out.str();
}

std::string packagedRecord(int level) {
  std::ifstream in(std::string(PEBBLEWAY_SOURCE_DIR) + "/assets/" + core::packagedPagePath(core::pageOfLevel(level)));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return core::findRecordInPage(text, core::idOfLevel(level));
}

core::Board boardOfRecord(const std::string& record) {
  auto r = core::parseLevelRecord(record);
  // An unreadable record gives a default board, so callers check n before solving.
  if (!r) return {};
  return core::Board::fromCodes(r->size, r->cells);
}

RunResult runGame(const std::string& args) {
  RunResult result;
  // popen reads standard output alone, so errors are merged in to reach the test's failure
  // message.
  std::string cmd = std::string(PEBBLEWAY_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return result;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) result.output += buf;
  int status = pclose(p);
  // A run ended by a signal has no exit code and reports -1, as does one that never started.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string storeGet(const std::string& writable, const std::string& key) {
  RunResult r = runGame("--headless --writable " + writable + " --store-get " + key);
  // A failed run looks the same to the caller as a missing value.
  if (r.status != 0) return "";
  while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r')) r.output.pop_back();
  // The value is the last line; anything before it is the log.
  size_t nl = r.output.rfind('\n');
  return nl == std::string::npos ? r.output : r.output.substr(nl + 1);
}

const rapidjson::Value* findNamed(const rapidjson::Value& node, const std::string& name) {
  if (!node.IsObject()) return nullptr;
  // The node itself is tested before its children, so a parent wins over a descendant of the same
  // name.
  if (node.HasMember("name") && node["name"].IsString() && name == node["name"].GetString()) return &node;
  if (node.HasMember("children") && node["children"].IsArray()) {
    for (const auto& c : node["children"].GetArray()) {
      if (const rapidjson::Value* hit = findNamed(c, name)) return hit;
    }
  }
  return nullptr;
}

bool loadTree(const std::string& path, rapidjson::Document& doc) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Parsing replaces the earlier tree, so pointers findNamed gave into it must be fetched again.
  doc.Parse(text.c_str());
  return !doc.HasParseError() && doc.IsObject();
}

int collectedStars(const rapidjson::Value& board) {
  int n = 0;
  if (!board.HasMember("children")) return 0;
  for (const auto& c : board["children"].GetArray()) {
    if (std::string(c["kind"].GetString()) == "Sprite" && c["z"].GetInt() == 9) ++n;
  }
  return n;
}

int restingStars(const rapidjson::Value& board) {
  int n = 0;
  if (!board.HasMember("children")) return 0;
  for (const auto& tile : board["children"].GetArray()) {
    if (!tile.HasMember("children")) continue;
    // Only grandchildren of the board count here; each comparison adds 0 or 1.
    for (const auto& c : tile["children"].GetArray()) n += c["z"].GetInt() == 10;
  }
  return n;
}

}  // namespace play_flow
