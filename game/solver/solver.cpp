#include "solver/solver.h"

#include <cstdint>

#include "core/route_walk.h"
#include "core/tile_rules.h"

namespace solver {
namespace {

// A state packs five bits per changeable cell: at most 25 cells, 125 bits.
using Key = unsigned __int128;
constexpr int kBits = 5;
constexpr int kMaxSymbols = 1 << kBits;
constexpr uint32_t kNoParent = UINT32_MAX;

inline int symAt(Key k, int slot) { return static_cast<int>((k >> (kBits * slot)) & (kMaxSymbols - 1)); }
inline Key withSym(Key k, int slot, int sym) {
  const Key mask = Key(kMaxSymbols - 1) << (kBits * slot);
  return (k & ~mask) | (Key(sym) << (kBits * slot));
}

// Which cells can change (empty or holding a movable tile) and the symbol of
// each code that can stand in them. Fixed tiles never move and nothing moves
// onto them, so they are left out of the state.
struct Codec {
  std::vector<int> varCells;
  std::vector<int> slotOfCell;
  int symOfCode[64];
  std::vector<int> codeOfSym;

  bool build(const core::Board& b) {
    slotOfCell.assign(b.cellCount(), -1);
    for (int& s : symOfCode) s = -1;
    symOfCode[0] = 0;
    codeOfSym = {0};
    auto addCode = [&](int code) {
      if (symOfCode[code] < 0) {
        symOfCode[code] = static_cast<int>(codeOfSym.size());
        codeOfSym.push_back(code);
      }
    };
    for (int i = 0; i < b.cellCount(); ++i) {
      const int c = b.codes[i];
      if (c != 0 && !core::isPickableCode(c)) continue;
      slotOfCell[i] = static_cast<int>(varCells.size());
      varCells.push_back(i);
      if (c == 0) continue;
      addCode(c);
      if (c == 60) addCode(62);
      if (c == 62) addCode(60);
    }
    return static_cast<int>(codeOfSym.size()) <= kMaxSymbols && varCells.size() * kBits <= 128;
  }

  Key encode(const std::vector<int>& codes) const {
    Key k = 0;
    for (size_t s = 0; s < varCells.size(); ++s) k = withSym(k, static_cast<int>(s), symOfCode[codes[varCells[s]]]);
    return k;
  }

  void decodeInto(Key k, std::vector<int>& codes) const {
    for (size_t s = 0; s < varCells.size(); ++s) codes[varCells[s]] = codeOfSym[symAt(k, static_cast<int>(s))];
  }
};

// Open addressing over node numbers; the keys live in the node list.
class StateSet {
 public:
  explicit StateSet(const std::vector<Key>& keys) : keys_(keys) { slots_.assign(1 << 12, 0); }

  // Adds the key of node `node` unless an equal key is there; true when added.
  bool insert(uint32_t node) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    if (!place(node)) return false;
    ++count_;
    return true;
  }

 private:
  static uint64_t hash(Key k) {
    uint64_t lo = static_cast<uint64_t>(k), hi = static_cast<uint64_t>(k >> 64);
    uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ (hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 31);
  }

  bool place(uint32_t node) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash(keys_[node]) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == 0) {
        slots_[i] = node + 1;
        return true;
      }
      if (keys_[slots_[i] - 1] == keys_[node]) return false;
    }
  }

  void grow() {
    std::vector<uint32_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    for (uint32_t s : old)
      if (s) place(s - 1);
  }

  const std::vector<Key>& keys_;
  std::vector<uint32_t> slots_;
  size_t count_ = 0;
};

struct Search {
  const core::Board& board;
  core::Board work;
  Codec codec;
  std::vector<Key> keys;
  std::vector<uint32_t> parent;
  std::vector<Move> via;
  int firstCell = -1;
  std::vector<int> scratch;

  explicit Search(const core::Board& b) : board(b), work(b) {}

  bool solvedNow() {
    if (firstCell < 0) return false;
    scratch.clear();
    return core::checkMove(work, firstCell, work.startSide, scratch);
  }

  std::vector<Move> pathTo(uint32_t node) const {
    std::vector<Move> path;
    for (; parent[node] != kNoParent; node = parent[node]) path.insert(path.begin(), via[node]);
    return path;
  }
};

// Scan steps as (row, column) steps.
constexpr int kSteps[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

}  // namespace

const char* statusName(SolveStatus status) {
  switch (status) {
    case SolveStatus::Solved: return "solved";
    case SolveStatus::Unsolvable: return "unsolvable";
    case SolveStatus::LimitReached: return "limit reached";
    case SolveStatus::BadBoard: return "bad board";
  }
  return "?";
}

SolveResult solve(const core::Board& board, const SolveLimits& limits) {
  SolveResult result;
  const int n = board.n;
  if ((n != 4 && n != 5) || static_cast<int>(board.codes.size()) != n * n) return result;
  for (int c : board.codes)
    if (c < 0) return result;
  Search s(board);
  if (!s.codec.build(board)) return result;
  const core::BoardGeometry g = board.geometry();
  if (board.isCell(board.startIndex)) {
    core::Vec2I first = g.getIdxCheckByDirect(board.startIndex, board.startSide);
    if (g.isInMatrix(first)) s.firstCell = g.indexOf(first);
  }

  s.keys.push_back(s.codec.encode(board.codes));
  s.parent.push_back(kNoParent);
  s.via.push_back({});
  StateSet seen(s.keys);
  seen.insert(0);
  if (s.solvedNow()) {
    result.status = SolveStatus::Solved;
    result.minMoves = 0;
    result.states = 1;
    return result;
  }

  size_t layerEnd = 1;
  int depth = 0;  // depth of the node being expanded
  for (size_t head = 0; head < s.keys.size(); ++head) {
    if (head == layerEnd) {
      ++depth;
      layerEnd = s.keys.size();
    }
    if (depth + 1 > limits.maxDepth) {
      result.status = SolveStatus::LimitReached;
      result.states = s.keys.size();
      return result;
    }
    const Key key = s.keys[head];
    s.codec.decodeInto(key, s.work.codes);

    // Tries one child; true when it solves the board.
    auto tryChild = [&](Key child, const Move& move, int cellA, int codeA, int cellB, int codeB) {
      s.keys.push_back(child);
      if (!seen.insert(static_cast<uint32_t>(s.keys.size() - 1))) {
        s.keys.pop_back();
        return false;
      }
      s.parent.push_back(static_cast<uint32_t>(head));
      s.via.push_back(move);
      const int oldA = s.work.codes[cellA], oldB = s.work.codes[cellB];
      s.work.codes[cellA] = codeA;
      s.work.codes[cellB] = codeB;
      const bool solved = s.solvedNow();
      s.work.codes[cellA] = oldA;
      s.work.codes[cellB] = oldB;
      return solved;
    };

    for (size_t slot = 0; slot < s.codec.varCells.size(); ++slot) {
      const int sym = symAt(key, static_cast<int>(slot));
      if (sym == 0) continue;
      const int cell = s.codec.varCells[slot];
      const int code = s.codec.codeOfSym[sym];
      const Key lifted = withSym(key, static_cast<int>(slot), 0);
      const int row = cell / n, col = cell % n;
      for (const auto& step : kSteps) {
        for (int j = 1; j < n; ++j) {
          const int r = row + step[0] * j, c = col + step[1] * j;
          if (r < 0 || r >= n || c < 0 || c >= n) break;
          const int target = r * n + c;
          if (s.work.codes[target] != 0) break;
          const Key child = withSym(lifted, s.codec.slotOfCell[target], sym);
          if (tryChild(child, {Move::Slide, cell, target}, cell, 0, target, code)) {
            result.status = SolveStatus::Solved;
            result.minMoves = depth + 1;
            result.moves = s.pathTo(static_cast<uint32_t>(s.keys.size() - 1));
            result.states = s.keys.size();
            return result;
          }
        }
      }
      if (code == 60 || code == 62) {
        const int turned = code == 60 ? 62 : 60;
        const Key child = withSym(key, static_cast<int>(slot), s.codec.symOfCode[turned]);
        if (tryChild(child, {Move::Tap, cell, cell}, cell, turned, cell, turned)) {
          result.status = SolveStatus::Solved;
          result.minMoves = depth + 1;
          result.moves = s.pathTo(static_cast<uint32_t>(s.keys.size() - 1));
          result.states = s.keys.size();
          return result;
        }
      }
    }
    if (s.keys.size() > limits.maxStates) {
      result.status = SolveStatus::LimitReached;
      result.states = s.keys.size();
      return result;
    }
  }
  result.status = SolveStatus::Unsolvable;
  result.states = s.keys.size();
  return result;
}

}  // namespace solver
